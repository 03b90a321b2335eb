import QtQuick 2.15
import Canvas 1.0 as C

// Two canvases and named script functions that count their calls; scripts
// know a timer only by its function, so the functions are kept by name.
Item {
    width: 10
    height: 10

    property var handlers: ({})
    property var counts: ({})

    C.Canvas { id: a; objectName: "a" }
    C.Canvas { id: b; objectName: "b" }

    function canvasNamed(name) { return name === "a" ? a : b }

    function handler(name) {
        if (!handlers[name])
            handlers[name] = function() { counts[name] = (counts[name] || 0) + 1 }
        return handlers[name]
    }

    function calls(name) { return counts[name] || 0 }

    function setTimeoutOn(canvas, name, ms) { canvasNamed(canvas).setTimeout(handler(name), ms) }
    function setIntervalOn(canvas, name, ms) { canvasNamed(canvas).setInterval(handler(name), ms) }
    function clearTimeoutOn(canvas, name) { canvasNamed(canvas).clearTimeout(handler(name)) }
    function clearIntervalOn(canvas, name) { canvasNamed(canvas).clearInterval(handler(name)) }

    function setTimeoutWithValue(kind) {
        var value = kind === "number" ? 42 : kind === "string" ? "counts.x = 1" : undefined
        a.setTimeout(value, 0)
        a.setInterval(value, 0)
        a.clearTimeout(value)
    }
}
