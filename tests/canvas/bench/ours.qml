import QtQuick 2.15
import Canvas 1.0 as C
import "benchdraw.js" as Draw

Figures {
    id: root

    C.Canvas {
        id: dial
        width: 300
        height: 190
        onPaint: Draw.drawDial(getContext("2d"), false, "bold 14px DejaVu Sans", width, height,
                               root.value, 100, 75, 15, 30, 14)
    }

    C.Canvas {
        x: 150 - 7.5
        y: 150 - 7.5
        width: root.radius + 15
        height: 15
        transform: Rotation { origin.x: 7.5; origin.y: 7.5; angle: 180 * Math.min(root.value, 100) / 100 - 180 }
        onPaint: Draw.drawNeedle(getContext("2d"), false, width, 15)
    }

    C.Canvas {
        id: chart
        y: 200
        width: 300
        height: 150
        onPaint: Draw.drawChart(getContext("2d"), width, height, root.values, root.capacity, 100)
    }

    onValueChanged: dial.requestPaint()
    onValuesChanged: chart.requestPaint()
}
