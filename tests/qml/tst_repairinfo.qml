import QtQuick 2.15
import QtTest 1.2
import UMessageItem 1.0
import "repairsupport.js" as Repair
import "support"

// The ticket page with the controller's real ticket items against the
// stand-in: its rows, the sending of texts and a closed ticket.
SpyTestCase {
    id: testCase
    name: "RepairInfo"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var page
    property var ticket

    Component {
        id: messageComponent
        UMessageItem {}
    }

    function init() {
        Repair.reset(standIn, testSupport)
    }

    // A ticket with these engineer messages, shown on a page of its own.
    function showTicket(messages, fields) {
        var events = (messages || []).map(function (text) { return { "message": text } })
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, fields, events)
        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(ticket.item)
        return ticket.item
    }

    function part(name) {
        return Repair.part(testCase, page, name)
    }

    function eventRequests(id) {
        return standIn.requestsTo("GET", "/troubleshooting/" + id + "/events").length
    }

    function typeText(text) {
        Repair.click(testCase, part("input"))
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }

    function postedMessages(id) {
        return Repair.comments(standIn, id).map(function (comment) { return comment.message })
    }

    // Rows in the ticket's order, without the service's own answers.
    function test_rowsInTicketOrder() {
        var item = showTicket(["first", "second"])
        standIn.addEngineerEvent(ticket.id, { "message": "an answer",
                                              "raw": { "reply": { "id": "1", "message": "done", "result": "ok" } } })
        standIn.addEngineerEvent(ticket.id, { "message": "third" })
        item.reload()
        tryVerify(function () { return item.messages.length === 4 }, 30000)
        page.settingRepair(item)
        compare(Repair.rowTexts(page), ["first", "second", "third"])
        compare(Repair.messageRows(testCase, page).length, 3)
    }

    function test_insertMessage_data() {
        return [
            { tag: "at 0", index: 0, row: 0 },
            { tag: "in the middle", index: 1, row: 1 },
            { tag: "at the row count", index: 2, row: 2 },
            { tag: "beyond the row count", index: 7, row: 2 }
        ]
    }

    function test_insertMessage(data) {
        var item = showTicket(["first", "second"])
        var message = createTemporaryObject(messageComponent, testCase, { "message": "inserted" })
        item.insertMessage(data.index, message)
        var texts = ["first", "second"]
        texts.splice(data.row, 0, "inserted")
        compare(Repair.rowTexts(page), texts)
        compare(Repair.messageRow(testCase, page, data.row).messageItem, message)
        // Nothing is made of a message that is not there.
        item.insertMessage(0, null)
        compare(page.listModel.count, 3)
    }

    // The page follows the conversation's order: a message that stands
    // elsewhere now moves there, one that left goes.
    function test_moveAndRemoveMessage() {
        var item = showTicket(["first", "second", "third"])
        var messages = item.messages
        item.moveMessage(0, messages[2])
        compare(Repair.rowTexts(page), ["third", "first", "second"])
        item.moveMessage(9, messages[2])
        compare(Repair.rowTexts(page), ["first", "second", "third"])
        item.removeMessage(messages[1])
        compare(Repair.rowTexts(page), ["first", "third"])
        compare(Repair.messageRows(testCase, page).length, 2)
    }

    // What one ticket does no longer reaches the page once it shows another.
    function test_otherTicketsInsertsStayAway() {
        standIn.addStoredTicket({})
        var ids = [standIn.addStoredTicket({})]
        standIn.addEngineerEvent(ids[0], { "message": "second ticket" })
        var items = Repair.loadItems(testCase, repairController)
        compare(items.length, 2)
        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(items[1])
        page.settingRepair(items[0])
        compare(Repair.rowTexts(page), ["second ticket"])
        verify(!items[1].isReading)
        verify(items[0].isReading)
        var message = createTemporaryObject(messageComponent, testCase, { "message": "elsewhere" })
        items[1].insertMessage(0, message)
        compare(Repair.rowTexts(page), ["second ticket"])
    }

    function test_backStopsReading() {
        var item = showTicket(["hello"])
        verify(item.isReading)
        var switches = spy(page, "switchPage")
        var backs = spy(page, "switchToRepairListPage")
        Repair.click(testCase, part("backButton"))
        verify(!item.isReading)
        compare(switches.count, 1)
        compare(switches.signalArguments[0][0], "qrc:/repair/URepairList.qml")
        compare(switches.signalArguments[0][1], "right")
        compare(backs.count, 1)
        // The page keeps the ticket, but hears nothing of it.
        var message = createTemporaryObject(messageComponent, testCase, { "message": "late" })
        item.insertMessage(0, message)
        compare(Repair.rowTexts(page), ["hello"])
    }

    function test_eachOpeningFetchesEventsOnce() {
        var item = showTicket(["hello"])
        tryVerify(function () { return eventRequests(ticket.id) === 1 }, 30000)
        page.settingRepair(item)
        // A fetch would be asked for at once.
        wait(300)
        compare(eventRequests(ticket.id), 1)
        Repair.click(testCase, part("backButton"))
        page.settingRepair(item)
        tryVerify(function () { return eventRequests(ticket.id) === 2 }, 30000)
        compare(Repair.rowTexts(page), ["hello"])
    }

    function test_send_data() {
        return [
            { tag: "blanks only", typed: "  ", posted: [] },
            { tag: "blanks kept around the text", typed: " hi ", posted: [" hi "] },
            { tag: "at most 256 characters", typed: new Array(301).join("x"), posted: [new Array(257).join("x")] }
        ]
    }

    function test_send(data) {
        showTicket(["hello"])
        var mask = part("cooldownMask")
        if (data.typed.length > 20)
            part("input").text = data.typed
        else
            typeText(data.typed)
        Repair.click(testCase, part("sendButton"))
        if (data.posted.length === 0) {
            // A post would go out at once.
            wait(300)
            verify(mask.cooldownFinished)
            compare(part("input").text, data.typed)
            compare(postedMessages(ticket.id), [])
            return
        }
        verify(!mask.cooldownFinished)
        compare(part("input").text, "")
        verify(part("input").activeFocus)
        tryVerify(function () { return postedMessages(ticket.id).length === 1 }, 30000)
        compare(postedMessages(ticket.id), data.posted)
        compare(Repair.rowTexts(page), ["hello"].concat(data.posted))
    }

    function test_cooldownIgnoresSecondSend() {
        showTicket([])
        var mask = part("cooldownMask")
        mask.cooldownTime = 1
        typeText("one")
        keyClick(Qt.Key_Return)
        typeText("two")
        keyClick(Qt.Key_Return)
        Repair.click(testCase, part("sendButton"))
        compare(part("input").text, "two")
        tryVerify(function () { return mask.cooldownFinished }, 10000)
        Repair.click(testCase, part("sendButton"))
        tryVerify(function () { return postedMessages(ticket.id).length === 2 }, 30000)
        compare(postedMessages(ticket.id), ["one", "two"])
    }

    function test_committedCompositionIsSent() {
        showTicket([])
        var input = part("input")
        Repair.click(testCase, input)
        testSupport.sendPreedit("ni hao")
        verify(input.inputMethodComposing)
        verify(!part("placeholder").visible)
        testSupport.commitText("你好")
        verify(!input.inputMethodComposing)
        keyClick(Qt.Key_Return)
        tryVerify(function () { return postedMessages(ticket.id).length === 1 }, 30000)
        compare(postedMessages(ticket.id), ["你好"])
    }

    function test_failedPost() {
        var item = showTicket([])
        part("cooldownMask").cooldownTime = 0
        standIn.setNextReply({ "method": "POST", "path": "/comment$", "status": 500, "json": {} })
        typeText("again")
        keyClick(Qt.Key_Return)
        var row = null
        tryVerify(function () {
            row = Repair.messageRow(testCase, page, 0)
            return row && row.messageItem.sendStatus === UMessageItem.Fail
        }, 30000)
        verify(findChild(row, "resendButton").visible)
        verify(findChild(row, "removeButton").visible)
        verify(!findChild(row, "sendingBadge").visible)

        var resend = findChild(row, "resendButton")
        var remove = findChild(row, "removeButton")
        // Laid out side by side once the scene is next drawn.
        tryVerify(function () { return remove.x > resend.x })
        Repair.click(testCase, resend)
        var resent = row.messageItem
        tryVerify(function () { return resent.sendStatus === UMessageItem.Success }, 30000)
        compare(postedMessages(ticket.id), ["again", "again"])
        verify(!findChild(row, "resendButton").visible)

        tryVerify(function () { return part("cooldownMask").cooldownFinished }, 10000)
        standIn.setNextReply({ "method": "POST", "path": "/comment$", "status": 500, "json": {} })
        typeText("drop me")
        keyClick(Qt.Key_Return)
        tryVerify(function () {
            row = Repair.messageRow(testCase, page, 1)
            return row && row.messageItem.sendStatus === UMessageItem.Fail
        }, 30000)
        remove = findChild(row, "removeButton")
        tryVerify(function () { return remove.x > findChild(row, "resendButton").x })
        Repair.click(testCase, remove)
        compare(Repair.rowTexts(page), ["again"])
        compare(item.messages.length, 1)
        compare(item.messages[0].message, "again")
    }

    function test_closedTicket() {
        var item = showTicket(["hello"], { "status": 2 })
        var input = part("input")
        var bar = part("inputBar")
        compare(page.width - bar.x - bar.width, 260)
        verify(part("sendButton").visible)
        typeText("unsent")

        standIn.updateTicket(ticket.id, { "status": 7 })
        item.reload()
        tryVerify(function () { return item.isResolved }, 30000)
        compare(input.text, "")
        verify(!input.enabled)
        verify(!part("sendButton").visible)
        verify(!part("uploadButton").visible)
        compare(page.width - bar.x - bar.width, 50)
        compare(part("placeholder").text, qsTranslate("URepairInfo", "Troubleshooting Closed"))
        compare(String(bar.border.color), "#de9791")
        compare(String(bar.color), "#fff6f7")

        standIn.updateTicket(ticket.id, { "status": 2 })
        item.reload()
        tryVerify(function () { return !item.isResolved }, 30000)
        verify(input.enabled)
        verify(part("sendButton").visible)
        verify(part("uploadButton").visible)
        compare(page.width - bar.x - bar.width, 260)
        compare(part("placeholder").text, qsTranslate("URepairInfo", "Add Message"))
    }

    function test_header() {
        showTicket([], { "category": 2, "game": 3, "status": 4 })
        compare(part("repairId").text, ticket.id)
        compare(part("status").text, ticket.item.status)
        compare(part("category").text, ticket.item.category + "-" + ticket.item.game)
        verify(part("repairId").selectByMouse && part("repairId").readOnly)
    }
}
