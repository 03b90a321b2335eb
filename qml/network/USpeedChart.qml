import QtQuick 2.15
import Canvas 1.0 as C
import "../helvane_style.js" as StyleConfig
import "../components/toolfunctions.js" as Tools

// A speed-test row's line chart of its latest speeds, with the good/slow
// threshold drawn across it. Holds at most valueArrayLength values.
Rectangle {
    id: root

    property color textColor: StyleConfig.textColorDark()
    property color fillColor: StyleConfig.mainColor()
    property color strokeColor: StyleConfig.mainColor()
    property int valueArrayLength: 30
    /// Where the threshold line lies, in percent of maxValue.
    property int thresholdPercentage: 50
    property int thresholdTextSize: 11
    /// The value at the top edge; larger values are drawn there too.
    property real maxValue: 100
    /// The values, oldest first. Assign a new array to change it.
    property var valueArray: []

    function getValueArray() {
        return valueArray.slice()
    }

    function clearArray() {
        valueArray = []
    }

    function setDataToArray(array) {
        valueArray = array.slice()
    }

    function pushValueToArray(value) {
        var values = valueArray.slice()
        if (values.length >= valueArrayLength)
            values.splice(0, values.length - valueArrayLength + 1)
        values.push(value)
        valueArray = values
    }

    width: 200
    height: 124
    color: "#FFFFFF"

    onValueArrayChanged: canvas.requestPaint()

    QtObject {
        id: _private

        // The canvas takes the last word of a font string as its family: a
        // family of several words ("Sans Serif") would turn into another
        // face, so such a one is named by its one-word generic.
        readonly property string canvasFontFamily: StyleConfig.fontFamily().indexOf(" ") < 0
                                                   ? StyleConfig.fontFamily() : "sans-serif"
    }

    C.Canvas {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent
        anchors.margins: 1
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            var xStep = width / (root.valueArrayLength - 0.8)
            var yStep = height / root.maxValue
            var threshold = root.maxValue * root.thresholdPercentage / 100
            var thresholdY = height - yStep * threshold

            context.save()
            context.font = root.thresholdTextSize + "px " + _private.canvasFontFamily
            context.fillStyle = root.textColor
            context.fillText(Tools.valueToUnitPrefixString(threshold), 5, thresholdY - root.thresholdTextSize / 2)
            context.beginPath()
            context.moveTo(5, thresholdY)
            context.lineTo(width - 5, thresholdY)
            context.lineWidth = 1
            context.strokeStyle = root.textColor
            context.stroke()
            context.restore()

            var values = root.valueArray
            if (values.length === 0)
                return
            var pointY = function (value) {
                return height - yStep * Math.min(value, root.maxValue)
            }
            context.save()
            context.beginPath()
            context.moveTo(2, pointY(values[0]))
            for (var i = 1; i < values.length; ++i)
                context.lineTo(xStep * i + 2, pointY(values[i]))
            context.lineWidth = 1.5
            context.globalAlpha = 1
            context.strokeStyle = root.strokeColor
            context.lineCap = "round"
            context.stroke()
            context.lineTo(xStep * (values.length - 1) + 2, height)
            context.lineTo(0, height)
            context.closePath()
            context.globalAlpha = 0.5
            context.fillStyle = root.fillColor
            context.fill()
            context.restore()
        }
    }
}
