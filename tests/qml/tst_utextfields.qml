import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"

// The one-line and the multi-line field: placeholder, length limit, input
// methods, scrolling and Tab.
TestCase {
    id: testCase
    name: "TextFields"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: inputComponent
        UTextInput {
            x: 20
            y: 20
            width: 200
            height: 36
            placeholder: "account"
        }
    }

    Component {
        id: editComponent
        UTextEdit {
            x: 20
            y: 80
            width: 200
            height: 60
            tabNavigationItem: nextField
        }
    }

    // Where Tab goes from the text edit.
    UTextInput {
        id: nextField
        x: 300
        y: 20
        width: 200
        height: 36
    }

    function repeated(character, count) {
        return new Array(count + 1).join(character)
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_placeholderDuringComposition() {
        var field = createTemporaryObject(inputComponent, testCase)
        var placeholder = findChild(field, "placeholder")
        field.forceActiveFocus()
        verify(field.inputFocus)
        verify(placeholder.visible)

        testSupport.sendPreedit("ni")
        compare(field.text, "")
        verify(!placeholder.visible)

        testSupport.commitText("你")
        compare(field.text, "你")
        verify(!placeholder.visible)

        field.text = ""
        verify(placeholder.visible)
    }

    // A click anywhere on the field, or focus given to the field, reaches
    // its text input; the border follows.
    function test_focus() {
        var field = createTemporaryObject(inputComponent, testCase, { errorMessage: "wrong" })
        field.showErrorMessage = true
        compare(field.border.color, field.errorColor)
        mouseClick(field, 3, 3)
        verify(field.inputFocus)
        compare(field.border.width, 1)
        compare(field.border.color, field.focusColor)
        nextField.forceActiveFocus()
        verify(!field.inputFocus)
        compare(field.border.color, field.errorColor)
        field.showErrorMessage = false
        compare(field.border.width, 0)
    }

    function test_editCutToMaximumLength_data() {
        return [
            { tag: "typed", way: "type" },
            { tag: "pasted", way: "paste" },
            { tag: "committed by an input method", way: "commit" },
            { tag: "composed past the limit, cut at the commit", way: "compose" }
        ]
    }

    function test_editCutToMaximumLength(data) {
        var edit = createTemporaryObject(editComponent, testCase)
        var inner = findChild(edit, "edit")
        edit.forceActiveFocus()
        verify(edit.inputFocus)
        var text = repeated("a", 100) + repeated("b", 156) + repeated("c", 44)
        var kept = text.substring(0, 256)
        if (data.way === "type") {
            typeText(text)
        } else if (data.way === "paste") {
            testSupport.setClipboardText(text)
            keySequence(StandardKey.Paste)
        } else if (data.way === "commit") {
            testSupport.commitText(text)
        } else {
            typeText(text.substring(0, 250))
            testSupport.sendPreedit("cccccccccc")
            verify(inner.inputMethodComposing)
            compare(edit.text.length, 250)
            testSupport.commitText("cccccccccc")
            kept = text.substring(0, 250) + "cccccc"
        }
        compare(edit.text.length, 256)
        compare(edit.text, kept)
        compare(inner.cursorPosition, 256)
    }

    function test_cursorKeptInView() {
        var edit = createTemporaryObject(editComponent, testCase)
        var inner = findChild(edit, "edit")
        var flick = findChild(edit, "flick")
        edit.forceActiveFocus()
        for (var line = 0; line < 8; ++line) {
            typeText("line" + line)
            keyClick(Qt.Key_Return)
        }
        typeText("end")
        var cursor = inner.cursorRectangle
        verify(flick.contentY > 0)
        verify(cursor.y >= flick.contentY)
        verify(cursor.y + cursor.height <= flick.contentY + flick.height)

        // Back up past the top of the view: 5 pixels stay above the cursor.
        var lastTop = flick.contentY
        for (var up = 0; up < 6; ++up)
            keyClick(Qt.Key_Up)
        cursor = inner.cursorRectangle
        verify(flick.contentY < lastTop)
        compare(flick.contentY, Math.max(0, cursor.y - 5))
        for (up = 0; up < 4; ++up)
            keyClick(Qt.Key_Up)
        compare(flick.contentY, 0)
    }

    function test_tabMovesOn() {
        var edit = createTemporaryObject(editComponent, testCase)
        edit.forceActiveFocus()
        typeText("abc")
        keyClick(Qt.Key_Tab)
        compare(edit.text, "abc")
        verify(!edit.inputFocus)
        verify(nextField.inputFocus)
    }
}
