import QtQuick 2.15
import Canvas 1.0 as C

// A 100 x 50 drawing on a 200 x 200 item: blue, with a red stripe on the
// left and a green band along the top.
Rectangle {
    width: 200
    height: 200
    color: "#ffffff"

    C.Canvas {
        objectName: "canvas"
        anchors.fill: parent
        canvasWidth: 100
        canvasHeight: 50
        onPaint: {
            var ctx = getContext("2d")
            ctx.fillStyle = "#0000ff"
            ctx.fillRect(0, 0, 100, 50)
            ctx.fillStyle = "#ff0000"
            ctx.fillRect(0, 0, 25, 50)
            ctx.fillStyle = "#00ff00"
            ctx.fillRect(0, 0, 100, 10)
        }
    }
}
