import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

SpyTestCase {
    id: testCase
    name: "UButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        UButton { x: 50; y: 50 }
    }

    // Takes the focus away from a button.
    Item {
        id: elsewhere
        x: 300
        y: 250
        width: 10
        height: 10
    }

    function colourIs(item, colour) {
        return String(item.color) === String(Qt.darker(colour, 1.0))
    }

    function init() {
        mouseMove(testCase, 390, 290)
    }

    function test_noClickWithoutAcceptedClicked() {
        var button = createTemporaryObject(buttonComponent, testCase, { acceptedClicked: false })
        var clicks = spy(button, "clicked")
        mouseMove(button, 5, 5)
        verify(button.hovered)
        tryVerify(function () { return colourIs(button, button.hoverColor) })
        mouseClick(button, 5, 5)
        compare(clicks.count, 0)
    }

    function test_click() {
        var button = createTemporaryObject(buttonComponent, testCase)
        var clicks = spy(button, "clicked")
        mouseClick(button, 5, 5)
        compare(clicks.count, 1)
        mouseClick(button, button.width / 2, button.height / 2, Qt.RightButton)
        compare(clicks.count, 1)
    }

    function test_pressedWhileHovered() {
        var button = createTemporaryObject(buttonComponent, testCase, { iconSource: "qrc:/source/image/loading.gif" })
        var label = findChild(button, "label")
        var icon = findChild(button, "icon")
        var labelY = label.mapToItem(button, 0, 0).y
        var iconY = icon.mapToItem(button, 0, 0).y

        mouseMove(button, 5, 5)
        mousePress(button, 5, 5)
        verify(button.pressed)
        tryVerify(function () { return colourIs(button, Qt.darker(button.hoverColor, 1.2)) })
        tryVerify(function () { return colourIs(label, button.textHoverColor) })
        compare(label.mapToItem(button, 0, 0).y, labelY + 1)
        compare(icon.mapToItem(button, 0, 0).y, iconY + 1)

        mouseRelease(button, 5, 5)
        tryVerify(function () { return colourIs(button, button.hoverColor) })
        compare(label.mapToItem(button, 0, 0).y, labelY)
    }

    function test_focusLookStaysAfterClick() {
        var button = createTemporaryObject(buttonComponent, testCase, { color: "#123456" })
        var label = findChild(button, "label")
        mouseMove(button, 5, 5)
        mouseClick(button, 5, 5)
        mouseMove(testCase, 390, 290)
        verify(!button.hovered)
        tryVerify(function () { return colourIs(button, button.hoverColor) })
        tryVerify(function () { return colourIs(label, button.textHoverColor) })
        // And it stays so.
        wait(150)
        verify(colourIs(button, button.hoverColor))
        verify(colourIs(label, button.textHoverColor))

        elsewhere.forceActiveFocus()
        tryVerify(function () { return colourIs(button, "#123456") })
        tryVerify(function () { return colourIs(label, button.textColor) })
    }

    function test_losingFocusClearsHovered() {
        var button = createTemporaryObject(buttonComponent, testCase)
        mouseMove(button, 5, 5)
        mouseClick(button, 5, 5)
        verify(button.hovered)
        elsewhere.forceActiveFocus()
        verify(!button.hovered)
    }

    function test_size_data() {
        return [
            { tag: "text", properties: {} },
            { tag: "padding and border", properties: { padding: 5, "border.width": 2 } },
            { tag: "icon and text", properties: { iconSource: "qrc:/source/image/loading.gif" } },
            { tag: "icon alone", properties: { iconSource: "qrc:/source/image/loading.gif", text: "" } },
            { tag: "nothing", properties: { text: "" } }
        ]
    }

    function test_size(data) {
        var button = createTemporaryObject(buttonComponent, testCase, data.properties)
        var content = findChild(button, "label").parent
        var frame = 2 * (button.padding + button.border.width)
        compare(button.width, content.width + frame)
        compare(button.height, content.height + frame)
    }

    function test_sizeSetByTheUserWins() {
        var button = createTemporaryObject(buttonComponent, testCase, { width: 276, height: 96 })
        compare(button.width, 276)
        compare(button.height, 96)
        button.text = "A much longer text than before"
        compare(button.width, 276)
    }

    function test_emptyPartsHidden_data() {
        return [
            { tag: "text only", icon: "", text: "Go", iconShown: false, textShown: true },
            { tag: "icon only", icon: "qrc:/source/image/loading.gif", text: "", iconShown: true, textShown: false },
            { tag: "both", icon: "qrc:/source/image/loading.gif", text: "Go", iconShown: true, textShown: true }
        ]
    }

    function test_emptyPartsHidden(data) {
        var button = createTemporaryObject(buttonComponent, testCase, { iconSource: data.icon, text: data.text })
        var icon = findChild(button, "icon")
        var label = findChild(button, "label")
        compare(icon.visible, data.iconShown)
        compare(label.visible, data.textShown)
        var content = label.parent
        var expected = (data.iconShown ? icon.width : 0) + (data.textShown ? label.width : 0)
                + (data.iconShown && data.textShown ? content.spacing : 0)
        compare(content.width, expected)
    }
}
