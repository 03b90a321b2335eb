import QtQuick 2.15
import QtQml 2.15
import Canvas 1.0 as C
import "../helvane_style.js" as StyleConfig

// A line chart of the latest values, oldest at the left, filled down to its
// bottom edge. Holds at most maxDisplayTime values.
Rectangle {
    id: root

    property color strokeColor: StyleConfig.mainColor()
    property color fillColor: StyleConfig.mainColor()
    /// Values the chart holds; the oldest go first.
    property int maxDisplayTime: 30
    /// The value at the top edge.
    property int maxValue: 1
    property real strokeWidth: 1.5
    property real strokeAlpha: 1
    property real fillAlpha: 0.3
    /// The values, oldest first. Assign a new array to change it.
    property var valueArray: []
    /// The scale the chart shows: maxValue, held while the chart is hidden.
    readonly property alias shownMaxValue: shown.maxValue

    function pushValueToArray(value) {
        var values = valueArray.slice()
        if (values.length >= maxDisplayTime)
            values.splice(0, values.length - maxDisplayTime + 1)
        values.push(value)
        valueArray = values
    }

    color: Qt.darker(StyleConfig.backgroundColorDark(), 1.7)

    // What is drawn follows the values only while the chart is visible: a
    // repaint of a hidden chart would still cost the window a frame.
    QtObject {
        id: shown

        property var values: []
        property int maxValue: 1

        onValuesChanged: canvas.requestPaint()
        onMaxValueChanged: canvas.requestPaint()
    }

    Binding {
        target: shown
        property: "values"
        value: root.valueArray
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    Binding {
        target: shown
        property: "maxValue"
        value: root.maxValue
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    C.Canvas {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            var values = shown.values
            if (values.length === 0)
                return
            var xStep = width / (root.maxDisplayTime - 1)
            var yStep = height / shown.maxValue
            context.save()
            context.beginPath()
            context.moveTo(0, height - yStep * values[0])
            for (var i = 1; i < values.length; ++i)
                context.lineTo(xStep * i, height - yStep * values[i])
            context.lineWidth = root.strokeWidth
            context.globalAlpha = root.strokeAlpha
            context.strokeStyle = root.strokeColor
            context.lineCap = "round"
            context.stroke()
            context.lineTo(xStep * (values.length - 1), height)
            context.lineTo(0, height)
            context.closePath()
            context.globalAlpha = root.fillAlpha
            context.fillStyle = root.fillColor
            context.fill()
            context.restore()
        }
    }
}
