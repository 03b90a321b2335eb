import QtQuick 2.15
import Core 1.0
import "components"
import "network"
import "systemInfo"

// The machine's figures and the speed test against the node list; a run
// ends with the diagnosis data a repair order carries, which the collector
// keeps for a while.
UHelvanePage {
    id: root

    /// Seconds per node.
    property int taskTestTime: 10
    /// The diagnosis data of the last run.
    property var rawMap: ({})

    signal showRepairEditor()
    signal diagnoseFinished(var rawMap)
    signal startDownloadSpeedTest(string url)
    signal diagnosisDataChecked(bool hasData)
    signal remainingTimeStringChecked(string timeString)

    function downloadSpeedTestStarted() {
        speedList.downloadSpeedTestStarted()
    }

    function notifyCurrentDownloadBps(bps) {
        speedList.notifyCurrentDownloadBps(bps)
    }

    function downloadSpeedTestFinished(averageBps) {
        speedList.downloadSpeedTestFinished(averageBps)
    }

    function downloadSpeedTestError(errorCode, errorMessage) {
        speedList.downloadSpeedTestError(errorCode, errorMessage)
    }

    function startDiagnosis() {
        if (speedList.started)
            return
        collector.clearDiagnosisData()
        speedList.started = true
        speedList.clearResult()
        speedList.startSpeedDiagnose()
    }

    function checkDiagnosisData() {
        diagnosisDataChecked(Object.keys(collector.diagnosisData()).length > 0)
    }

    // Shows the kept run in the list and hands it on. Rows the kept data
    // have no entry for stay cleared.
    function loadDiagnostic() {
        var kept = collector.diagnosisData()
        if (Object.keys(kept).length === 0)
            return
        var bandwidths = kept["bandwidths"] || []
        speedList.clearResult()
        for (var i = 0; i < Math.min(bandwidths.length, speedList.count); ++i) {
            speedList.setTaskChartData(i, bandwidths[i]["samples"] || [])
            speedList.setTaskAverageBps(i, bandwidths[i]["average"])
        }
        diagnoseFinished(kept)
    }

    function clearDiagnostic() {
        collector.clearDiagnosisData()
    }

    // The run has measured every node: the data are complete.
    function finishDiagnosis() {
        var bandwidths = []
        for (var i = 0; i < speedList.count; ++i) {
            bandwidths.push({
                "name": speedList.getTaskTitle(i),
                "samples": speedList.getTaskArray(i),
                "average": speedList.getTaskAverageBps(i)
            })
        }
        // A new map: the frame holds on to the one handed out before.
        var map = {
            "cpuUsage": { "samples": cpuChart.getChartArray() },
            "tcpConnections": { "samples": tcpChart.getChartArray() },
            "cpubrand": collector.cpuBrand(),
            "systembrand": collector.systemBrand(),
            "bandwidths": bandwidths
        }
        // A figure never measured is left out.
        if (memoryChart.measured)
            map["ram"] = { "total": memoryChart.total, "usage": memoryChart.usage }
        if (hddChart.measured)
            map["hdd"] = { "total": hddChart.total, "usage": hddChart.usage }
        rawMap = map
        diagnoseFinished(map)
        collector.keepDiagnosisData(map)
        speedList.started = false
    }

    // A run under way keeps the page loaded until its data are out.
    keepLoaded: speedList.started

    component Separator: Rectangle {
        x: systemArea.margin
        width: systemArea.width - 2 * systemArea.margin
        height: 1
        color: "#DDDDDD"
    }

    USystemInfoCollector {
        id: collector
        objectName: "collector"
        onUpdateCpuUsage: {
            cpuChart.pushValueToChart(totalUsage)
            // Sampled here only: the count follows the processor figures.
            tcpChart.pushValueToChart(collector.tcpConnectionCount)
        }
        onUpdateMemoryUsage: {
            memoryChart.total = totalPhysicalBytes
            memoryChart.usage = totalPhysicalBytes - availableBytes
        }
        onUpdateHddUsage: {
            hddChart.total = totalBytes
            hddChart.usage = totalBytes - totalFreeBytes
        }
    }

    UTitleBar {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        onBackButtonClicked: root.switchPage("qrc:/UMainPage.qml", "right")

        UButton {
            objectName: "fillInButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 5
            width: 200
            text: qsTr("Fill In Repair Order")
            fontPixelSize: 20
            padding: 10
            color: "#017261"
            hoverColor: "#016959"
            textColor: "#FFFFFF"
            textHoverColor: "#FFFFFF"
            iconSource: "qrc:/source/image/whitePen.png"
            iconWidth: 24
            iconHeight: 24
            onClicked: root.showRepairEditor()
        }
    }

    Rectangle {
        id: systemArea
        objectName: "systemArea"

        readonly property real margin: 38
        readonly property real chartWidth: (width - 3 * margin) / 2

        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width * 0.7
        color: "#FFFFFF"

        UCpuChart {
            id: cpuChart
            objectName: "cpuChart"
            x: systemArea.margin
            y: systemArea.margin
            width: systemArea.chartWidth
            cpuTypeText: collector.cpuBrand()
            Component.onCompleted: collector.startCpuInfoCollection()
        }

        UTcpConnectionChart {
            id: tcpChart
            objectName: "tcpChart"
            x: cpuChart.x + cpuChart.width + systemArea.margin
            y: cpuChart.y
            width: systemArea.chartWidth
        }

        Separator {
            id: upperLine
            objectName: "upperLine"
            y: cpuChart.y + cpuChart.height + systemArea.margin
        }

        UDonutChart {
            id: memoryChart
            objectName: "memoryChart"
            x: systemArea.margin
            y: upperLine.y + upperLine.height + systemArea.margin
            width: systemArea.chartWidth
            title: qsTr("Memory")
            unit: qsTr("Byte")
            usagePartColor: "#5ED7A4"
            titleIconSource: "qrc:/source/image/greenPieChartIcon.png"
            Component.onCompleted: collector.startMemoryInfoCollection()
        }

        UDonutChart {
            id: hddChart
            objectName: "hddChart"
            x: tcpChart.x
            y: memoryChart.y
            width: systemArea.chartWidth
            title: qsTr("HDD")
            unit: qsTr("Byte")
            usagePartColor: "#82C1EA"
            titleIconSource: "qrc:/source/image/bluePieChartIcon.png"
            Component.onCompleted: collector.startHddInfoCollection()
        }

        Separator {
            objectName: "lowerLine"
            y: memoryChart.y + memoryChart.height + systemArea.margin
        }
    }

    USpeedDiagnoseList {
        id: speedList
        objectName: "speedList"
        anchors.left: systemArea.right
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        totalTestTime: root.taskTestTime
        onTaskStarted: root.startDownloadSpeedTest(url)
        onSpeedDiagnoseFinished: root.finishDiagnosis()
        onRemainingTimeChanged: root.remainingTimeStringChecked(remainingTime)
    }
}
