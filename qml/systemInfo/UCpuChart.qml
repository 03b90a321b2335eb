import QtQuick 2.15
import QtQml 2.15
import "../components"
import "../helvane_style.js" as StyleConfig
import "../components/toolfunctions.js" as Tools

// The processor's total usage over the last half minute, with the latest
// figure beside the title and the processor's name below the chart.
Item {
    id: root

    /// The processor's name, shown below the chart.
    property alias cpuTypeText: marquee.text
    property alias maxDisplayTime: chart.maxDisplayTime
    property real spacing: 10

    function getChartArray() {
        return chart.valueArray.slice()
    }

    function pushValueToChart(value) {
        chart.pushValueToArray(value)
        _private.usageText = Tools.keepDecimals(value, 2) + " %"
    }

    width: 300
    height: 200

    QtObject {
        id: _private

        property string usageText: qsTr("?? %")
    }

    Text {
        id: title
        objectName: "title"
        text: qsTr("CPU")
        color: StyleConfig.textColorDark()
        font.pixelSize: 20
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    Text {
        id: usage
        objectName: "usage"
        anchors.right: parent.right
        anchors.bottom: title.bottom
        color: StyleConfig.textColorDark()
        font.pixelSize: 15
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    // Hidden, a new text would still cost the window a frame.
    Binding {
        target: usage
        property: "text"
        value: _private.usageText
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    UChart {
        id: chart
        objectName: "chart"
        anchors.top: title.bottom
        anchors.topMargin: root.spacing
        anchors.bottom: marquee.top
        anchors.bottomMargin: root.spacing / 2
        width: parent.width
        color: "#DFFFE8"
        maxDisplayTime: 30
        maxValue: 100
    }

    UTextMarquee {
        id: marquee
        objectName: "marquee"
        anchors.bottom: parent.bottom
        width: chart.width
        textColor: "#ACACAC"
        bold: true
    }
}
