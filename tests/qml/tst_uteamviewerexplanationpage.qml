import QtQuick 2.15
import QtTest 1.2
import URequireAnalyze 1.0
import "qrc:/components"
import "support"

// The remote-support panel with the real download and capture objects, a
// local HTTP server and the test's own home folder. Each panel stands in a
// row as the conversation makes it: a result marks its requirement
// answered.
SpyTestCase {
    id: testCase
    name: "UTeamviewerExplanationPage"
    width: 800
    height: 500
    visible: true
    when: windowShown

    property var panel
    property var requirement
    property var results
    property var captures
    property int programCount: 0
    property var homeFiles: []

    readonly property string presentResult: '{"timeused": 0, "retry": 0,"success": true}'

    Component {
        id: requirementComponent
        URequireAnalyze {}
    }

    Component {
        id: panelComponent
        UTeamviewerExplanationPage {}
    }

    function part(objectName) {
        var found = findChild(panel, objectName)
        verify(found, objectName)
        return found
    }

    // A program that leaves a marker file in its working folder, padded to
    // a size that downloads in several steps.
    function newProgram(padding) {
        ++programCount
        var name = "helper" + programCount + ".sh"
        var marker = "ran" + programCount
        homeFiles.push(name, marker)
        return { name: name, marker: marker,
                 content: "#!/bin/sh\n: > " + marker + "\n# " + new Array((padding || 0) + 1).join("x") + "\n" }
    }

    // A panel as its row makes it, with the capture's limits cut short.
    function makePanel(properties, answered) {
        var row = createTemporaryObject(requirementComponent, testCase)
        requirement = row
        if (answered)
            row.operatingStatus = URequireAnalyze.Success
        properties.isFinished = !!answered
        panel = createTemporaryObject(panelComponent, testCase, properties)
        row.operatingStatusChanged.connect(panel, function () {
            panel.isFinished = row.operatingStatus === URequireAnalyze.Success
        })
        panel.downloadFinished.connect(row, function () { row.operatingStatus = URequireAnalyze.Success })
        results = spy(panel, "downloadFinished")
        captures = spy(panel, "teamviewerScreenShotFinished")
        remoteSupport.setCaptureLimits(part("capture"), 1, 1)
    }

    function buttonText() {
        var button = part("controlButton")
        return button.visible ? button.text : null
    }

    function init() {
        remoteSupport.clearRequests()
        homeFiles = []
    }

    function cleanup() {
        remoteSupport.setDownloadDeadline(0)
        for (var i = 0; i < homeFiles.length; ++i)
            verify(remoteSupport.removeHomeFile(homeFiles[i]), homeFiles[i])
    }

    function test_layout() {
        makePanel({})
        compare(panel.width, 750)
        compare(String(panel.color), "#fbfbfb")
        compare(panel.radius, 10)
        var demo = part("demo")
        compare(demo.x, 20)
        compare(demo.y, 20)
        compare(demo.height, 380)
        compare(demo.paintedWidth, 300)
        compare(part("title").x, 20 + 300 + 35)
        var texts = ["explanation1", "explanation2", "explanation4"].map(part)
        compare(texts[0].mapToItem(panel, 0, 0), Qt.point(350, 115))
        // The English explanation is longer than the panel is wide: it
        // wraps inside it, each part below the one before, the box below.
        for (var i = 0; i < texts.length; ++i) {
            var at = texts[i].mapToItem(panel, 0, 0)
            compare(at.x, 350)
            verify(at.x + texts[i].width <= panel.width - 10)
            verify(texts[i].contentWidth <= texts[i].width)
            if (i > 0)
                compare(at.y, texts[i - 1].mapToItem(panel, 0, 0).y + Math.max(30, texts[i - 1].implicitHeight))
        }
        verify(texts[0].lineCount > 1)
        var box = part("box")
        compare(box.x, 20 + 300 + 20)
        var below = texts[2].mapToItem(panel, 0, 0).y + texts[2].height
        compare(box.y, Math.max(20 + 380 - 7 - 140, below + 10))
        compare(panel.height, Math.max(420, box.y + box.height + 27))
        compare(box.width, 400)
        compare(box.height, 140)
        var bar = part("progressBar")
        verify(!bar.visible)
        compare(bar.y, 85)
        compare(bar.x, (400 - 370) / 2)
        var button = part("controlButton")
        compare(button.height, 30)
        compare(box.width - button.x - button.width, 10)
        compare(box.height - button.y - button.height, 10)
        compare(buttonText(), "Download")
        verify(!part("executeTip").visible)
        compare(part("tipText").text, "")
        compare(panel.url, "")

        // As wide as a bubble's row: the box keeps 10 to the panel's edge.
        panel.width = 950 * 0.77
        compare(box.width, panel.width - 340 - 10)
        compare(bar.width, box.width - 30)
        compare(box.width - button.x - button.width, 10)
        for (var j = 0; j < texts.length; ++j)
            verify(texts[j].mapToItem(panel, 0, 0).x + texts[j].width <= panel.width - 10)

        // With an address, the program's file and host close the
        // explanation, the box below them.
        var source = part("source")
        verify(!source.visible)
        panel.url = "https://downloads.example.com/support/rs-tool.sh"
        verify(source.visible)
        waitForItemPolished(source.parent)
        compare(source.text, "File <b>rs-tool.sh</b> from <b>downloads.example.com</b>")
        var at = source.mapToItem(panel, 0, 0)
        compare(at.x, 350)
        compare(at.y, texts[2].mapToItem(panel, 0, 0).y + texts[2].height)
        verify(at.x + source.width <= panel.width - 10)
        compare(box.y, Math.max(20 + 380 - 7 - 140, at.y + source.height + 10))
        compare(panel.height, Math.max(420, box.y + box.height + 27))
    }

    function test_start_data() {
        return [
            { tag: "answered requirement", answered: true, present: true, autoDownload: true, autoExecute: true,
              button: null, tip: "Remote is Finished", result: null, fetched: 0 },
            { tag: "file present, automatic run asked", present: true, autoExecute: true,
              button: "Execute", tip: null, result: "present", fetched: 0 },
            { tag: "file present, no automatic run", present: true,
              button: "Execute", tip: null, result: "present", fetched: 0 },
            { tag: "automatic download", autoDownload: true,
              button: "Execute", tip: null, result: "downloaded", fetched: 1 },
            { tag: "automatic download and run asked", autoDownload: true, autoExecute: true,
              button: "Execute", tip: null, result: "downloaded", fetched: 1 },
            { tag: "neither", button: "Download", tip: null, result: null, fetched: 0 }
        ]
    }

    // What start() does by itself: it may fetch the program, never run it.
    function test_start(data) {
        var program = newProgram(200000)
        if (data.present)
            verify(remoteSupport.writeHomeFile(program.name, program.content))
        makePanel({ url: remoteSupport.serve(program.name, program.content),
                    fileHash: remoteSupport.md5(program.content),
                    autoDownload: !!data.autoDownload, autoExecute: !!data.autoExecute }, data.answered)
        var download = part("download")
        var progress = spy(download, "progress")
        var succeeded = spy(download, "success")
        panel.start()

        if (data.result === "downloaded") {
            tryCompare(succeeded, "count", 1, 30000)
            verify(progress.count > 0)
            compare(part("progressBar").visible, true)
            compare(part("tipText").text, "Download finish")
        }
        if (data.result !== null)
            tryCompare(results, "count", 1, 30000)
        // Nothing else follows: no second result, no run, no capture. A
        // capture reports once its one-second search is over.
        wait(1500)
        verify(!remoteSupport.homeFileExists(program.marker))
        compare(captures.count, 0)

        compare(results.count, data.result === null ? 0 : 1)
        if (data.result === "present")
            compare(results.signalArguments[0][0], presentResult)
        if (data.result === "downloaded") {
            var seconds = succeeded.signalArguments[0][0]
            verify(seconds >= 1)
            compare(results.signalArguments[0][0], '{"timeused":' + seconds + ',"retry":0,"success": true}')
        }
        compare(buttonText(), data.button)
        var tip = part("executeTip")
        compare(tip.visible ? tip.text : null, data.tip)
        compare(remoteSupport.requests().length, data.fetched)
        compare(requirement.operatingStatus === URequireAnalyze.Success, data.answered || data.result !== null)
    }

    // Where the service asks for a run, the program runs when the user
    // presses "Execute", and its window is captured then. Before, the panel
    // names the file and the host it comes from.
    function test_runOnlyByPress_data() {
        return [
            { tag: "file present", present: true },
            { tag: "downloaded", autoDownload: true }
        ]
    }

    function test_runOnlyByPress(data) {
        var program = newProgram(0)
        if (data.present)
            verify(remoteSupport.writeHomeFile(program.name, program.content))
        makePanel({ url: remoteSupport.serve(program.name, program.content),
                    fileHash: remoteSupport.md5(program.content),
                    autoDownload: !!data.autoDownload, autoExecute: true, autoScreenShot: true })
        var source = part("source")
        verify(source.visible)
        compare(source.text, "File <b>" + program.name + "</b> from <b>127.0.0.1</b>")
        panel.start()
        tryCompare(results, "count", 1, 30000)
        tryCompare(part("controlButton"), "text", "Execute", 30000)
        // A run would leave its marker at once.
        wait(1000)
        verify(!remoteSupport.homeFileExists(program.marker))
        compare(captures.count, 0)

        mouseClick(part("controlButton"))
        tryVerify(function () { return remoteSupport.homeFileExists(program.marker) }, 30000, "the program ran")
        tryCompare(captures, "count", 1, 30000)
        compare(captures.signalArguments[0][0], "")
        compare(buttonText(), null)
        compare(part("executeTip").text, "Remote has been executed")
        compare(results.count, 1)
    }

    // An address anyone on the way could swap the program at is refused:
    // nothing is fetched or run, and the request is answered as given up.
    function test_refusedAddress_data() {
        return [
            { tag: "plain HTTP from another host", autoDownload: true },
            { tag: "with the program present", autoDownload: true, present: true },
            { tag: "no automatic download" }
        ]
    }

    function test_refusedAddress(data) {
        var program = newProgram(0)
        if (data.present)
            verify(remoteSupport.writeHomeFile(program.name, program.content))
        // The server's own address, by another name than the service's.
        var url = remoteSupport.serve(program.name, program.content).replace("127.0.0.1", "localhost")
        makePanel({ url: url, fileHash: remoteSupport.md5(program.content),
                    autoDownload: !!data.autoDownload, autoExecute: true })
        compare(part("source").text, "File <b>" + program.name + "</b> from <b>localhost</b>")
        panel.start()
        tryCompare(results, "count", 1, 30000)
        compare(results.signalArguments[0][0], '{"timeused": 0,"retry":0,"success": false}')
        compare(part("tipText").text, "Download refused: not a secure address")
        compare(buttonText(), null)
        verify(!part("executeTip").visible)
        // A request or a run would come at once.
        wait(500)
        compare(remoteSupport.requests().length, 0)
        verify(!remoteSupport.homeFileExists(program.marker))
        compare(results.count, 1)
    }

    // Without "Download" clicked nothing is fetched.
    function test_downloadByClick() {
        var program = newProgram(1000)
        makePanel({ url: remoteSupport.serve(program.name, program.content, { noLength: true }),
                    fileHash: remoteSupport.md5(program.content) })
        var progress = spy(part("download"), "progress")
        var succeeded = spy(part("download"), "success")
        panel.start()
        // A download would be asked for at once.
        wait(300)
        compare(remoteSupport.requests().length, 0)
        compare(buttonText(), "Download")

        mouseClick(part("controlButton"))
        tryCompare(results, "count", 1, 30000)
        verify(remoteSupport.homeFileExists(program.name))
        // One download, done at the first try. The server may see its
        // request twice: an answer without a length ends with the connection,
        // and the network layer sends a request again when the connection
        // closes before it has seen its own request out.
        compare(succeeded.count, 1)
        compare(results.signalArguments[0][0],
                '{"timeused":' + succeeded.signalArguments[0][0] + ',"retry":0,"success": true}')
        var requests = remoteSupport.requests()
        verify(requests.length >= 1)
        for (var i = 0; i < requests.length; ++i)
            verify(requests[i].indexOf("GET /" + program.name + "?") === 0, requests[i])
        // No length given: no progress to show.
        compare(progress.count, 0)
        verify(!part("progressBar").visible)
        compare(buttonText(), "Execute")
        compare(part("tipText").text, "Download finish")
    }

    // Failed tries are repeated at once, up to three times; a wrong digest
    // counts as a failure.
    function test_repeats_data() {
        return [
            { tag: "one failure", fail: 1, success: true, retry: 1, requests: 2 },
            { tag: "three failures", fail: 3, success: true, retry: 3, requests: 4 },
            { tag: "four failures", fail: 4, success: false, retry: 3, requests: 4 },
            { tag: "wrong digest", fail: 0, wrongDigest: true, success: false, retry: 3, requests: 4 },
            // A byte now and then: each try ends at its deadline of one second.
            { tag: "trickling", trickle: true, success: false, retry: 3, requests: 4 }
        ]
    }

    function test_repeats(data) {
        var program = newProgram(1000)
        if (data.trickle)
            remoteSupport.setDownloadDeadline(1000)
        makePanel({ url: remoteSupport.serve(program.name, program.content, { fail: data.fail, trickle: data.trickle }),
                    fileHash: remoteSupport.md5(data.wrongDigest ? "another program" : program.content),
                    autoDownload: true })
        var succeeded = spy(part("download"), "success")
        panel.start()
        tryCompare(results, "count", 1, 30000)
        // A further try would be asked for at once.
        wait(500)
        compare(results.count, 1)
        compare(remoteSupport.requests().length, data.requests)
        compare(panel.run.retryDownloadTimes, data.retry)
        if (data.success) {
            compare(results.signalArguments[0][0],
                    '{"timeused":' + succeeded.signalArguments[0][0] + ',"retry":' + data.retry + ',"success": true}')
            compare(buttonText(), "Execute")
        } else {
            compare(results.signalArguments[0][0], '{"timeused": 0,"retry":3,"success": false}')
            compare(buttonText(), "Download")
            compare(part("tipText").text, "An error occurred,please re-download")
            verify(!remoteSupport.homeFileExists(program.name))
        }
    }

    function test_cancel() {
        var program = newProgram(1000)
        makePanel({ url: remoteSupport.serve(program.name, program.content, { stall: true }),
                    fileHash: remoteSupport.md5(program.content), autoDownload: true })
        panel.start()
        compare(buttonText(), "Cancel download")
        tryVerify(function () { return remoteSupport.requests().length === 1 }, 30000)
        tryVerify(function () { return part("progressBar").visible }, 30000)

        mouseClick(part("controlButton"))
        compare(buttonText(), "Download")
        verify(!part("progressBar").visible)
        compare(part("progressBar").fraction, 0)
        compare(part("tipText").text, "")
        // Neither a result nor a further try follows the cancel.
        wait(500)
        compare(results.count, 0)
        compare(panel.run.retryDownloadTimes, 0)
        compare(remoteSupport.requests().length, 1)

        // A panel that goes takes its download with it.
        mouseClick(part("controlButton"))
        compare(buttonText(), "Cancel download")
        tryVerify(function () { return remoteSupport.requests().length === 2 }, 30000)
        panel.destroy()
        // Nor does anything follow the panel's end.
        wait(500)
        compare(results.count, 0)
        verify(!remoteSupport.homeFileExists(program.name))
    }

    // "Execute" clicked runs the program and starts no capture.
    function test_executeByClick() {
        var program = newProgram(0)
        verify(remoteSupport.writeHomeFile(program.name, program.content))
        makePanel({ url: remoteSupport.serve(program.name, program.content),
                    fileHash: remoteSupport.md5(program.content) })
        panel.start()
        compare(buttonText(), "Execute")
        compare(results.count, 1)
        mouseClick(part("controlButton"))
        tryVerify(function () { return remoteSupport.homeFileExists(program.marker) }, 30000, "the program ran")
        compare(buttonText(), null)
        verify(part("executeTip").visible)
        compare(part("executeTip").text, "Remote has been executed")
        // A capture would report once its one-second search is over.
        wait(1500)
        compare(captures.count, 0)
    }

    // Made for an answered requirement whose file is there, the panel offers
    // "Execute" and runs nothing.
    function test_answeredWithFile() {
        var program = newProgram(0)
        verify(remoteSupport.writeHomeFile(program.name, program.content))
        makePanel({ url: remoteSupport.serve(program.name, program.content),
                    fileHash: remoteSupport.md5(program.content), autoExecute: true }, true)
        compare(buttonText(), "Execute")
        // A run would leave its marker at once.
        wait(500)
        verify(!remoteSupport.homeFileExists(program.marker))
        compare(captures.count, 0)
        panel.start()
        compare(buttonText(), null)
        compare(part("executeTip").text, "Remote is Finished")
        compare(results.count, 0)
    }

    // A program whose start fails is fetched again like a failed download,
    // and each copy fetched is offered to run in its turn; the result of the
    // first download was reported already.
    function test_executeFailureDownloadsAgain() {
        var program = newProgram(0)
        var broken = "no interpreter line\n"
        makePanel({ url: remoteSupport.serve(program.name, broken), fileHash: remoteSupport.md5(broken),
                    autoDownload: true, autoExecute: true })
        var succeeded = spy(part("download"), "success")
        panel.start()
        for (var i = 1; i <= 4; ++i) {
            tryCompare(succeeded, "count", i, 30000)
            tryCompare(part("controlButton"), "text", "Execute", 30000)
            mouseClick(part("controlButton"))
        }
        tryCompare(part("tipText"), "text", "An error occurred,please re-download", 30000)
        // A further download would be asked for at once.
        wait(500)
        compare(succeeded.count, 4)
        compare(results.count, 1)
        compare(results.signalArguments[0][0],
                '{"timeused":' + succeeded.signalArguments[0][0] + ',"retry":0,"success": true}')
        compare(remoteSupport.requests().length, 4)
        compare(panel.run.retryDownloadTimes, 3)
        compare(buttonText(), "Download")
        verify(!part("executeTip").visible)
        verify(!remoteSupport.homeFileExists(program.name))
    }

    // A file of the program's name but another digest is the user's own: it
    // is neither run, nor replaced, nor taken for the program. The program
    // is fetched beside it and, once "Execute" is pressed, run from there.
    function test_presentFileOfAnotherDigest_data() {
        return [
            { tag: "automatic download and run asked", autoDownload: true, autoExecute: true,
              result: true, ran: true, button: null },
            { tag: "automatic run only", autoExecute: true, result: false, ran: false, button: "Download" },
            { tag: "neither", result: false, ran: false, button: "Download" }
        ]
    }

    function test_presentFileOfAnotherDigest(data) {
        var program = newProgram(0)
        var mine = "#!/bin/sh\n: > " + program.marker + "-stale\n"
        verify(remoteSupport.writeHomeFile(program.name, mine))
        var copy = program.name.replace(".sh", "-1.sh")
        homeFiles.push(copy, program.marker + "-stale")
        makePanel({ url: remoteSupport.serve(program.name, program.content),
                    fileHash: remoteSupport.md5(program.content),
                    autoDownload: !!data.autoDownload, autoExecute: data.autoExecute })
        var succeeded = spy(part("download"), "success")
        panel.start()
        compare(results.count, 0)
        if (data.result) {
            tryCompare(results, "count", 1, 30000)
            compare(results.signalArguments[0][0],
                    '{"timeused":' + succeeded.signalArguments[0][0] + ',"retry":0,"success": true}')
            tryCompare(part("controlButton"), "text", "Execute", 30000)
            mouseClick(part("controlButton"))
            tryVerify(function () { return remoteSupport.homeFileExists(program.marker) }, 30000, "the copy ran")
            tryCompare(captures, "count", 1, 30000)
        }
        // Nothing else follows; a capture reports once its one-second
        // search is over.
        wait(1500)
        compare(results.count, data.result ? 1 : 0)
        compare(remoteSupport.homeFileExists(program.marker), data.ran)
        verify(!remoteSupport.homeFileExists(program.marker + "-stale"))
        compare(remoteSupport.homeFileExists(copy), data.result)
        compare(remoteSupport.requests().length, data.result ? 1 : 0)
        compare(panel.run.retryDownloadTimes, 0)
        compare(buttonText(), data.button)
        compare(part("tipText").text, data.result ? "Download finish" : "")
        compare(captures.count, data.ran ? 1 : 0)
    }
}
