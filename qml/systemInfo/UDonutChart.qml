import QtQuick 2.15
import QtQml 2.15
import Canvas 1.0 as C
import "../components"
import "../helvane_style.js" as StyleConfig
import "../components/toolfunctions.js" as Tools

// A used/free ring: the used share drawn clockwise from the top over the
// free ring, its percentage in the middle, the total above and a legend of
// both parts beside it.
Item {
    id: root

    property string title: qsTr("Unknown Chart")
    property url titleIconSource: "qrc:/source/image/greenPieChartIcon.png"
    property color freePartColor: "#EEEEEE"
    property color usagePartColor: StyleConfig.mainColor()
    property color textColor: StyleConfig.textColorDark()
    property real freelineWidth: 25
    property real usagelineWidth: 21
    /// Set total before usage: a change of usage redraws the ring. Both
    /// start unmeasured (NaN): until then the chart shows no number.
    property real total: NaN
    property real usage: NaN
    /// Both figures arrived and make sense together.
    readonly property bool measured: _private.measured(total, usage)
    property real iconSize: 15
    /// Follows every figure: "Byte" for byte counts.
    property string unit: ""

    function amountText(value) {
        return (shown.measured ? Tools.valueToUnitPrefixString(value, 1024, true) : _private.noFigure + " ") + unit
    }

    width: 350
    height: 200

    // What is drawn follows the figures only while the chart is visible: a
    // change on a hidden chart would still cost the window a frame.
    QtObject {
        id: _private

        /// Stands for a figure not measured yet, as on the processor chart.
        readonly property string noFigure: "??"

        function measured(total, usage) {
            return total > 0 && usage >= 0 && usage <= total
        }
    }

    QtObject {
        id: shown

        property real total: NaN
        property real usage: NaN
        readonly property bool measured: _private.measured(total, usage)

        onTotalChanged: ring.requestPaint()
        onUsageChanged: ring.requestPaint()
    }

    Binding {
        target: shown
        property: "total"
        value: root.total
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    Binding {
        target: shown
        property: "usage"
        value: root.usage
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    Image {
        id: icon
        objectName: "icon"
        anchors.verticalCenter: titleText.verticalCenter
        width: root.iconSize
        height: root.iconSize
        source: root.titleIconSource
    }

    Text {
        id: titleText
        objectName: "title"
        anchors.left: icon.right
        anchors.leftMargin: 8
        text: root.title
        color: root.textColor
        font.pixelSize: 20
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    Text {
        objectName: "total"
        anchors.right: parent.right
        text: root.amountText(shown.total)
        color: "#000000"
        font.pixelSize: 15
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    C.Canvas {
        id: ring
        objectName: "ring"
        x: icon.x + icon.width / 2
        anchors.top: titleText.bottom
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        width: height
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            var c = height / 2
            context.save()
            context.beginPath()
            context.arc(c, c, c - root.freelineWidth / 2 - 2, 0, 2 * Math.PI, false)
            context.lineWidth = root.freelineWidth
            context.strokeStyle = root.freePartColor
            context.stroke()

            // No used share before there is a figure for it.
            if (shown.measured) {
                context.beginPath()
                context.arc(c, c, c - root.usagelineWidth / 2, Tools.degreeToRadian(90),
                            Tools.degreeToRadian(90 - 360 / shown.total * shown.usage), false)
                context.lineWidth = root.usagelineWidth
                context.strokeStyle = root.usagePartColor
                context.stroke()
            }
            context.restore()
        }
    }

    Text {
        id: percentage
        objectName: "percentage"
        anchors.centerIn: ring
        text: (shown.measured ? Math.round(shown.usage * 100 / shown.total) : _private.noFigure) + "%"
        color: root.usagePartColor
        font.pixelSize: 25
        font.bold: true
        font.family: StyleConfig.fontFamily()
    }

    component Legend: ULegendItem {
        anchors.left: ring.right
        anchors.leftMargin: 24
        textColor: "#ACACAC"
        spotSize: 10
        spotRadius: 5
    }

    Legend {
        id: usageLegend
        objectName: "usageLegend"
        anchors.top: percentage.bottom
        text: root.amountText(shown.usage)
        spotColor: root.usagePartColor
    }

    Legend {
        objectName: "freeLegend"
        anchors.top: usageLegend.bottom
        anchors.topMargin: 10
        text: root.amountText(shown.total - shown.usage)
        spotColor: root.freePartColor
    }
}
