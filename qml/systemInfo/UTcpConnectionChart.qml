import QtQuick 2.15
import QtQml 2.15
import "../components"
import "../helvane_style.js" as StyleConfig

// The count of established TCP connections over the last half minute, on a
// scale that grows and shrinks with the largest count shown.
Item {
    id: root

    property int maxDisplayTime: 30
    property real spacing: 10

    function getChartArray() {
        return chart.valueArray.slice()
    }

    function pushValueToChart(value) {
        chart.pushValueToArray(value)
        _private.updateMaxValue()
        _private.count = value
    }

    width: 300
    height: 200

    QtObject {
        id: _private

        /// The ceiling of the largest value the scale was last made for.
        property int referenceValue: 0
        /// The latest count, as pushed; "??", as on the processor chart,
        /// until the first.
        property var count: "??"
        // Inline components do not see the file's script imports.
        readonly property string fontFamily: StyleConfig.fontFamily()

        // A round scale just above the largest value: a multiple of the
        // power of ten below it, or of the next power once its leading digit
        // rounds to 5 or more (42 -> 50, 47 -> 100, 450 -> 1000).
        function updateMaxValue() {
            var largest = Math.ceil(Math.max.apply(null, chart.valueArray))
            if (largest === referenceValue)
                return
            referenceValue = largest
            var digits = 0
            for (var rest = largest; rest !== 0; rest = Math.round(rest / 10))
                ++digits
            var power = digits === 0 ? 1 : Math.pow(10, digits - 1)
            chart.maxValue = power * Math.max(1, Math.ceil((referenceValue + 1) / power))
        }
    }

    Text {
        id: title
        objectName: "title"
        anchors.left: chart.left
        text: qsTr("TCP Connection")
        color: StyleConfig.textColorDark()
        font.pixelSize: 20
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    Text {
        id: count
        objectName: "count"
        anchors.right: parent.right
        anchors.bottom: title.bottom
        color: "#000000"
        font.pixelSize: 15
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    // Hidden, a new text would still cost the window a frame.
    Binding {
        target: count
        property: "text"
        value: _private.count
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    component ScaleLabel: Text {
        color: "#03C3A8"
        font.pixelSize: 18
        font.bold: true
        font.family: _private.fontFamily
    }

    ScaleLabel {
        id: maximum
        objectName: "maximum"
        anchors.verticalCenter: chart.top
        text: chart.shownMaxValue
    }

    ScaleLabel {
        objectName: "minimum"
        anchors.right: maximum.right
        anchors.bottom: chart.bottom
        text: "0"
    }

    Rectangle {
        id: background
        objectName: "background"

        readonly property color lineColor: Qt.darker("#94E4C2", 1.1)

        anchors.left: maximum.right
        anchors.leftMargin: root.spacing / 2
        anchors.top: title.bottom
        anchors.topMargin: root.spacing
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: "#DFFFE8"

        Rectangle {
            width: 2
            height: parent.height
            color: background.lineColor
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: background.lineColor
        }

        Repeater {
            model: 4

            Rectangle {
                required property int index

                y: index === 0 ? 18 : 18 + index * (background.height - 18) / 4 - 2
                width: background.width
                height: 1
                color: background.lineColor
            }
        }
    }

    UChart {
        id: chart
        objectName: "chart"
        anchors.fill: background
        anchors.topMargin: 18
        anchors.bottomMargin: 2
        anchors.leftMargin: 2
        color: "transparent"
        fillColor: "#9DE8CB"
        fillAlpha: 1
        strokeWidth: 2.5
    }
}
