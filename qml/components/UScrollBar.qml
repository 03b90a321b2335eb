import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A slider that shows which part of a view is visible and reports drags of
// it; its user moves the view and so the slider.
Item {
    id: root

    /// Start of the visible part as a fraction of the whole.
    property real position: 0
    /// The visible fraction of the whole.
    property real pageSize: 1
    property int orientation: Qt.Vertical

    readonly property bool vertical: orientation === Qt.Vertical

    signal drag(real orgX, real orgY, real dX, real dY, real offsetX, real offsetY)

    // The distance from the press point along one axis, held so that the
    // slider stays inside the bar.
    function clampedDistance(org, current, offset, sliderLength, barLength) {
        var distance = current - org
        var start = org + distance - offset
        if (start <= 0)
            return offset - org
        if (start + sliderLength - 1 >= barLength)
            return barLength - org - (sliderLength - offset)
        return distance
    }

    Rectangle {
        id: slider
        objectName: "slider"
        x: root.vertical ? 1 : root.position * root.width + 1
        y: root.vertical ? root.position * root.height + 1 : 1
        width: root.vertical ? root.width : root.pageSize * root.width
        height: root.vertical ? root.pageSize * root.height : root.height
        radius: (root.vertical ? width : height) / 2
        color: Qt.darker(StyleConfig.backgroundColorDark(), 0.5)
    }

    MouseArea {
        id: mouseArea

        property real orgX
        property real orgY
        property real offsetX
        property real offsetY

        anchors.fill: parent
        onPressed: {
            if (!slider.contains(mapToItem(slider, mouse.x, mouse.y))) {
                mouse.accepted = false
                return
            }
            orgX = mouse.x
            orgY = mouse.y
            offsetX = mouse.x - slider.x
            offsetY = mouse.y - slider.y
        }
        onPositionChanged: {
            var dX = root.clampedDistance(orgX, mouse.x, offsetX, slider.width, root.width)
            var dY = root.clampedDistance(orgY, mouse.y, offsetY, slider.height, root.height)
            root.drag(orgX, orgY, dX, dY, offsetX, offsetY)
        }
    }
}
