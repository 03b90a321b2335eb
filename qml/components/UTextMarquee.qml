import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A line of text that scrolls to the left, followed by a copy of itself,
// while the box is too narrow for it; a text that fits stands still at the
// left edge.
Item {
    id: root

    property color textColor: StyleConfig.textColorDark()
    property font font: Qt.font({ family: StyleConfig.fontFamily(), pointSize: 12 })
    property string text: qsTr("Unknown CPU")
    property bool bold: false
    /// Pixels per second.
    property int moveSpeed: 70
    property int padding: 10
    /// Room between the text and its copy.
    property int textGap: 5 * padding

    /// True while the text scrolls.
    readonly property bool moving: mover.running

    // One step to the left; the one of the two whose end has come into the
    // box takes the other right behind it.
    function step() {
        label.x -= 1
        copy.x -= 1
        if (endInside(label))
            copy.x = label.x + label.width + textGap
        else if (endInside(copy))
            label.x = copy.x + copy.width + textGap
    }

    // The font with the text's weight.
    function shownFont() {
        var shown = { family: font.family, italic: font.italic, bold: bold }
        if (font.pixelSize > 0)
            shown.pixelSize = font.pixelSize
        else
            shown.pointSize = font.pointSize
        return Qt.font(shown)
    }

    function endInside(text) {
        var end = text.x + text.width
        return end >= 0 && end <= width
    }

    function rest() {
        label.x = 0
        copy.x = label.width + textGap
    }

    implicitHeight: label.height + padding
    clip: true

    onTextGapChanged: {
        if (!moving)
            rest()
    }

    Text {
        id: label
        objectName: "label"
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.textColor
        font: root.shownFont()
        onWidthChanged: {
            if (!root.moving)
                root.rest()
        }
    }

    Text {
        id: copy
        objectName: "copy"
        anchors.verticalCenter: parent.verticalCenter
        x: label.width + root.textGap
        visible: root.moving
        text: root.text
        color: root.textColor
        font: label.font
    }

    Timer {
        id: mover
        objectName: "mover"
        interval: 1000 / root.moveSpeed
        repeat: true
        triggeredOnStart: true
        // Hidden, every step would still cost the window a frame.
        running: root.visible && root.width < label.width + 2 * root.padding
        onTriggered: root.step()
        onRunningChanged: {
            if (!running)
                root.rest()
        }
    }
}
