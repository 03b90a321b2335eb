import QtQuick 2.15
import Canvas 1.0 as C

// A canvas that draws only when asked to, over a white background.
Rectangle {
    width: 200
    height: 200
    color: "#ffffff"

    C.Canvas {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent

        property int paints: 0
        property int inits: 0
        property bool drawInPaint: false
        property int repaintsWanted: 0

        onInit: inits++
        onPaint: {
            paints++
            if (drawInPaint)
                getContext("2d").fillRect(0, 0, 10, 10)
            if (repaintsWanted > 0) {
                repaintsWanted--
                requestPaint()
            }
        }

        function drawMany() {
            var ctx = getContext("2d")
            for (var i = 0; i < 50; ++i)
                ctx.fillRect(i, i, 5, 5)
        }
    }

    C.Canvas {
        objectName: "sized"
        width: 300
        height: 300
        canvasWidth: 64
        canvasHeight: 32
        visible: false
    }

    C.Canvas {
        objectName: "free"
        visible: false
    }
}
