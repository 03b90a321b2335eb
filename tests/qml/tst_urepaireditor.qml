import QtQuick 2.15
import QtTest 1.2
import "support"

// The repair editor with its real order checker against the stand-in
// service: field checks, keys, maintenance marks and the states that decide
// when an order goes. Each editor goes at the end of its test, and its
// checker with it.
SpyTestCase {
    id: testCase
    name: "URepairEditor"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var editor
    property var checker
    property var lists
    property var sendables
    property var sent

    function part(objectName) {
        var found = findChild(editor, objectName)
        verify(found, objectName)
        return found
    }

    // An editor whose checker has answered its first check.
    function makeEditor() {
        var component = Qt.createComponent("qrc:/URepairEditor.qml")
        verify(component.status === Component.Ready, component.errorString())
        editor = createTemporaryObject(component, testCase, { width: 512, height: 768 })
        checker = part("orderChecker")
        lists = spy(checker, "maintenanceInfoUpdated")
        sendables = spy(checker, "repairOrderSendableUpdated")
        sent = spy(editor, "sendRepair")
        waitForCheck(0, 0)
    }

    function waitForCheck(listCount, sendableCount) {
        tryVerify(function () { return lists.count > listCount && sendables.count > sendableCount },
                  30000, "the checker's answers")
    }

    // One more check of the service, answered.
    function check() {
        var listCount = lists.count
        var sendableCount = sendables.count
        checker.periodicCheckTask()
        waitForCheck(listCount, sendableCount)
    }

    function moveFocusAway() {
        part("narrativeEdit").forceActiveFocus()
    }

    // Gives the field the focus and takes it away again: its check runs twice.
    function visit(objectName) {
        part(objectName).forceActiveFocus()
        verify(part(objectName).inputFocus)
        if (objectName === "narrativeEdit")
            part("urlInput").forceActiveFocus()
        else
            moveFocusAway()
    }

    function errorOf(objectName) {
        var field = part(objectName)
        return field.showErrorMessage ? field.errorMessage : null
    }

    // A form that passes every check, with the URL verified.
    function fillForm() {
        editor.url = "http://www.example.com/game"
        editor.account = "player_1"
        editor.email = "player@mail.example.com"
        editor.narrative = "The game stays black."
        mouseClick(part("categoryButton2"))
        mouseClick(part("gameButton5"))
        visit("urlInput")
        tryVerify(function () { return !part("urlInput").showErrorMessage }, 30000, "the URL verified")
    }

    function maskText() {
        return part("stateMask").visible ? part("stateText").text : null
    }

    function apiRequests(path) {
        return standIn.requests().filter(function (request) { return request.path.match(path) })
    }

    function init() {
        standIn.reset()
        mouseMove(testCase, 1000, 700)
    }

    function test_layout() {
        makeEditor()
        compare(editor.source, "qrc:/source/image/repairOrder_bg.jpg")
        var url = part("urlInput")
        compare(url.x, 26)
        compare(url.width, 330)
        compare(url.height, 36)
        compare(url.maximumLength, 64)
        compare(part("accountInput").maximumLength, 64)
        compare(part("emailInput").maximumLength, 64)
        var narrative = part("narrativeEdit")
        compare(narrative.width, 330)
        compare(narrative.y + narrative.height, 768 - 30)
        compare(narrative.maximumLength, 256)
        var send = part("sendButton")
        compare(send.width, 94)
        compare(send.height, 34)
        compare(send.x + send.width, 512 - 26)
        compare(send.y + send.height, 768 - 30)
        compare(send.text, "SEND")
        var close = part("closeButton")
        compare(close.y, 5)
        compare(close.x + close.width, 512 - 5)
        var closes = spy(editor, "closeButtonClicked")
        mouseClick(close)
        compare(closes.count, 1)
        verify(!part("stateMask").visible)
    }

    // Each field caps what is typed at 64 characters.
    function test_fieldCaps_data() {
        return [{ tag: "url", field: "urlInput" }, { tag: "account", field: "accountInput" },
                { tag: "e-mail", field: "emailInput" }]
    }

    function test_fieldCaps(data) {
        makeEditor()
        part(data.field).forceActiveFocus()
        for (var i = 0; i < 70; ++i)
            keyClick("x")
        compare(part(data.field).text.length, 64)
    }

    function test_emptyForm() {
        makeEditor()
        mouseClick(part("sendButton"))
        compare(errorOf("urlInput"), "* Required field.")
        compare(errorOf("accountInput"), "* Required field.")
        compare(errorOf("emailInput"), null)
        compare(errorOf("narrativeEdit"), null)
        verify(part("categoryError").visible)
        compare(part("categoryError").text, "* Please select a problem category.")
        var gameError = findChild(part("gameSelector"), "errorText")
        verify(gameError.visible)
        compare(gameError.text, "* Please select a game category.")
        compare(editor.repairEditorState, 0)
        verify(!part("stateMask").visible)
        compare(sent.count, 0)

        // Choosing a category clears its error.
        mouseClick(part("categoryButton4"))
        verify(!part("categoryError").visible)
        compare(editor.category, 4)
        // "Other" needs a narrative, at once.
        compare(errorOf("narrativeEdit"), "* Required field.")
        mouseClick(part("gameButton12"))
        verify(!gameError.visible)
    }

    function test_urlCheck_data() {
        return [
            { tag: "empty", url: "", first: "* Required field.", last: "* Required field." },
            { tag: "blank", url: "   ", first: "* Required field.", last: "* Required field." },
            { tag: "a host the service knows", url: "http://www.example.com/news", first: "Verifing url...",
              last: null },
            { tag: "an unknown host", url: "http://unknown.example.net/", first: "Verifing url...",
              last: "* Invalid url." }
        ]
    }

    function test_urlCheck(data) {
        makeEditor()
        var verified = spy(checker, "verifyUrlFinished")
        editor.url = data.url
        visit("urlInput")
        compare(errorOf("urlInput"), data.first)
        if (data.first === "Verifing url...")
            tryCompare(verified, "count", 1, 30000)
        tryCompare(part("urlInput"), "errorMessage", data.last === null ? data.first : data.last)
        compare(errorOf("urlInput"), data.last)

        // Visiting an unchanged URL asks nothing more.
        visit("urlInput")
        // A verification would be asked for at once.
        wait(300)
        compare(verified.count, data.first === "Verifing url..." ? 1 : 0)
        compare(errorOf("urlInput"), data.last)
        compare(apiRequests("^/api/v1/host/").length, verified.count)
    }

    // The field changes while the service judges its earlier text: only
    // the verdict on the text now in the field counts, in either order.
    function test_staleUrlVerdict_data() {
        var known = "http://www.example.com/news"
        var unknown = "http://unknown.example.net/"
        return [
            { tag: "a late yes for the earlier text, the new one still typed", first: known, second: unknown,
              leaveSecond: false, error: "Verifing url...", sends: false },
            { tag: "a yes for the earlier text, a no for the new one", first: known, second: unknown,
              leaveSecond: true, error: "* Invalid url.", sends: false },
            { tag: "a no for the earlier text, a yes for the new one", first: unknown, second: known,
              leaveSecond: true, error: null, sends: true }
        ]
    }

    function test_staleUrlVerdict(data) {
        makeEditor()
        var verified = spy(checker, "verifyUrlFinished")
        editor.dataReady = true
        editor.account = "player"
        mouseClick(part("categoryButton1"))
        mouseClick(part("gameButton3"))
        // The service takes its time over the first text only.
        standIn.setNextReply({ "path": "^/api/v1/host/", "delay": 1.5 })
        editor.url = data.first
        visit("urlInput")
        compare(errorOf("urlInput"), "Verifing url...")

        part("urlInput").forceActiveFocus()
        editor.url = data.second
        if (data.leaveSecond)
            moveFocusAway()
        // Both verdicts in, whichever came first.
        tryCompare(verified, "count", data.leaveSecond ? 2 : 1, 30000)
        var judged = verified.signalArguments.map(function (args) { return args[1] }).sort()
        compare(judged, (data.leaveSecond ? [data.first, data.second] : [data.first]).sort())
        compare(errorOf("urlInput"), data.error)

        mouseClick(part("sendButton"))
        compare(editor.repairEditorState, data.sends ? 2 : 0)
        compare(errorOf("urlInput"), data.error)
        if (!data.sends) {
            // A send would go out at once.
            wait(300)
            compare(sent.count, 0)
        }
    }

    // A failed verification request leaves the URL pending: SEND is refused
    // until the URL is edited, which verifies it again.
    function test_urlVerificationFails() {
        makeEditor()
        var failures = spy(checker, "networkError")
        var verified = spy(checker, "verifyUrlFinished")
        standIn.setNextReply({ "path": "^/api/v1/host/", "status": 500, "body": "" })
        editor.dataReady = true
        editor.url = "http://www.example.com/"
        editor.account = "player"
        mouseClick(part("categoryButton1"))
        mouseClick(part("gameButton3"))
        visit("urlInput")
        tryCompare(failures, "count", 1, 30000)
        compare(verified.count, 0)
        compare(errorOf("urlInput"), "Verifing url...")

        mouseClick(part("sendButton"))
        compare(editor.repairEditorState, 0)
        compare(errorOf("urlInput"), "Verifing url...")

        editor.url = "http://www.example.com/start"
        visit("urlInput")
        tryCompare(verified, "count", 1, 30000)
        compare(errorOf("urlInput"), null)
        mouseClick(part("sendButton"))
        compare(editor.repairEditorState, 2)
        tryCompare(sent, "count", 1, 30000)
    }

    function test_accountCheck_data() {
        return [
            { tag: "empty", account: "", error: "* Required field." },
            { tag: "with a blank", account: "player one", error: "* Account format error." },
            { tag: "with a dot", account: "player.one", error: "* Account format error." },
            { tag: "not ASCII", account: "玩家", error: "* Account format error." },
            { tag: "letters, digits, @, _ and -", account: "Player_1@zone-9", error: null }
        ]
    }

    function test_accountCheck(data) {
        makeEditor()
        editor.account = data.account
        visit("accountInput")
        compare(errorOf("accountInput"), data.error)
        // The field's own focus hides its error.
        part("accountInput").forceActiveFocus()
        compare(errorOf("accountInput"), null)
    }

    function test_emailCheck_data() {
        return [
            { tag: "empty", email: "", error: false },
            { tag: "three labels of letters", email: "user@mail.example.com", error: false },
            { tag: "dots and dashes", email: "first.last-1@my-host.example.org", error: false },
            { tag: "underscore in the domain", email: "user@mail_box.com", error: true },
            { tag: "domain without a dot", email: "user@localhost", error: true },
            { tag: "two at signs", email: "user@@example.com", error: true },
            { tag: "digits at the end", email: "user@example.c0m", error: true }
        ]
    }

    function test_emailCheck(data) {
        makeEditor()
        editor.email = data.email
        visit("emailInput")
        compare(errorOf("emailInput"), data.error ? "* E-mail format error." : null)
    }

    function test_narrativeCheck_data() {
        return [
            { tag: "other problem, no text", category: 4, game: 1, text: "", error: true },
            { tag: "other game, no text", category: 1, game: 99, text: "", error: true },
            { tag: "both other, blank text", category: 4, game: 99, text: "  \n ", error: true },
            { tag: "other problem with text", category: 4, game: 1, text: "It stays black.", error: false },
            { tag: "no other, no text", category: 2, game: 5, text: "", error: false },
            { tag: "nothing chosen", category: -1, game: -1, text: "", error: false }
        ]
    }

    function test_narrativeCheck(data) {
        makeEditor()
        editor.narrative = data.text
        editor.category = data.category
        editor.gameCategory = data.game
        visit("narrativeEdit")
        compare(errorOf("narrativeEdit"), data.error ? "* Required field." : null)
    }

    // The narrative is checked again when the category or the game changes.
    function test_narrativeFollowsChoices() {
        makeEditor()
        mouseClick(part("categoryButton1"))
        mouseClick(part("gameButton1"))
        compare(errorOf("narrativeEdit"), null)
        mouseClick(part("categoryButton4"))
        compare(errorOf("narrativeEdit"), "* Required field.")
        mouseClick(part("categoryButton2"))
        compare(errorOf("narrativeEdit"), null)
        mouseClick(part("gameButton99"))
        compare(errorOf("narrativeEdit"), "* Required field.")
        part("narrativeEdit").forceActiveFocus()
        compare(errorOf("narrativeEdit"), null)
        keyClick("x")
        moveFocusAway()
        part("urlInput").forceActiveFocus()
        compare(errorOf("narrativeEdit"), null)
    }

    function focused() {
        var names = ["urlInput", "accountInput", "emailInput", "narrativeEdit"]
        for (var i = 0; i < names.length; ++i) {
            if (part(names[i]).inputFocus)
                return names[i]
        }
        for (var n = 1; n <= 4; ++n) {
            if (part("categoryButton" + n).activeFocus)
                return "categoryButton" + n
        }
        var games = part("gameSelector").gameButtons
        for (i = 0; i < games.length; ++i) {
            if (games[i].activeFocus)
                return "gameButton" + games[i].categoryId
        }
        return ""
    }

    function test_keys_data() {
        return [
            { tag: "url Tab", from: "urlInput", key: Qt.Key_Tab, to: "accountInput" },
            { tag: "account Tab", from: "accountInput", key: Qt.Key_Tab, to: "emailInput" },
            { tag: "e-mail Tab", from: "emailInput", key: Qt.Key_Tab, to: "categoryButton1" },
            { tag: "category 1 Tab", from: "categoryButton1", key: Qt.Key_Tab, to: "categoryButton2" },
            { tag: "category 2 Right", from: "categoryButton2", key: Qt.Key_Right, to: "categoryButton3" },
            { tag: "category 3 Tab", from: "categoryButton3", key: Qt.Key_Tab, to: "categoryButton4" },
            { tag: "Other Right wraps", from: "categoryButton4", key: Qt.Key_Right, to: "categoryButton1" },
            { tag: "Other Tab to the games", from: "categoryButton4", key: Qt.Key_Tab, to: "gameButton1" },
            { tag: "category 3 Left", from: "categoryButton3", key: Qt.Key_Left, to: "categoryButton2" },
            { tag: "category 1 Left wraps", from: "categoryButton1", key: Qt.Key_Left, to: "categoryButton4" },
            { tag: "game 99 Tab to the narrative", from: "gameButton99", key: Qt.Key_Tab, to: "narrativeEdit" },
            { tag: "narrative Tab to the url", from: "narrativeEdit", key: Qt.Key_Tab, to: "urlInput" }
        ]
    }

    function test_keys(data) {
        makeEditor()
        part(data.from).forceActiveFocus()
        compare(focused(), data.from)
        keyClick(data.key)
        compare(focused(), data.to)
        // Tab went on and wrote nothing.
        compare(editor.url + editor.account + editor.email + editor.narrative, "")
    }

    function test_chooseByKey_data() {
        return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Enter", key: Qt.Key_Enter }]
    }

    function test_chooseByKey(data) {
        makeEditor()
        part("categoryButton3").forceActiveFocus()
        keyClick(data.key)
        compare(editor.category, 3)
        verify(!part("categoryError").visible)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        compare(focused(), "gameButton1")
        keyClick(Qt.Key_Right)
        keyClick(data.key)
        compare(editor.gameCategory, 4)
        verify(part("gameButton4").chosen)
    }

    // Relative luminance of a colour as WCAG defines it.
    function luminance(colour) {
        var linear = function (channel) {
            return channel <= 0.03928 ? channel / 12.92 : Math.pow((channel + 0.055) / 1.055, 2.4)
        }
        return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b)
    }

    function contrast(first, second) {
        var a = luminance(first)
        var b = luminance(second)
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
    }

    function test_focusedChosenContrast_data() {
        return [
            { tag: "category", button: "categoryButton3" },
            { tag: "game", button: "gameButton4" }
        ]
    }

    // A chosen button that keeps the keyboard focus stays readable: at
    // least 4.5 : 1 between its text and its background. (The window test
    // reads the same from the screen.)
    function test_focusedChosenContrast(data) {
        makeEditor()
        var button = part(data.button)
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(button.chosen && button.activeFocus)
        // The text's colour change ends with the background's.
        tryCompare(button, "color", "#727272")
        var ratio = contrast(findChild(button, "label").color, button.color)
        verify(ratio >= 4.5, "contrast " + ratio.toFixed(2) + " : 1")
    }

    // Entries whose times do not read, or that end before they start, mark
    // nothing and count nowhere: not a game, not the portal.
    function test_unreadableMaintenanceTimes() {
        makeEditor()
        standIn.setGameMaintenance([
            { "category": 5, "start": null, "end": "2031-06-01 12:00:00" },
            { "category": 23, "start": "2031-06-01 10:00:00", "end": "" },
            { "category": 1, "start": "tomorrow", "end": "2031-06-01 12:00:00" },
            { "category": 4, "start": "2031-06-01 10:00:00", "end": "2031-06-01 09:00:00" },
            { "category": 1000, "end": "2031-06-01 12:00:00" },
            { "category": 12, "start": "2031-06-01 10:00:00", "end": "2031-06-01 12:00:00" }
        ])
        check()
        var selector = part("gameSelector")
        compare(selector.maintenanceButtons.length, 1)
        verify(findChild(selector, "gameButton12").maintenance)
        for (var game of [5, 23, 1, 4])
            verify(!findChild(selector, "gameButton" + game).maintenance, game)
        compare(findChild(selector, "maintenanceNote").text, "Sky Harbor in maintenance.")
        compare(editor.repairEditorState, 0)
        compare(maskText(), null)
    }

    // Maintenance marks come from the service's list; a game under
    // maintenance that was chosen fails "SEND".
    function test_maintenanceFromService() {
        makeEditor()
        editor.dataReady = true
        fillForm()
        standIn.setGameMaintenance([
            { "category": 5, "start": "2031-06-01 10:00:00", "end": "2031-06-01 12:00:00" },
            { "category": 2, "start": "2031-06-01 10:00:00", "end": "2031-06-01 12:00:00" },
            { "category": 23, "start": "2031-06-01 23:00:00", "end": "2031-06-02 01:00:00" }
        ])
        mouseClick(part("sendButton"))
        compare(editor.repairEditorState, 2)
        var listCount = lists.count
        tryVerify(function () { return lists.count > listCount }, 30000)
        compare(sent.count, 0)
        compare(editor.repairEditorState, 0)
        var selector = part("gameSelector")
        verify(findChild(selector, "gameButton5").maintenance)
        verify(findChild(selector, "gameButton23").maintenance)
        compare(selector.maintenanceButtons.length, 2)
        compare(findChild(selector, "maintenanceNote").text, "There are 2 items in maintenance.")
        var bubbleEnd = findChild(selector, "gameButton23").endTime
        verify(bubbleEnd.indexOf("01:00") >= 0 && bubbleEnd.length > 5, bubbleEnd)
        compare(findChild(selector, "gameButton5").endTime, "12:00")
        var gameError = findChild(selector, "errorText")
        verify(gameError.visible)
        compare(gameError.text, "* Please select a game category.")

        standIn.setGameMaintenance([])
        check()
        compare(selector.maintenanceButtons.length, 0)
        compare(findChild(selector, "gameButton5").startTime, "00/00 00:00:00")
        verify(!findChild(selector, "maintenanceNote").visible)
        mouseClick(part("sendButton"))
        tryCompare(sent, "count", 1, 30000)
    }

    // Steps: "fill", "send", "dataReady", "check", "answer" (the answers of
    // the check SEND asked for), "remaining", "normal", "clear"; "portal",
    // "noPortal", "recent", "noRecent" set the stand-in. Each step then
    // expects the state, the mask's text and the orders sent so far.
    function test_states_data() {
        var waiting = "Wait for diagnosis finished."
        var sending = "Repair is sending now..."
        var disabled = "You can't send repair order again for an hour."
        var portal = "Portal site under maintenance:"
        return [
            { tag: "SEND before the diagnosis data", oneCheck: true,
              steps: [["fill", 0, null, 0], ["send", 1, waiting, 0], ["remaining", 1, waiting, 0],
                      ["dataReady", 2, sending, 0], ["answer", 2, sending, 1]] },
            { tag: "SEND with the diagnosis data",
              steps: [["dataReady", 0, null, 0], ["fill", 0, null, 0], ["send", 2, sending, 0],
                      ["answer", 2, sending, 1]] },
            { tag: "portal under maintenance and back",
              steps: [["portal", 0, null, 0], ["check", 4, portal, 0], ["send", 4, portal, 0],
                      ["noPortal", 4, portal, 0], ["check", 0, null, 0]] },
            { tag: "a recent ticket",
              steps: [["recent", 0, null, 0], ["check", 3, disabled, 0], ["normal", 3, disabled, 0],
                      ["clear", 3, disabled, 0], ["send", 3, disabled, 0], ["noRecent", 3, disabled, 0],
                      ["check", 0, null, 0]] },
            { tag: "the check SEND asked for finds the portal under maintenance",
              steps: [["dataReady", 0, null, 0], ["fill", 0, null, 0], ["portal", 0, null, 0],
                      ["send", 2, sending, 0], ["answer", 4, portal, 1]] },
            { tag: "the check SEND asked for finds a recent ticket",
              steps: [["dataReady", 0, null, 0], ["fill", 0, null, 0], ["recent", 0, null, 0],
                      ["send", 2, sending, 0], ["answer", 3, disabled, 1]] }
        ]
    }

    function test_states(data) {
        makeEditor()
        var order = []
        var noteSending = function () { order.push("repairSending") }
        var noteSent = function () {
            order.push("sendRepair")
            compare(editor.url, "http://www.example.com/game")
            compare(editor.account, "player_1")
            compare(editor.email, "player@mail.example.com")
            compare(editor.narrative, "The game stays black.")
            compare(editor.category, 2)
            compare(editor.gameCategory, 5)
        }
        editor.repairSending.connect(noteSending)
        editor.sendRepair.connect(noteSent)
        var portalEntry = { "category": 1000, "start": "2031-06-01 23:00:00", "end": "2031-06-02 01:00:00" }

        for (var i = 0; i < data.steps.length; ++i) {
            var step = data.steps[i]
            var listCount = lists.count
            var sendableCount = sendables.count
            switch (step[0]) {
            case "fill": fillForm(); break
            case "send": mouseClick(part("sendButton")); break
            case "dataReady":
                standIn.clearRequests()
                editor.dataReady = true
                break
            case "check": check(); break
            case "answer": waitForCheck(listCount, sendableCount); break
            case "remaining": editor.updateRemainingTimeString("00:07"); break
            case "normal": editor.setNormalState(); break
            case "clear": editor.clear(); break
            case "portal":
                standIn.setGameMaintenance([
                    { "category": 19, "start": "2031-06-01 10:00:00", "end": "2031-06-01 12:00:00" },
                    portalEntry,
                    { "category": 12, "start": "2031-06-01 10:00:00", "end": "2031-06-01 12:00:00" }])
                break
            case "noPortal": standIn.setGameMaintenance([]); break
            case "recent": standIn.setRecentIds(["10001"]); break
            case "noRecent": standIn.setRecentIds([]); break
            }
            var where = "step " + i + " " + step[0]
            // A recent-ticket answer may still follow the list.
            if (step[0] === "answer")
                tryCompare(editor, "repairEditorState", step[1], 30000, where)
            compare(editor.repairEditorState, step[1], where)
            compare(maskText(), step[2], where)
            compare(sent.count, step[3], where)
        }
        editor.repairSending.disconnect(noteSending)
        editor.sendRepair.disconnect(noteSent)
        compare(order.length, 2 * sent.count)
        if (sent.count > 0)
            compare(order, ["repairSending", "sendRepair"])

        var selector = part("gameSelector")
        if (data.oneCheck) {
            compare(part("remainingTimeText").text, "00:07")
            // The data's arrival made one check of three requests. Tickets
            // filed by another test reload on their own meanwhile.
            var asked = standIn.requests().map(function (request) { return request.path }).filter(function (path) {
                return !/^\/api\/v1\/troubleshooting\/\d+$/.test(path)
            })
            compare(asked.length, 3, JSON.stringify(asked))
            verify(asked.indexOf("/api/v1/") >= 0)
            verify(asked.indexOf("/api/v1/maintenance") >= 0)
            verify(asked.some(function (path) { return path.indexOf("/api/v1/troubleshooting/recent/") === 0 }))
        }
        if (maskText() === "Portal site under maintenance:") {
            verify(part("portalTimeText").visible)
            var list = lists.signalArguments[lists.count - 1][0]
            compare(list[1][checker.CATEGORY_KEY], 1000)
            compare(part("portalTimeText").text,
                    list[1][checker.START_TIME_KEY] + " ~ " + list[1][checker.END_TIME_KEY])
            compare(String(part("portalTimeText").color), "#cb5246")
            // The games before the portal's entry are marked, those after not.
            verify(findChild(selector, "gameButton19").maintenance)
            verify(!findChild(selector, "gameButton12").maintenance)
        }
    }

    // A check before sending that fails, or that is not made because the
    // service is under maintenance, ends the send with its error: the form
    // is usable again, and no later check files it.
    function test_failedCheck_data() {
        return [
            { tag: "maintenance list fails", serviceMaintenance: false, code: 299 },
            { tag: "service under maintenance", serviceMaintenance: true, code: 503 }
        ]
    }

    function test_failedCheck(data) {
        makeEditor()
        editor.dataReady = true
        fillForm()
        var failures = spy(editor, "sendFailed")
        if (data.serviceMaintenance) {
            var under = spy(checker, "troubleshootingSystemUnderMaintenance")
            standIn.setServiceMaintenance("2031-06-01 10:00:00", "2031-06-01 12:00:00")
            checker.periodicCheckTask()
            tryVerify(function () { return under.count > 0 }, 30000, "maintenance known")
        } else {
            standIn.setNextReply({ "method": "GET", "path": "/maintenance$", "status": 500, "body": "{}" })
        }
        mouseClick(part("sendButton"))
        compare(editor.repairEditorState, 2)
        tryCompare(failures, "count", 1, 30000)
        compare(failures.signalArguments[0][0], data.code)
        verify(failures.signalArguments[0][1] !== "")
        compare(editor.repairEditorState, 0)
        compare(maskText(), null)

        if (data.serviceMaintenance) {
            // The list comes as soon as the end is known, not a check later.
            // (A list asked for before the maintenance was known may still
            // arrive; the end is what the next send needs.)
            // The checker's own periodic check may see the end while the
            // stand-in is being told, so the end is watched from before.
            var listsAtEnd = -1
            var noteEnd = function () { listsAtEnd = lists.count }
            checker.troubleshootingSystemMaintenanceFinished.connect(noteEnd)
            standIn.endServiceMaintenance()
            checker.periodicCheckTask()
            tryVerify(function () { return listsAtEnd >= 0 }, 30000, "the end known")
            checker.troubleshootingSystemMaintenanceFinished.disconnect(noteEnd)
            tryVerify(function () { return lists.count > listsAtEnd }, 30000, "the list after the end")
        } else {
            check()
        }
        compare(sent.count, 0)
        compare(failures.count, 1)
        compare(editor.repairEditorState, 0)
        // The user sends again, and now it goes.
        mouseClick(part("sendButton"))
        tryCompare(sent, "count", 1, 30000)
    }

    // Each state's mask: loading, remaining time and portal times where
    // they belong; the mask takes the mouse, the close button still works.
    function test_masks_data() {
        return [
            { tag: "waiting", state: 1, loading: true, remaining: true, portal: false },
            { tag: "sending", state: 2, loading: true, remaining: false, portal: false },
            { tag: "disableSend", state: 3, loading: false, remaining: false, portal: false },
            { tag: "portalSiteMaintenance", state: 4, loading: false, remaining: false, portal: true }
        ]
    }

    function test_masks(data) {
        makeEditor()
        editor.repairEditorState = data.state
        var mask = part("stateMask")
        verify(mask.visible)
        compare(mask.source, editor.source)
        compare(part("loadingImage").visible, data.loading)
        compare(part("remainingTimeText").visible, data.remaining)
        compare(part("portalTimeText").visible, data.portal)
        compare(part("portalTimeText").text, "00:00 ~ 00:00")
        // The form beneath takes no clicks.
        mouseClick(part("categoryButton1"))
        compare(editor.category, -1)
        var closes = spy(editor, "closeButtonClicked")
        mouseClick(part("closeButton"))
        compare(closes.count, 1)
    }

    function test_gameLabels_data() {
        return [{ tag: "English", catalogue: false, first: "Ember Saga" },
                { tag: "with the catalogue", catalogue: true, first: "余烬传说" }]
    }

    // A ticket filed with a problem category and a game names both in its
    // header in the words of the editor's buttons; the games the status
    // table does not know show none.
    function test_gameLabels(data) {
        testSupport.useCatalogue(data.catalogue)
        makeEditor()
        var selector = part("gameSelector")
        compare(findChild(selector, "gameButton1").text, data.first)
        var added = spy(repairController, "addRepairSuccess")
        var buttons = selector.gameButtons
        for (var i = 0; i < buttons.length; ++i) {
            var id = buttons[i].categoryId
            var category = i % 4 + 1
            repairController.addRepair(category, id, "", "", "player", "http://www.example.com", {})
            tryCompare(added, "count", i + 1, 30000)
            var item = added.signalArguments[i][0]
            var expected = id >= 27 && id <= 31 ? "" : buttons[i].text
            compare(item.game, expected, "game " + id)
            verify(buttons[i].text !== "", "game " + id)
            // The buttons' English runs the words together.
            compare(item.category.replace(/ /g, ""), part("categoryButton" + category).text, "category " + category)
        }
    }

    function cleanup() {
        testSupport.useCatalogue(false)
    }
}
