import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

// The game buttons of a repair order: keys, choosing, maintenance marks,
// the note and the bubbles.
SpyTestCase {
    id: testCase
    name: "UGameItemsSelector"
    width: 800
    height: 500
    visible: true
    when: windowShown

    property var selector

    Component {
        id: selectorComponent
        UGameItemsSelector {
            x: 20
            y: 200
            titleText: "Game Type"
        }
    }

    // Takes the focus and the pointer away from the selector.
    Item {
        id: elsewhere
        x: 700
        y: 450
        width: 10
        height: 10
    }

    function button(categoryId) {
        return findChild(selector, "gameButton" + categoryId)
    }

    function focusedGame() {
        for (var i = 0; i < selector.gameButtons.length; ++i) {
            if (selector.gameButtons[i].activeFocus)
                return selector.gameButtons[i].categoryId
        }
        return -1
    }

    function init() {
        selector = createTemporaryObject(selectorComponent, testCase)
        mouseMove(testCase, 790, 490)
    }

    function test_layout() {
        compare(selector.width, 380)
        var expectedRows = [[1, 4, 30], [3, 19, 22, 24, 27], [28], [5, 23, 29, 31], [12, 99]]
        var title = findChild(selector, "title")
        for (var row = 0; row < expectedRows.length; ++row) {
            for (var column = 0; column < expectedRows[row].length; ++column) {
                var place = button(expectedRows[row][column]).mapToItem(selector, 0, 0)
                compare(place.x, column * 95, "game " + expectedRows[row][column])
                compare(place.y, title.height + 10 + row * (34 + 7), "game " + expectedRows[row][column])
            }
        }
        compare(selector.gameButtons.length, 15)
        compare(button(99).text, "Other")
        compare(selector.height, title.height + 10 + 5 * 34 + 4 * 7)
    }

    // From each game, Tab, Left, Right, Up and Down reach the game the
    // table names, or the focus stays ("-": the key is left to the editor).
    function test_keys_data() {
        var table = {
            1: [4, 30, 4, 12, 3],
            4: [30, 1, 30, 99, 19],
            30: [3, 4, 1, 29, 22],
            3: [19, 27, 19, 1, 28],
            19: [22, 3, 22, 4, 23],
            22: [24, 19, 24, 30, 29],
            24: [27, 22, 27, 31, 31],
            27: [28, 24, 3, "-", "-"],
            28: [5, "-", "-", 3, 5],
            5: [23, 31, 23, 28, 12],
            23: [29, 5, 29, 19, 99],
            29: [31, 23, 31, 22, 30],
            31: [12, 29, 5, 24, 24],
            12: [99, 99, 99, 5, 1],
            99: ["-", 12, 12, 23, 4]
        }
        var keys = [["Tab", Qt.Key_Tab], ["Left", Qt.Key_Left], ["Right", Qt.Key_Right],
                    ["Up", Qt.Key_Up], ["Down", Qt.Key_Down]]
        var rows = []
        for (var from in table) {
            for (var k = 0; k < keys.length; ++k) {
                var target = table[from][k]
                rows.push({ tag: from + " " + keys[k][0], from: Number(from), key: keys[k][1],
                            to: target === "-" ? Number(from) : target })
            }
        }
        return rows
    }

    function test_keys(data) {
        button(data.from).forceActiveFocus()
        keyClick(data.key)
        compare(focusedGame(), data.to)
    }

    // Focus given to the selector goes to its first game, also after keys
    // moved it on inside.
    function test_focusGoesToFirstGame() {
        selector.forceActiveFocus()
        compare(focusedGame(), 1)
        keyClick(Qt.Key_Down)
        compare(focusedGame(), 3)
        elsewhere.forceActiveFocus()
        compare(focusedGame(), -1)
        selector.forceActiveFocus()
        compare(focusedGame(), 1)
    }

    function test_choose_data() {
        return [
            { tag: "click", way: "click" },
            { tag: "Return", way: Qt.Key_Return },
            { tag: "Enter", way: Qt.Key_Enter }
        ]
    }

    function test_choose(data) {
        selector.categorySelectedCheck()
        var errorText = findChild(selector, "errorText")
        verify(errorText.visible)
        compare(errorText.text, "* Please select a game category.")

        var game = button(22)
        if (data.way === "click") {
            mouseClick(game)
        } else {
            game.forceActiveFocus()
            keyClick(data.way)
        }
        compare(selector.category, 22)
        verify(!selector.errorSelected)
        verify(!errorText.visible)
        verify(game.chosen)
        tryCompare(game, "color", "#727272")
        compare(String(game.textColor), "#ffffff")

        // A game under maintenance is not chosen, by any way.
        selector.setGameMaintenanceState(5, "06/01(Mon) 10:00", "12:00")
        var closed = button(5)
        if (data.way === "click") {
            mouseClick(closed)
        } else {
            closed.forceActiveFocus()
            keyClick(data.way)
        }
        compare(selector.category, 22)
        tryCompare(closed, "color", "#cccccc")
        compare(String(closed.textColor), "#ffffff")

        selector.resetCategory()
        compare(selector.category, -1)
        verify(!errorText.visible)
    }

    function test_chosenGameUnderMaintenance() {
        mouseClick(button(12))
        compare(selector.category, 12)
        verify(!selector.errorSelected)
        selector.setGameMaintenanceState(12, "06/01(Mon) 10:00", "12:00")
        verify(selector.errorSelected)
        selector.categorySelectedCheck()
        verify(findChild(selector, "errorText").visible)
        selector.clearGameMaintenanceState()
        verify(!selector.errorSelected)
    }

    function test_maintenanceMarks_data() {
        return [
            { tag: "one game", games: [5], note: "Moonlit Realm in maintenance.", detail: false },
            { tag: "three games", games: [5, 12, 99], note: "There are 3 items in maintenance.", detail: true },
            { tag: "an id without a button", games: [5, 2], note: "Moonlit Realm in maintenance.", detail: false },
            { tag: "two games and an unknown id", games: [2, 3, 27],
              note: "There are 2 items in maintenance.", detail: true }
        ]
    }

    function test_maintenanceMarks(data) {
        var note = findChild(selector, "maintenanceNote")
        var detailButton = findChild(selector, "detailButton")
        var detailList = findChild(selector, "detailList")
        var title = findChild(selector, "title")
        var plainHeight = selector.height
        verify(!note.visible)

        for (var i = 0; i < data.games.length; ++i)
            selector.setGameMaintenanceState(data.games[i], "06/0" + (i + 1) + "(Mon) 10:00", "12:00")
        var marked = data.games.filter(function (id) { return button(id) !== null })
        compare(selector.maintenanceButtons.length, marked.length)
        verify(note.visible)
        compare(note.text, data.note)
        compare(note.y, plainHeight + 16)
        compare(selector.height, plainHeight + 16 + note.height)
        compare(detailButton.visible, data.detail)
        compare(detailList.count, marked.length)
        for (i = 0; i < marked.length; ++i) {
            compare(button(marked[i]).maintenance, true)
            verify(String(button(marked[i]).startTime).indexOf("10:00") > 0)
        }
        if (data.detail) {
            var rowsHeight = detailList.count * Math.ceil(fontMetrics.height) + (detailList.count - 1) * 10
            compare(detailList.height, rowsHeight)
            tryVerify(function () { return detailList.width > 0 })
        }

        selector.clearGameMaintenanceState()
        for (i = 0; i < selector.gameButtons.length; ++i) {
            verify(!selector.gameButtons[i].maintenance)
            compare(selector.gameButtons[i].startTime, "00/00 00:00:00")
            compare(selector.gameButtons[i].endTime, "00/00 00:00:00")
        }
        compare(selector.maintenanceButtons.length, 0)
        compare(detailList.count, 0)
        verify(!note.visible)
        verify(!detailButton.visible)
        compare(selector.height, plainHeight)
    }

    FontMetrics {
        id: fontMetrics
        font.pixelSize: 14
        font.bold: true
    }

    // Near the window's left edge the bubble keeps inside the window.
    function test_detailBubbleInsideWindow() {
        selector.x = 0
        selector.setGameMaintenanceState(22, "06/01(Mon) 23:00", "06/02(Tue) 01:00")
        selector.setGameMaintenanceState(23, "06/01(Mon) 23:00", "06/02(Tue) 01:00")
        var detailButton = findChild(selector, "detailButton")
        var detailBubble = findChild(selector, "detailBubble")
        // A note narrower than half the list.
        findChild(selector, "maintenanceNote").text = "2"
        // The list measures its rows once they are all in.
        tryVerify(function () { return findChild(selector, "detailList").width > 0 })
        mouseMove(detailButton, 5, 5)
        tryCompare(detailBubble, "opacity", 1)
        verify(detailButton.x + detailButton.width / 2 < detailBubble.width / 2)
        compare(detailBubble.mapToItem(null, 0, 0).x, 5)
        compare(detailBubble.y + detailBubble.height + 13, detailButton.y)
    }

    function test_detailList() {
        selector.setGameMaintenanceState(1, "06/01(Mon) 10:00", "12:00")
        selector.setGameMaintenanceState(28, "06/01(Mon) 23:00", "06/02(Tue) 01:00")
        selector.setGameMaintenanceState(99, "06/03(Wed) 08:00", "09:30")
        var detailList = findChild(selector, "detailList")
        var expected = [["Ember Saga", "06/01(Mon) 10:00 - 12:00"],
                        ["Ashfall Blades", "06/01(Mon) 23:00 - 06/02(Tue) 01:00"],
                        ["Other", "06/03(Wed) 08:00 - 09:30"]]
        compare(detailList.count, 3)
        for (var i = 0; i < expected.length; ++i) {
            var row = detailList.model.get(i)
            compare(row.gameItem, expected[i][0])
            compare(row.maintenanceTime, expected[i][1])
        }
        // The widest row sets the list's width.
        var widest = 0
        for (i = 0; i < expected.length; ++i) {
            widest = Math.max(widest, Math.ceil(fontMetrics.advanceWidth(expected[i][0]))
                              + Math.ceil(fontMetrics.advanceWidth("maintenance"))
                              + Math.ceil(fontMetrics.advanceWidth("estimated time"))
                              + Math.ceil(fontMetrics.advanceWidth(expected[i][1])) + 30)
        }
        tryCompare(detailList, "width", widest)
    }

    // However long the list, one row per game and one measurement per fill:
    // the list's width changes once, to the widest row.
    function test_longMaintenanceList() {
        var detailList = findChild(selector, "detailList")
        var widths = []
        var noteWidth = function () { widths.push(detailList.width) }
        detailList.widthChanged.connect(noteWidth)
        // Each game's row is wider than the one before.
        var games = [[99, "09:30"], [1, "06/01(Mon) 10:00"], [28, "06/01(Mon) 23:00"]]
        for (var i = 0; i < 10000; ++i) {
            var game = games[i % 3]
            selector.setGameMaintenanceState(game[0], "06/01(Mon) 08:00", game[1])
        }
        compare(detailList.count, 3)
        compare(selector.maintenanceButtons.length, 3)
        compare(findChild(selector, "maintenanceNote").text, "There are 3 items in maintenance.")
        compare(detailList.model.get(1).maintenanceTime, "06/01(Mon) 08:00 - 06/01(Mon) 10:00")
        tryVerify(function () { return widths.length > 0 })
        // The list takes its width once; another change would follow at once.
        wait(50)
        detailList.widthChanged.disconnect(noteWidth)
        compare(widths.length, 1)
        compare(widths[0], detailList.width)
    }

    function test_hoverBubbles() {
        selector.setGameMaintenanceState(19, "06/01(Mon) 10:00", "12:00")
        selector.setGameMaintenanceState(31, "06/02(Tue) 23:00", "06/03(Wed) 01:00")
        var bubble = findChild(selector, "maintenanceBubble")
        var detailBubble = findChild(selector, "detailBubble")
        verify(!bubble.visible)

        // A free game shows nothing.
        mouseMove(button(4), 10, 10)
        // Longer than a bubble takes to come.
        wait(250)
        verify(!bubble.visible)

        var game = button(31)
        mouseMove(game, 10, 10)
        tryCompare(bubble, "opacity", 1)
        compare(bubble.trianglePosition, "left")
        compare(findChild(bubble, "bubbleTitle").text, "Maintenance")
        var time = findChild(bubble, "bubbleTime")
        compare(time.text, "06/02(Tue) 23:00 - 06/03(Wed) 01:00")
        compare(bubble.width, time.implicitWidth + 20)
        var place = game.mapToItem(selector, 0, 0)
        compare(bubble.x, place.x + game.width + 13)
        compare(bubble.y + bubble.height / 2, place.y + game.height / 2)
        verify(bubble.z >= 0 && bubble.visible)

        mouseMove(button(19), 10, 10)
        tryCompare(time, "text", "06/01(Mon) 10:00 - 12:00")
        mouseMove(elsewhere, 5, 5)
        tryCompare(bubble, "visible", false)

        var detailButton = findChild(selector, "detailButton")
        verify(detailButton.visible)
        mouseMove(detailButton, 5, 5)
        tryCompare(detailBubble, "opacity", 1)
        compare(detailBubble.trianglePosition, "bottom")
        compare(detailBubble.y + detailBubble.height + 13, detailButton.y)
        compare(detailBubble.x + detailBubble.width / 2, detailButton.x + detailButton.width / 2)
        verify(detailBubble.mapToItem(null, 0, 0).x >= 5)
        var detailList = findChild(selector, "detailList")
        compare(detailBubble.width, detailList.width + 20)
        compare(detailBubble.height, detailList.height + 20)
        // "Detail" only explains; it takes no clicks.
        var clicks = spy(detailButton, "clicked")
        mouseClick(detailButton)
        compare(clicks.count, 0)
        mouseMove(elsewhere, 5, 5)
        tryCompare(detailBubble, "visible", false)
    }
}
