import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A flat button with an optional icon beside its text. Its size follows its
// content unless the user sets one.
Rectangle {
    id: root

    property bool bold: false
    property int fontPixelSize: 23
    property string text: qsTr("Button")
    property url iconSource: ""
    property alias iconWidth: icon.width
    property alias iconHeight: icon.height
    /// Set while the pointer is over the button; losing focus clears it.
    property bool hovered: false
    readonly property alias pressed: mouseArea.pressed
    /// Shows its hover look: under the pointer or with the keyboard focus.
    /// Keys give the focus to the button itself, a click to its area.
    readonly property bool highlighted: hovered || activeFocus || mouseArea.activeFocus
    /// False: the button still shows its hover look but takes no clicks.
    property bool acceptedClicked: true
    property real padding: 10
    property color textColor: StyleConfig.textColorDark()
    property color textHoverColor: StyleConfig.textColorLight()
    property color hoverColor: StyleConfig.mainColor()

    signal clicked()

    implicitWidth: content.width + 2 * (padding + border.width)
    implicitHeight: content.height + 2 * (padding + border.width)
    radius: 3
    color: StyleConfig.backgroundColorLight()

    Behavior on color { ColorAnimation { duration: 100 } }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 20

        Image {
            id: icon
            objectName: "icon"
            anchors.verticalCenter: parent.verticalCenter
            source: root.iconSource
            visible: String(root.iconSource) !== ""
            smooth: true
        }

        Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            visible: root.text !== ""
            font.pixelSize: root.fontPixelSize
            font.bold: root.bold
            font.family: StyleConfig.fontFamily()
            color: root.textColor

            Behavior on color { ColorAnimation { duration: 100 } }
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: root.acceptedClicked ? Qt.LeftButton : Qt.NoButton
        onEntered: root.hovered = true
        onExited: root.hovered = false
        onActiveFocusChanged: {
            if (!activeFocus)
                root.hovered = false
        }
        onClicked: {
            forceActiveFocus()
            root.clicked()
        }
    }

    states: [
        State {
            name: "pressed"
            when: mouseArea.pressed && root.hovered
            PropertyChanges { target: root; color: Qt.darker(root.hoverColor, 1.2) }
            PropertyChanges { target: label; color: root.textHoverColor }
            PropertyChanges { target: content; anchors.verticalCenterOffset: 1 }
        },
        State {
            name: "hovered"
            when: root.highlighted
            PropertyChanges { target: root; color: root.hoverColor }
            PropertyChanges { target: label; color: root.textHoverColor }
        }
    ]
}
