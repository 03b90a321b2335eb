import QtQuick 2.15
import QtTest 1.2
import Core 1.0
import "qrc:/"
import "qrc:/network"
import "support"

// The diagnosis page on its own: its node list, the run driven through its
// speed-test functions (nothing is downloaded), the diagnosis data and the
// system figures, with the collector's signals emitted by the test.
SpyTestCase {
    id: testCase
    name: "DiagnosisPage"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    readonly property var titles: ["国内", "香港", "游戏线路一", "游戏线路二", "游戏线路三", "游戏线路四"]
    readonly property var hosts: ["n1.example.com", "n2.example.com:8081", "10.0.0.3", "[::1]:8084",
                                  "n5.example.com", "n6.example.com"]

    property var page
    property var list
    property var collector

    Component {
        id: pageComponent
        UDiagnosisPage {}
    }

    // The process-wide cache of the last diagnosis.
    USystemInfoCollector {
        id: cache
    }

    // A page whose figures come only from the test.
    function makePage() {
        page = createTemporaryObject(pageComponent, testCase, { width: 1024, height: 768, taskTestTime: 7 })
        list = findChild(page, "speedList")
        collector = findChild(page, "collector")
        collector.stopCpuInfoCollection()
        collector.stopMemoryInfoCollection()
        collector.stopHddInfoCollection()
        return page
    }

    // A page whose node list has been read and whose rows are all made.
    function makeReadPage() {
        makePage()
        tryCompare(list, "count", 6)
        tryVerify(function () {
            for (var i = 0; i < 6; ++i) {
                if (!row(i))
                    return false
            }
            return true
        }, 5000, "all rows made")
        return page
    }

    function row(index) {
        return findChild(list, "listView").itemAtIndex(index)
    }

    function speedText(index) {
        return findChild(row(index), "speed").text
    }

    function nodeUrl(index) {
        return "http://" + hosts[index] + "/helvane/dd64.zip"
    }

    function init() {
        cache.clearDiagnosisData()
        testSupport.setSpeedTestNodes(hosts.join(","))
    }

    function cleanupTestCase() {
        testSupport.setSpeedTestNodes("")
    }

    // Plays one node's test: each step is a report of the speed test.
    function playNode(steps) {
        for (var i = 0; i < steps.length; ++i) {
            var step = steps[i]
            if (step.started)
                page.downloadSpeedTestStarted()
            if (step.bps !== undefined)
                page.notifyCurrentDownloadBps(step.bps)
            if (step.finished !== undefined)
                page.downloadSpeedTestFinished(step.finished)
            if (step.error)
                page.downloadSpeedTestError(5, "Operation canceled")
            if (step.tick)
                step.tick()
        }
    }

    function test_nodeList_data() {
        return [
            { tag: "hosts of the setting", setting: hosts.join(","), host: hosts[0] },
            { tag: "built-in hosts", setting: "", host: "127.0.0.1:47480" },
            { tag: "a setting with too few hosts", setting: "n1.example.com,n2.example.com",
              host: "127.0.0.1:47480", warning: true }
        ]
    }

    function test_nodeList(data) {
        testSupport.setSpeedTestNodes(data.setting)
        if (data.warning) {
            testSupport.ignoreWarning("HELVANE_SPEEDTEST_NODES does not name one host[:port] per speed-test node; "
                                      + "the built-in nodes are used")
        }
        makeReadPage()
        var starts = spy(page, "startDownloadSpeedTest")
        for (var i = 0; i < 6; ++i)
            compare(findChild(row(i), "title").text, titles[i])
        page.startDiagnosis()
        compare(starts.count, 1)
        compare(starts.signalArguments[0][0], "http://" + data.host + "/helvane/dd64.zip")
    }

    // One run over the six nodes, each ending its own way; then the data.
    function test_run() {
        makeReadPage()
        var starts = spy(page, "startDownloadSpeedTest")
        var times = spy(page, "remainingTimeStringChecked")
        var finished = spy(page, "diagnoseFinished")
        var keptWhenFinished = null
        var startedWhenFinished = null
        page.diagnoseFinished.connect(function () {
            keptWhenFinished = Object.keys(cache.diagnosisData()).length
            startedWhenFinished = list.started
        })
        var firstTick = function (text) {
            return function () {
                var before = times.count
                tryVerify(function () { return times.count > before }, 5000)
                compare(times.signalArguments[before][0], text)
            }
        }
        var progress = [{ started: true }]
        for (var i = 1; i <= 12; ++i)
            progress.push({ bps: 100000 * i })
        var nodes = [
            { steps: progress.concat([{ tick: firstTick("00 : 47") }, { finished: 1500000 }]),
              status: USpeedDiagnosticTask.Good, speed: "1.43 Mbps" },
            { steps: [{ started: true }, { tick: firstTick("00 : 39") }, { finished: 1499999 }],
              status: USpeedDiagnosticTask.Slow, speed: "1.43 Mbps" },
            { steps: [{ started: true }, { finished: 0 }], status: USpeedDiagnosticTask.Warning, speed: "0 bps" },
            { steps: [{ error: true }], status: USpeedDiagnosticTask.Warning, speed: "0 bps" },
            // A stop during the HEAD request reports both.
            { steps: [{ error: true }, { finished: 0 }], status: USpeedDiagnosticTask.Warning, speed: "0 bps" },
            { steps: [{ started: true }, { tick: firstTick("00 : 07") }, { finished: 2000000 }],
              status: USpeedDiagnosticTask.Good, speed: "1.91 Mbps" }
        ]

        page.startDiagnosis()
        verify(list.started)
        for (i = 1; i < 6; ++i) {
            compare(speedText(i), "?? bps")
            compare(row(i).taskStatus, USpeedDiagnosticTask.Waiting)
        }
        // Nameless, a node is sent without a name.
        row(5).titleText = ""
        for (i = 0; i < nodes.length; ++i) {
            tryCompare(starts, "count", i + 1, 10000)
            compare(starts.signalArguments[i][0], nodeUrl(i))
            compare(row(i).taskStatus, USpeedDiagnosticTask.Testing)
            verify(row(i).expanded)
            playNode(nodes[i].steps)
            compare(row(i).taskStatus, nodes[i].status, "node " + i)
            compare(speedText(i), nodes[i].speed, "node " + i)
            tryVerify(function () { return !row(i).expanded }, 5000)
        }
        tryCompare(finished, "count", 1, 10000)
        compare(starts.count, 6)

        compare(keptWhenFinished, 0)
        compare(startedWhenFinished, true)
        verify(!list.started)
        var data = finished.signalArguments[0][0]
        compare(data, page.rawMap)
        compare(data["cpuUsage"], { "samples": [] })
        compare(data["tcpConnections"], { "samples": [] })
        // Never measured, memory and disk are left out: the donuts'
        // defaults are no figures.
        verify(!("ram" in data), JSON.stringify(data["ram"]))
        verify(!("hdd" in data), JSON.stringify(data["hdd"]))
        compare(data["cpubrand"], collector.cpuBrand())
        compare(data["systembrand"], collector.systemBrand())
        verify(data["cpubrand"].length > 0)
        var bandwidths = data["bandwidths"]
        compare(bandwidths.length, 6)
        var averages = [1500000, 1499999, undefined, undefined, undefined, 2000000]
        for (i = 0; i < 6; ++i) {
            verify("average" in bandwidths[i], "node " + i)
            verify("name" in bandwidths[i], "node " + i)
            compare(bandwidths[i]["average"], averages[i], "node " + i)
            compare(bandwidths[i]["samples"], row(i).getChartArray(), "node " + i)
        }
        compare(bandwidths[0]["name"], titles[0])
        compare(bandwidths[5]["name"], undefined)
        // One value every fifth report, the start's 0 first, the result's 0 last.
        compare(bandwidths[0]["samples"], [0, 500000, 1000000, 0])
        compare(bandwidths[3]["samples"], [0])

        var kept = cache.diagnosisData()
        compare(kept["cpubrand"], data["cpubrand"])
        compare(kept["bandwidths"][0]["average"], 1500000)
        verify("average" in kept["bandwidths"][2])
        compare(kept["bandwidths"][2]["average"], undefined)
    }

    // The page's figure texts, as a user reads them.
    function figureTexts() {
        var cpuChart = findChild(page, "cpuChart")
        var tcpChart = findChild(page, "tcpChart")
        var texts = { cpu: findChild(cpuChart, "usage").text, tcp: findChild(tcpChart, "count").text }
        var donuts = ["memoryChart", "hddChart"]
        for (var i = 0; i < donuts.length; ++i) {
            var donut = findChild(page, donuts[i])
            texts[donuts[i]] = ["total", "percentage", "usageLegend", "freeLegend"].map(function (name) {
                return findChild(donut, name).text
            })
        }
        return texts
    }

    // Until the collector has measured a figure, the page shows the mark
    // of a missing figure, never a number of its own.
    function test_noFigureBeforeFirstSample() {
        makeReadPage()
        var unit = qsTranslate("UDonutChart", "Byte")
        var none = ["?? " + unit, "??%", "?? " + unit, "?? " + unit]
        compare(figureTexts(), { cpu: qsTranslate("UCpuChart", "?? %"), tcp: "??", memoryChart: none,
                                 hddChart: none })
        verify(!findChild(page, "memoryChart").measured)

        collector.updateCpuUsage(12.3456, [10, 14.6912])
        collector.updateMemoryUsage(8589934592, 6442450944)
        collector.updateHddUsage(500000000000, 123000000000)
        var texts = figureTexts()
        compare(texts.cpu, "12.35 %")
        verify(/^\d+$/.test(texts.tcp), texts.tcp)
        compare(texts.memoryChart, ["8 GByte", "25%", "2 GByte", "6 GByte"])
        compare(texts.hddChart[1], "75%")
    }

    // Figures from the collector's signals go into the charts, the donuts
    // and the next diagnosis data.
    function test_systemFigures() {
        makeReadPage()
        var cpuChart = findChild(page, "cpuChart")
        var tcpChart = findChild(page, "tcpChart")
        collector.updateCpuUsage(12.3456, [10, 14.6912])
        compare(cpuChart.getChartArray(), [12.3456])
        compare(findChild(cpuChart, "usage").text, "12.35 %")
        compare(tcpChart.getChartArray().length, 1)
        // The count is the machine's and other programs change it: it must
        // match while it holds still around a figure.
        for (var attempt = 0; attempt < 50; ++attempt) {
            var before = collector.tcpConnectionCount
            collector.updateCpuUsage(20, [20, 20])
            var values = tcpChart.getChartArray()
            if (collector.tcpConnectionCount === before && values[values.length - 1] === before)
                break
        }
        verify(attempt < 50, "the TCP chart took the count")
        for (var i = 0; i < 35; ++i)
            collector.updateCpuUsage(i, [i, i])

        collector.updateMemoryUsage(8589934592, 6442450944)
        var memory = findChild(page, "memoryChart")
        compare(memory.total, 8589934592)
        compare(memory.usage, 2147483648)
        collector.updateHddUsage(500000000000, 123000000000)
        var hdd = findChild(page, "hddChart")
        compare(hdd.total, 500000000000)
        compare(hdd.usage, 377000000000)
        // Only the processor figures bring a TCP figure.
        compare(tcpChart.getChartArray().length, 30)

        var finished = spy(page, "diagnoseFinished")
        var starts = spy(page, "startDownloadSpeedTest")
        page.startDiagnosis()
        for (i = 0; i < 6; ++i) {
            tryCompare(starts, "count", i + 1, 10000)
            page.downloadSpeedTestError(3, "Connection refused")
        }
        tryCompare(finished, "count", 1, 10000)
        var data = finished.signalArguments[0][0]
        compare(data["cpuUsage"]["samples"], cpuChart.getChartArray())
        compare(data["cpuUsage"]["samples"].length, 30)
        compare(data["cpuUsage"]["samples"][29], 34)
        compare(data["tcpConnections"]["samples"], tcpChart.getChartArray())
        compare(data["ram"], { "total": 8589934592, "usage": 2147483648 })
        compare(data["hdd"], { "total": 500000000000, "usage": 377000000000 })
    }

    // Hidden, the page keeps taking the figures but changes nothing it
    // draws; shown again, it draws the latest figures at once.
    function test_hiddenPageDrawsNothing() {
        makePage()
        var cpuChart = findChild(page, "cpuChart")
        var tcpChart = findChild(page, "tcpChart")
        var memory = findChild(page, "memoryChart")
        var hdd = findChild(page, "hddChart")
        var texts = [findChild(cpuChart, "usage"), findChild(tcpChart, "count"), findChild(tcpChart, "maximum"),
                     findChild(memory, "total"), findChild(memory, "percentage"),
                     findChild(memory, "usageLegend"), findChild(memory, "freeLegend"),
                     findChild(hdd, "percentage")]
        var paints = [spy(findChild(cpuChart, "canvas"), "paint"), spy(findChild(tcpChart, "canvas"), "paint"),
                      spy(findChild(memory, "ring"), "paint"), spy(findChild(hdd, "ring"), "paint")]
        // Paints asked for before it was hidden may still arrive: wait until
        // a quarter second passes without one.
        page.visible = false
        tryVerify(function () {
            paints.forEach(function (paint) { paint.clear() })
            wait(250)
            return paints.every(function (paint) { return paint.count === 0 })
        }, 10000)
        var before = texts.map(function (text) { return text.text })
        var changes = texts.map(function (text) { return spy(text, "textChanged") })

        collector.updateCpuUsage(12.3456, [10, 14.6912])
        tcpChart.pushValueToChart(43210)
        collector.updateMemoryUsage(8589934592, 6442450944)
        collector.updateHddUsage(500000000000, 123000000000)
        // The charts would take the figures at once and paint on the next frame.
        wait(200)
        for (var i = 0; i < texts.length; ++i) {
            compare(changes[i].count, 0, texts[i].objectName)
            compare(texts[i].text, before[i], texts[i].objectName)
        }
        for (i = 0; i < paints.length; ++i)
            compare(paints[i].count, 0)
        // The data go on as before.
        compare(cpuChart.getChartArray(), [12.3456])
        compare(tcpChart.getChartArray()[1], 43210)
        compare(memory.usage, 2147483648)
        compare(hdd.usage, 377000000000)

        page.visible = true
        compare(texts.map(function (text) { return text.text }),
                ["12.35 %", "43210", "50000", "8 GByte", "25%", "2 GByte", "6 GByte", "75%"])
        for (i = 0; i < paints.length; ++i)
            tryCompare(paints[i], "count", 1)
    }

    // Driven through the list: a value goes into the chart every fifth
    // report, the chart keeps seven, and clearing the row keeps its count.
    function test_rowChart() {
        makeReadPage()
        list.started = true
        list.clearResult()
        list.startSpeedDiagnose()
        list.downloadSpeedTestStarted()
        for (var i = 1; i <= 38; ++i)
            list.notifyCurrentDownloadBps(i)
        compare(row(0).getChartArray(), [5, 10, 15, 20, 25, 30, 35])
        compare(speedText(0), "38 bps")
        compare(findChild(row(0), "gauge").value, 38)
        list.downloadSpeedTestFinished(20)
        compare(row(0).getChartArray(), [10, 15, 20, 25, 30, 35, 0])
        compare(findChild(row(0), "gauge").value, 0)

        // 39 reports so far: the next start is the 40th, and the 41st
        // report is the one that goes into the chart.
        list.clearResult()
        compare(row(0).getChartArray(), [])
        list.startSpeedDiagnose()
        list.downloadSpeedTestStarted()
        compare(row(0).getChartArray(), [])
        for (i = 1; i <= 4; ++i)
            list.notifyCurrentDownloadBps(100 * i)
        compare(row(0).getChartArray(), [100])
    }

    function test_startDuringRun() {
        makeReadPage()
        var starts = spy(page, "startDownloadSpeedTest")
        page.startDiagnosis()
        page.downloadSpeedTestStarted()
        page.notifyCurrentDownloadBps(800000)
        cache.keepDiagnosisData({ "cpubrand": "kept" })

        page.startDiagnosis()
        compare(cache.diagnosisData()["cpubrand"], "kept")
        compare(starts.count, 1)
        verify(row(0).expanded)
        compare(speedText(0), "781.25 Kbps")
        compare(row(0).getChartArray(), [0])
    }

    // The node list is read after the page is made; a run asked for before
    // that starts once it has been read.
    function test_startBeforeNodesAreRead() {
        makePage()
        var starts = spy(page, "startDownloadSpeedTest")
        compare(list.count, 0)
        page.startDiagnosis()
        compare(starts.count, 0)
        tryCompare(starts, "count", 1, 5000)
        compare(starts.signalArguments[0][0], nodeUrl(0))
        compare(row(0).taskStatus, USpeedDiagnosticTask.Testing)
        // A second start would follow at once.
        wait(100)
        compare(starts.count, 1)
    }

    // A report that arrives outside a run, such as the late end of a test
    // stopped when the page was loaded, changes nothing.
    function test_reportOutsideRun() {
        makeReadPage()
        var starts = spy(page, "startDownloadSpeedTest")
        var finished = spy(page, "diagnoseFinished")
        page.downloadSpeedTestStarted()
        page.notifyCurrentDownloadBps(2000000)
        page.downloadSpeedTestError(5, "Operation canceled")
        page.downloadSpeedTestFinished(0)
        // An end taken for the run's would close the row after 1.25 s and
        // start the next node a second later.
        wait(2500)
        compare(starts.count, 0)
        compare(finished.count, 0)
        compare(row(0).taskStatus, USpeedDiagnosticTask.Waiting)
        compare(speedText(0), "?? bps")
    }

    function test_checkDiagnosisData_data() {
        return [
            { tag: "nothing kept", kept: null, answer: false },
            { tag: "data kept", kept: { "cpubrand": "kept" }, answer: true }
        ]
    }

    function test_checkDiagnosisData(data) {
        makeReadPage()
        if (data.kept)
            cache.keepDiagnosisData(data.kept)
        var answers = spy(page, "diagnosisDataChecked")
        page.checkDiagnosisData()
        compare(answers.count, 1)
        compare(answers.signalArguments[0][0], data.answer)
    }

    function entry(index, average, samples) {
        var node = { "name": titles[index], "samples": samples }
        if (average !== null)
            node["average"] = average
        return node
    }

    function test_loadDiagnostic_data() {
        var full = []
        var averages = [2000000, 700000, 1500000, 1499999, 3000000, 1600000]
        for (var i = 0; i < 6; ++i)
            full.push(entry(i, averages[i], [0, averages[i], 0]))
        var noAverage = full.slice()
        noAverage[2] = entry(2, null, [0, 0])
        return [
            { tag: "full", kept: full,
              statuses: ["Good", "Slow", "Good", "Slow", "Good", "Good"],
              speeds: ["1.91 Mbps", "683.59 Kbps", "1.43 Mbps", "1.43 Mbps", "2.86 Mbps", "1.53 Mbps"] },
            { tag: "an entry without average", kept: noAverage,
              statuses: ["Good", "Slow", "Warning", "Slow", "Good", "Good"],
              speeds: ["1.91 Mbps", "683.59 Kbps", "0 bps", "1.43 Mbps", "2.86 Mbps", "1.53 Mbps"] },
            { tag: "fewer entries than nodes", kept: full.slice(0, 2),
              statuses: ["Good", "Slow", "Waiting", "Waiting", "Waiting", "Waiting"],
              speeds: ["1.91 Mbps", "683.59 Kbps", "?? bps", "?? bps", "?? bps", "?? bps"] },
            { tag: "nothing kept", kept: null }
        ]
    }

    // Each case loads over rows that show an earlier full result.
    function test_loadDiagnostic(data) {
        makeReadPage()
        var before = []
        for (var i = 0; i < 6; ++i) {
            before.push(entry(i, 900000 + i, [1, 2, 3]))
            list.setTaskChartData(i, [1, 2, 3])
            list.setTaskAverageBps(i, 900000 + i)
        }
        var finished = spy(page, "diagnoseFinished")
        if (data.kept)
            cache.keepDiagnosisData({ "cpubrand": "kept", "bandwidths": data.kept })
        page.loadDiagnostic()
        if (!data.kept) {
            compare(finished.count, 0)
            compare(row(0).getChartArray(), [1, 2, 3])
            compare(speedText(0), "878.91 Kbps")
            return
        }
        compare(finished.count, 1)
        compare(finished.signalArguments[0][0]["cpubrand"], "kept")
        for (i = 0; i < 6; ++i) {
            compare(row(i).taskStatus, USpeedDiagnosticTask[data.statuses[i]], "node " + i)
            compare(speedText(i), data.speeds[i], "node " + i)
            compare(row(i).getChartArray(), i < data.kept.length ? data.kept[i]["samples"] : [], "node " + i)
        }
        // Loading keeps the data as they were kept, without renewing them.
        compare(cache.diagnosisData()["bandwidths"].length, data.kept.length)
    }
}
