import QtQuick 2.15
import "benchdraw.js" as Draw

Figures {
    id: root

    // Our canvas takes font sizes as points; the built-in one as pixels.
    readonly property string font: "bold " + Math.round(14 * pointToPixel) + "px 'DejaVu Sans'"

    Canvas {
        id: dial
        width: 300
        height: 190
        renderStrategy: Canvas.Immediate
        renderTarget: Canvas.Image
        onPaint: Draw.drawDial(getContext("2d"), true, root.font, width, height, root.value, 100, 75, 15, 30, 14)
    }

    Canvas {
        x: 150 - 7.5
        y: 150 - 7.5
        width: root.radius + 15
        height: 15
        renderStrategy: Canvas.Immediate
        renderTarget: Canvas.Image
        transform: Rotation { origin.x: 7.5; origin.y: 7.5; angle: 180 * Math.min(root.value, 100) / 100 - 180 }
        onPaint: Draw.drawNeedle(getContext("2d"), true, width, 15)
    }

    Canvas {
        id: chart
        y: 200
        width: 300
        height: 150
        renderStrategy: Canvas.Immediate
        renderTarget: Canvas.Image
        onPaint: Draw.drawChart(getContext("2d"), width, height, root.values, root.capacity, 100)
    }

    onValueChanged: dial.requestPaint()
    onValuesChanged: chart.requestPaint()
}
