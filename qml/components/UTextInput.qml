import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A one-line field with a placeholder and an error text beside it.
Rectangle {
    id: root

    property alias font: input.font
    /// The inner text input has the key focus.
    readonly property alias inputFocus: input.activeFocus
    property alias text: input.text
    property string errorMessage
    property color textColor: StyleConfig.textColorDark()
    property string placeholder
    property color placeholderColor: "#919191"
    property alias maximumLength: input.maximumLength
    property bool showErrorMessage: false
    property color errorColor: StyleConfig.googleRed()
    property color focusColor: StyleConfig.mainColor()

    color: StyleConfig.backgroundColorLight()
    border.width: 0
    // Focus given to the field goes on to its text input.
    onActiveFocusChanged: {
        if (activeFocus)
            input.forceActiveFocus()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: input.forceActiveFocus()
    }

    TextInput {
        id: input
        objectName: "input"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        font.pointSize: 12
        font.bold: true
        font.family: StyleConfig.fontFamily()
        color: root.textColor
        selectByMouse: true
        selectionColor: root.focusColor
    }

    // A composition in progress is not in the text yet, yet it is shown.
    Text {
        objectName: "placeholder"
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.placeholder
        font: input.font
        color: root.placeholderColor
        visible: input.text === "" && !input.inputMethodComposing
    }

    Text {
        objectName: "errorText"
        anchors.left: parent.right
        anchors.leftMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        text: root.errorMessage
        font: input.font
        color: root.errorColor
        visible: root.showErrorMessage
    }

    states: [
        State {
            name: "focused"
            when: input.activeFocus
            PropertyChanges { target: root; border.width: 1; border.color: root.focusColor }
        },
        State {
            name: "error"
            when: root.showErrorMessage
            PropertyChanges { target: root; border.width: 1; border.color: root.errorColor }
        }
    ]
}
