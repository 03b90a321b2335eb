import QtQuick 2.15
import QtTest 1.2
import Core 1.0
import "qrc:/network"
import "framesupport.js" as Frame
import "support"

// "Start Diagnosis" in the frame with its real speed-test object, against
// local speed-test nodes that each answer their own way.
SpyTestCase {
    id: testCase
    name: "DiagnosisRun"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var frame
    property var editor

    // The process-wide cache of the last diagnosis.
    USystemInfoCollector {
        id: cache
    }

    function init() {
        standIn.reset()
        cache.clearDiagnosisData()
    }

    function cleanup() {
        testSupport.setSpeedTestNodes("")
    }

    function makeFrame() {
        frame = Frame.create(testCase)
        editor = Frame.part(testCase, frame, "repairEditor")
    }

    function clickStartDiagnosis() {
        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "startDiagnosisButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) }, 5000)
        compare(Frame.shownSource(testCase, frame), Frame.diagnosisPage)
        return Frame.loadedPage(testCase, frame, Frame.diagnosisPage)
    }

    function row(page, index) {
        return findChild(findChild(page, "speedList"), "listView").itemAtIndex(index)
    }

    function test_run() {
        var hosts = testSupport.startNodeServers([
            "size=8000000",                 // measured for the whole test time
            "refuse",                       // no connection
            "getdelay=3000&size=8000000",   // headers late: the wait counts as nothing received
            "size=300000",
            "size=300000",
            "size=300000"
        ])
        makeFrame()
        var diagnostic = Frame.part(testCase, frame, "networkDiagnostic")
        compare(diagnostic.totalTestTime, 6000)
        var page = Frame.loadedPage(testCase, frame, Frame.diagnosisPage)
        var starts = spy(page, "startDownloadSpeedTest")
        var times = spy(page, "remainingTimeStringChecked")
        var finished = spy(page, "diagnoseFinished")
        var editorTimes = []
        var timeText = findChild(editor, "remainingTimeText")
        timeText.textChanged.connect(function () { editorTimes.push(timeText.text) })

        compare(clickStartDiagnosis(), page)
        tryCompare(starts, "count", 1, 5000)
        verify(editor.expansion)
        verify(!editor.dataReady)
        compare(row(page, 0).taskStatus, USpeedDiagnosticTask.Testing)

        tryCompare(finished, "count", 1, 90000)
        for (var i = 0; i < 6; ++i)
            compare(starts.signalArguments[i][0], "http://" + hosts[i] + "/helvane/dd64.zip")
        compare(starts.count, 6)

        // The statuses follow the averages the real test measured.
        var data = finished.signalArguments[0][0]
        var bandwidths = data["bandwidths"]
        compare(bandwidths.length, 6)
        for (i = 0; i < 6; ++i) {
            var average = bandwidths[i]["average"]
            var expected = average === undefined ? USpeedDiagnosticTask.Warning
                         : average >= 1500000 ? USpeedDiagnosticTask.Good : USpeedDiagnosticTask.Slow
            compare(row(page, i).taskStatus, expected, "node " + i + " at " + average)
            verify(bandwidths[i]["samples"].length <= 7, "node " + i)
        }
        verify(bandwidths[0]["average"] > 1000000, "node 0 at " + bandwidths[0]["average"])
        compare(bandwidths[0]["samples"].length, 7)
        compare(bandwidths[1]["average"], undefined)
        compare(bandwidths[1]["samples"], [0])
        // Three seconds of waiting in nine keep the late node under the
        // threshold, however fast the rest went.
        compare(row(page, 2).taskStatus, USpeedDiagnosticTask.Slow)
        for (i = 3; i < 6; ++i)
            verify(bandwidths[i]["average"] > 0, "node " + i)

        // The editor showed the run's countdown: the first node's first
        // tick, the third node's first one, and the last text of all.
        verify(editorTimes.indexOf("00 : 47") >= 0, editorTimes)
        verify(editorTimes.indexOf("00 : 31") >= 0, editorTimes)
        compare(timeText.text, times.signalArguments[times.count - 1][0])
        compare(editorTimes.length, times.count)

        // The frame has the data and the editor may send them; the collector
        // keeps them for the next start.
        verify(editor.dataReady)
        verify(editor.expansion)
        compare(Frame.part(testCase, frame, "repairInfo").rawMap["bandwidths"][0]["average"],
                bandwidths[0]["average"])
        var kept = cache.diagnosisData()
        compare(kept["cpubrand"], data["cpubrand"])
        compare(kept["bandwidths"].length, 6)
        for (i = 0; i < 6; ++i)
            compare(kept["bandwidths"][i]["average"], bandwidths[i]["average"], "node " + i)
    }

    // Left while it runs, the diagnosis page stays loaded whatever page
    // comes next, and its data reach the editor.
    function test_runOutlivesLeavingThePage() {
        testSupport.startNodeServers(["size=8000000", "refuse", "refuse", "refuse", "refuse", "refuse"])
        makeFrame()
        var page = Frame.loadedPage(testCase, frame, Frame.diagnosisPage)
        var starts = spy(page, "startDownloadSpeedTest")
        var finished = spy(page, "diagnoseFinished")
        compare(clickStartDiagnosis(), page)
        tryCompare(starts, "count", 1, 5000)
        verify(!editor.dataReady)

        editor.hide()
        tryCompare(Frame.part(testCase, frame, "mask"), "visible", false)
        Frame.click(testCase, findChild(page, "backButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) }, 5000)
        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "repairInquiryButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) }, 5000)
        compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
        verify(Frame.loadedPage(testCase, frame, Frame.diagnosisPage) === page)

        tryCompare(finished, "count", 1, 60000)
        compare(starts.count, 6)
        verify(editor.dataReady)
        compare(cache.diagnosisData()["bandwidths"].length, 6)
        // Done, the page may go like any page left behind.
        verify(!page.keepLoaded)
    }

    // "Repair Inquiry" replaces the preloaded diagnosis page; the page loaded
    // afresh by "Start Diagnosis" still runs over every node.
    function test_reloadedPageRuns() {
        testSupport.startNodeServers(["refuse", "refuse", "refuse", "refuse", "refuse", "refuse"])
        makeFrame()
        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "repairInquiryButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) }, 5000)
        compare(Frame.loadedPage(testCase, frame, Frame.diagnosisPage), null)
        Frame.show(testCase, frame, Frame.mainPage, "right")

        var page = clickStartDiagnosis()
        var finished = spy(page, "diagnoseFinished")
        tryCompare(finished, "count", 1, 60000)
        var bandwidths = finished.signalArguments[0][0]["bandwidths"]
        for (var i = 0; i < 6; ++i) {
            // Each node was tried and ended with its error.
            compare(bandwidths[i]["average"], undefined, "node " + i)
            compare(bandwidths[i]["samples"], [0], "node " + i)
            compare(row(page, i).taskStatus, USpeedDiagnosticTask.Warning, "node " + i)
        }
        verify(editor.dataReady)
        verify(editor.expansion)
        compare(cache.diagnosisData()["bandwidths"].length, 6)
    }
}
