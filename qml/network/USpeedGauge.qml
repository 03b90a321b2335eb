import QtQuick 2.15
import Canvas 1.0 as C
import "../helvane_style.js" as StyleConfig
import "../components/toolfunctions.js" as Tools

// A semicircular speed dial from 0 at the left to maxValue at the right,
// with a needle that springs to the value. The track is dark up to the
// threshold and green beyond it, parted beside the needle; the threshold's
// label turns green while the needle stands beyond it.
Item {
    id: root

    /// The good/slow threshold in percent of maxValue.
    property int thresholdPercentage: 75
    property int tickFontSize: 14
    property real arcWidth: 15
    /// Room between the item's edge and the dial's outer edge.
    property real margin: 30
    property real maxValue: 100
    /// Moves the needle; values beyond maxValue stop it at the maximum.
    property real value: 0

    /// The dial's centre, on both axes.
    readonly property real centre: width / 2
    readonly property real radius: width / 2 - arcWidth / 2 - margin
    /// The needle's angle on the dial, in degrees: 180 for 0, 0 for the maximum.
    readonly property real needleAngle: -needleRotation.angle
    readonly property real thresholdAngle: 180 - 1.8 * thresholdPercentage
    readonly property bool overThreshold: thresholdAngle > needleAngle

    implicitWidth: 300
    implicitHeight: thresholdBox.y + thresholdBox.height

    QtObject {
        id: _private

        // Inline components do not see the file's script imports.
        readonly property string fontFamily: StyleConfig.fontFamily()
    }

    C.Canvas {
        id: dial
        objectName: "dial"
        anchors.fill: parent
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            var c = root.centre
            var r = root.radius
            var v = root.needleAngle
            var t = root.thresholdAngle
            var gap = 3
            var arc = function (from, to, anticlockwise) {
                context.arc(c, c, r, Tools.degreeToRadian(from), Tools.degreeToRadian(to), anticlockwise)
            }
            context.save()
            context.lineWidth = root.arcWidth

            context.beginPath()
            if (v + gap < 180)
                arc(180, v + gap, false)
            if (v - gap > t)
                arc(t, v - gap, true)
            context.strokeStyle = "#333333"
            context.stroke()

            // Drawn over the dark part between the threshold and the needle;
            // the high side leaves a narrower gap.
            context.beginPath()
            if (v + gap < t)
                arc(t, v + gap, false)
            var end = Math.min(v - gap + 0.4, t)
            if (end > 0)
                arc(0, end, true)
            context.strokeStyle = "#52DDA4"
            context.stroke()
            context.restore()
        }
    }

    C.Canvas {
        id: needle
        objectName: "needle"
        x: root.centre - 7.5
        y: root.centre - 7.5
        width: root.radius + root.arcWidth
        height: 15
        // Turned, the drawing needs smoothing.
        smooth: true
        antialiasing: true
        transform: Rotation {
            id: needleRotation
            origin.x: 7.5
            origin.y: 7.5
            angle: 180 * Math.max(0, Math.min(root.value, root.maxValue)) / root.maxValue - 180

            Behavior on angle { SpringAnimation { spring: 1; damping: 0.25 } }

            onAngleChanged: dial.requestPaint()
        }
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            context.save()
            context.strokeStyle = "#F0F0F0"
            context.lineWidth = 4
            context.lineCap = "round"
            context.beginPath()
            context.arc(7.5, 7.5, (15 - 4) / 2, 0, 2 * Math.PI, false)
            context.moveTo(15, 7.5)
            context.lineTo(width - root.arcWidth / 2, 7.5)
            context.stroke()
            context.restore()
        }
    }

    component TickLabel: Text {
        required property real centreX

        x: centreX - width / 2
        y: root.centre + 1.35 * root.tickFontSize - baselineOffset
        color: "#A2A3A7"
        font.bold: true
        // As large as the canvas's fonts of the same number.
        font.pointSize: root.tickFontSize
        font.family: _private.fontFamily
    }

    TickLabel {
        objectName: "minimumLabel"
        centreX: root.centre - root.radius
        text: "0"
    }

    TickLabel {
        objectName: "maximumLabel"
        centreX: root.centre + root.radius
        text: Tools.valueToUnitPrefixString(root.maxValue)
    }

    Rectangle {
        id: thresholdBox
        objectName: "thresholdBox"
        x: thresholdLabel.x - 2.5
        y: thresholdLabel.y - 2.5
        width: thresholdLabel.width + 5
        height: thresholdLabel.height + 5
        radius: 2
        color: root.overThreshold ? "#26C485" : Qt.darker("#FFFFFF", 1.5)

        Behavior on color { ColorAnimation { duration: 100 } }
    }

    Text {
        id: thresholdLabel
        objectName: "thresholdLabel"
        x: root.centre - width / 2
        y: root.centre + 1.2 * root.tickFontSize
        text: Tools.valueToUnitPrefixString(root.maxValue * root.thresholdPercentage / 100)
        color: root.overThreshold ? "#FFFFFF" : StyleConfig.textColorDark()
        font.pixelSize: 18
        font.bold: true
        font.family: StyleConfig.fontFamily()

        Behavior on color { ColorAnimation { duration: 100 } }
    }
}
