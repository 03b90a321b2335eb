import QtQuick 2.15
import "../helvane_style.js" as StyleConfig
import "../components/toolfunctions.js" as Tools

// One node of the speed test: its title, the latest speed, a status picture
// and a chart of its speeds; opened during its test to show a live gauge.
Rectangle {
    id: root

    enum Status { Waiting, Testing, Good, Warning, Slow }

    property string titleText: qsTr("Unknow task")
    /// The node's download address.
    property string url
    /// Values the row's chart keeps.
    property int chartArrayLength: 30
    /// Milliseconds between the speed test's progress reports.
    property int updateInterval: 200
    property int taskStatus: USpeedDiagnosticTask.Waiting
    /// The last average shown; 0 when none.
    property real averageBps: 0
    /// Full scale of the gauge and the chart.
    property real maxBps: 3000000
    /// Averages from this share of maxBps up are good, lower ones slow.
    property real thresholdPercentage: 50
    /// Room kept free on the right for the list's scroll bar.
    property real rightPadding: 0
    readonly property bool expanded: _private.expanded

    signal unexpanded()

    function clearData() {
        averageBps = 0
        chart.clearArray()
        speed.text = qsTr("?? bps")
        taskStatus = USpeedDiagnosticTask.Waiting
    }

    function setDataToChartArray(array) {
        chart.setDataToArray(array)
    }

    function getChartArray() {
        return chart.getValueArray()
    }

    function setAverageBps(bps) {
        var value = bps || 0
        averageBps = value
        if (maxBps * thresholdPercentage / 100 <= value)
            taskStatus = USpeedDiagnosticTask.Good
        else if (value === 0)
            taskStatus = USpeedDiagnosticTask.Warning
        else
            taskStatus = USpeedDiagnosticTask.Slow
        speed.text = _private.speedText(value)
    }

    function showResult(bps) {
        setAverageBps(bps)
        gauge.value = 0
        chart.pushValueToArray(0)
    }

    function expand() {
        _private.expanded = true
        taskStatus = USpeedDiagnosticTask.Testing
    }

    function unexpand() {
        _private.expanded = false
        unexpanded()
    }

    // Every report moves the gauge; about one a second goes into the chart.
    function updateChartBps(currentBps) {
        if (_private.updateCount % (1000 / updateInterval) === 0)
            chart.pushValueToArray(currentBps)
        gauge.value = currentBps
        speed.text = _private.speedText(currentBps)
        ++_private.updateCount
    }

    color: "#424146"
    height: (expanded ? gaugeArea.gaugeHeight : title.height) + statusBox.height + 3 * 10

    Behavior on height { NumberAnimation { duration: 250 } }

    QtObject {
        id: _private

        property bool expanded: false
        /// Progress reports so far; clearing the row keeps it.
        property int updateCount: 0
        /// The status pictures, by status.
        readonly property var pictures: [
            "qrc:/source/image/icon_static.png",
            "qrc:/source/image/networkTesting.gif",
            "qrc:/source/image/icon_good.png",
            "qrc:/source/image/icon_redWarning.png",
            "qrc:/source/image/icon_slow.png"
        ]

        function speedText(bps) {
            return Tools.valueToUnitPrefixString(bps, 1024, true) + qsTr("bps")
        }
    }

    Text {
        id: title
        objectName: "title"
        x: 10
        y: 10
        text: root.titleText
        color: "#AAAAAC"
        font.pixelSize: 16
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    Text {
        id: speed
        objectName: "speed"
        anchors.right: parent.right
        anchors.rightMargin: 10 + root.rightPadding
        y: 10
        text: qsTr("?? bps")
        color: root.expanded ? "#3CDBA3" : "#A8A7AC"
        font.pixelSize: 18
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    Item {
        id: gaugeArea
        objectName: "gaugeArea"

        readonly property real gaugeHeight: gauge.height

        x: 10
        anchors.top: parent.top
        anchors.topMargin: 10
        width: root.width - 20 - root.rightPadding
        anchors.bottom: statusBox.top
        anchors.bottomMargin: 10
        clip: true
        opacity: root.expanded ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 250 } }

        USpeedGauge {
            id: gauge
            objectName: "gauge"
            width: parent.width
            margin: title.height + 10
            maxValue: root.maxBps
            thresholdPercentage: root.thresholdPercentage
        }
    }

    Rectangle {
        id: statusBox
        objectName: "statusBox"
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: 77
        height: 77
        radius: 2
        color: root.taskStatus === USpeedDiagnosticTask.Testing ? "#5C5D62" : "#005C5D62"

        Behavior on color { ColorAnimation { duration: 1000 } }

        Image {
            objectName: "statusPicture"
            anchors.centerIn: parent
            source: _private.pictures[root.taskStatus]
            visible: root.taskStatus !== USpeedDiagnosticTask.Testing
        }

        AnimatedImage {
            objectName: "testingPicture"
            anchors.centerIn: parent
            source: _private.pictures[USpeedDiagnosticTask.Testing]
            visible: root.taskStatus === USpeedDiagnosticTask.Testing
            // Hidden, it would still wake up for every frame.
            playing: visible
            mirror: true
        }
    }

    USpeedChart {
        id: chart
        objectName: "chart"
        anchors.left: statusBox.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10 + root.rightPadding
        anchors.top: statusBox.top
        height: statusBox.height
        color: Qt.darker(root.color, 1.2)
        textColor: "#BBBBBB"
        strokeColor: "#52DDA4"
        fillColor: "#8A8A8A"
        maxValue: root.maxBps
        thresholdPercentage: root.thresholdPercentage
        valueArrayLength: root.chartArrayLength
    }
}
