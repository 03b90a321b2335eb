import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A multi-line plain-text field that scrolls to keep its cursor in view and
// keeps at most maximumLength characters; its error text stands beside it.
Rectangle {
    id: root

    property alias font: edit.font
    /// The inner text edit has the key focus.
    readonly property alias inputFocus: edit.activeFocus
    property alias text: edit.text
    property string errorMessage
    property color textColor: StyleConfig.textColorDark()
    property int maximumLength: 256
    property bool showErrorMessage: false
    property color errorColor: StyleConfig.googleRed()
    property color focusColor: StyleConfig.mainColor()
    /// Where Tab moves the focus; a text edit would insert a tab character.
    property Item tabNavigationItem: null

    // The part of the text past the limit goes, and the cursor to the end.
    // A composition is not in the text until it is committed.
    function cutToMaximumLength() {
        if (edit.inputMethodComposing || edit.length <= maximumLength)
            return
        edit.remove(maximumLength, edit.length)
        edit.cursorPosition = edit.length
    }

    // Scrolls so that the cursor is inside the view, with 5 pixels above it
    // when scrolling up.
    function ensureCursorVisible(cursor) {
        if (cursor.y < flick.contentY)
            flick.contentY = Math.max(0, cursor.y - 5)
        else if (cursor.y + cursor.height > flick.contentY + flick.height)
            flick.contentY = cursor.y + cursor.height - flick.height
    }

    width: 100
    height: 50
    color: StyleConfig.backgroundColorLight()
    border.width: 0
    onActiveFocusChanged: {
        if (activeFocus)
            edit.forceActiveFocus()
    }
    onMaximumLengthChanged: cutToMaximumLength()

    MouseArea {
        anchors.fill: parent
        onClicked: edit.forceActiveFocus()
    }

    Flickable {
        id: flick
        objectName: "flick"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 1
        clip: true
        contentWidth: width
        contentHeight: edit.height
        maximumFlickVelocity: 1500
        boundsBehavior: Flickable.StopAtBounds

        TextEdit {
            id: edit
            objectName: "edit"
            width: flick.width
            // At least as high as the view, so a click anywhere in it
            // places the cursor.
            height: Math.max(implicitHeight, flick.height)
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.pointSize: 12
            font.bold: true
            font.family: StyleConfig.fontFamily()
            color: root.textColor
            selectionColor: root.focusColor
            onTextChanged: root.cutToMaximumLength()
            onInputMethodComposingChanged: root.cutToMaximumLength()
            onCursorRectangleChanged: root.ensureCursorVisible(cursorRectangle)
            Keys.onTabPressed: {
                if (root.tabNavigationItem)
                    root.tabNavigationItem.forceActiveFocus()
                event.accepted = true
            }
        }
    }

    Text {
        objectName: "errorText"
        anchors.left: parent.right
        anchors.leftMargin: 15
        anchors.top: parent.top
        text: root.errorMessage
        font: edit.font
        color: root.errorColor
        visible: root.showErrorMessage
    }

    states: [
        State {
            name: "focused"
            when: edit.activeFocus
            PropertyChanges { target: root; border.width: 1; border.color: root.focusColor }
        },
        State {
            name: "error"
            when: root.showErrorMessage
            PropertyChanges { target: root; border.width: 1; border.color: root.errorColor }
        }
    ]
}
