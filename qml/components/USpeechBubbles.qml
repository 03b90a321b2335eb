import QtQuick 2.15
import Canvas 1.0 as C

// A rounded box with a pointer on one of its edges. Children placed inside it
// appear on the bubble.
Item {
    id: root

    property color color: "#FFFFFF"
    property real radius: 5
    property color borderColor: "#808080"
    property real borderWidth: 1
    property real triangleSize: 20
    /// "top", "right", "bottom" or "left".
    property string trianglePosition: "top"
    default property alias content: content.data

    // Where the pointer stands and how it is turned, by the edge it is on.
    function pointerPlacement() {
        var w = width
        var h = height
        var s = triangleSize
        var placements = {
            "top": { x: (w - s) / 2, y: -(s - 1), rotation: 0 },
            "right": { x: w - 1, y: (h - s) / 2, rotation: 90 },
            "bottom": { x: (w - s) / 2, y: h - 1, rotation: 180 },
            "left": { x: -(s - 1), y: (h - s) / 2, rotation: 270 }
        }
        return placements[trianglePosition] || placements["top"]
    }

    width: 200
    height: 100

    onColorChanged: pointer.requestPaint()
    onBorderColorChanged: pointer.requestPaint()
    onBorderWidthChanged: pointer.requestPaint()
    onTriangleSizeChanged: pointer.requestPaint()

    BorderImage {
        objectName: "shadow"
        anchors.fill: body
        anchors.leftMargin: -6
        anchors.topMargin: -3
        anchors.rightMargin: -7
        anchors.bottomMargin: -7
        source: "qrc:/source/image/shadow.png"
        border { left: 10; top: 10; right: 10; bottom: 10 }
        smooth: true
        visible: root.opacity > 0.9
    }

    Rectangle {
        id: body
        anchors.fill: parent
        color: root.color
        border.color: root.borderColor
        border.width: root.borderWidth
        radius: root.radius
    }

    // Only the slanted sides are stroked; the filled base covers the body's
    // border where the two meet.
    C.Canvas {
        id: pointer
        objectName: "pointer"

        readonly property var placement: root.pointerPlacement()

        x: placement.x
        y: placement.y
        width: root.triangleSize
        height: root.triangleSize
        rotation: placement.rotation
        onPaint: {
            var side = root.triangleSize
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            context.save()
            context.beginPath()
            context.moveTo(0, side)
            context.lineTo(side / 2, 0)
            context.lineTo(side, side)
            context.lineWidth = root.borderWidth * 1.5
            context.strokeStyle = root.borderColor
            context.stroke()
            context.closePath()
            context.fillStyle = root.color
            context.fill()
            context.restore()
        }
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
