import QtQuick 2.15

// What both benchmarks show: a gauge (dial and needle) and a 60-point line
// chart. The canvases come from the file that uses it.
Rectangle {
    id: figures
    width: 300
    height: 360
    color: "#ffffff"

    property real value: 0
    property var values: []
    readonly property int capacity: 60
    readonly property real radius: width / 2 - 15 / 2 - 30

    function push(v) {
        var list = values
        if (list.length >= capacity)
            list.shift()
        list.push(v)
        values = list
    }
}
