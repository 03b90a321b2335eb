.pragma library

// The diagnosis page's speed gauge and a line chart, drawn the same way on
// either canvas. Our canvas measures angles counter-clockwise on screen, the
// built-in one clockwise, and its arcs start subpaths of their own; "builtIn"
// makes the built-in canvas draw the same picture.

function arc(ctx, builtIn, cx, cy, r, fromDeg, toDeg, anticlockwise) {
    var a = fromDeg * Math.PI / 180
    var b = toDeg * Math.PI / 180
    if (builtIn) {
        ctx.moveTo(cx + r * Math.cos(a), cy - r * Math.sin(a))
        ctx.arc(cx, cy, r, -a, -b, anticlockwise)
    } else {
        ctx.arc(cx, cy, r, a, b, anticlockwise)
    }
}

function unitText(value) {
    var prefixes = ["", "K", "M", "G", "T"]
    var i = 0
    while (value >= 1000 && i < prefixes.length - 1) {
        value /= 1000
        ++i
    }
    return (Math.round(value * 100) / 100) + prefixes[i]
}

function drawDial(ctx, builtIn, font, w, h, value, maxValue, thresholdPercentage, arcWidth, margin, tickFontSize) {
    var cx = w / 2
    var cy = w / 2
    var r = w / 2 - arcWidth / 2 - margin
    var v = 180 - 180 * Math.min(value, maxValue) / maxValue
    var t = 180 - 1.8 * thresholdPercentage

    ctx.clearRect(0, 0, w, h)
    ctx.lineWidth = arcWidth

    ctx.strokeStyle = "#333333"
    ctx.beginPath()
    if (v + 3 < 180)
        arc(ctx, builtIn, cx, cy, r, 180, v + 3, false)
    if (v - 3 > t)
        arc(ctx, builtIn, cx, cy, r, t, v - 3, true)
    ctx.stroke()

    ctx.strokeStyle = "#52DDA4"
    ctx.beginPath()
    if (v + 3 < t)
        arc(ctx, builtIn, cx, cy, r, t, v + 3, false)
    var e = Math.min(v - 3 + 0.4, t)
    if (e > 0)
        arc(ctx, builtIn, cx, cy, r, 0, e, true)
    ctx.stroke()

    ctx.font = font
    ctx.textAlign = "center"
    ctx.fillStyle = "#A2A3A7"
    ctx.fillText("0", cx - r, cy + 1.35 * tickFontSize)
    ctx.fillText(unitText(maxValue), cx + r, cy + 1.35 * tickFontSize)
}

function drawNeedle(ctx, builtIn, length, arcWidth) {
    ctx.clearRect(0, 0, length, 15)
    ctx.strokeStyle = "#F0F0F0"
    ctx.lineWidth = 4
    ctx.lineCap = "round"
    ctx.beginPath()
    arc(ctx, builtIn, 7.5, 7.5, 5.5, 0, 360, false)
    ctx.stroke()
    ctx.beginPath()
    ctx.moveTo(15, 7.5)
    ctx.lineTo(length - arcWidth / 2, 7.5)
    ctx.stroke()
}

function drawChart(ctx, w, h, values, maxDisplayTime, maxValue) {
    ctx.clearRect(0, 0, w, h)
    if (values.length === 0)
        return
    var xStep = w / (maxDisplayTime - 1)
    var yStep = h / maxValue
    ctx.beginPath()
    ctx.moveTo(0, h - yStep * values[0])
    for (var i = 1; i < values.length; ++i)
        ctx.lineTo(xStep * i, h - yStep * values[i])
    ctx.lineWidth = 1.5
    ctx.globalAlpha = 1
    ctx.strokeStyle = "#01B286"
    ctx.lineCap = "round"
    ctx.stroke()
    ctx.lineTo(xStep * (values.length - 1), h)
    ctx.lineTo(0, h)
    ctx.closePath()
    ctx.globalAlpha = 0.3
    ctx.fillStyle = "#01B286"
    ctx.fill()
}
