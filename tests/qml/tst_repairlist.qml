import QtQuick 2.15
import QtTest 1.2
import "framesupport.js" as Frame
import "repairsupport.js" as Repair
import "support"

// The ticket list in the frame, with the real controller and the stand-in.
SpyTestCase {
    id: testCase
    name: "RepairList"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var frame
    property var page

    function init() {
        Repair.reset(standIn, testSupport)
        // Empties the controller's list: the frame then asks for the stored
        // tickets.
        repairController.getRepairs()
    }

    // The frame on the list page, filled the way "Repair Inquiry" fills it.
    // With nothing stored no list ever arrives.
    function openList(nothingStored) {
        frame = Frame.create(testCase)
        var listed = spy(repairController, "getRepairListSuccess")
        Frame.click(testCase, findChild(Frame.loadedPage(testCase, frame, Frame.mainPage), "repairInquiryButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
        page = Frame.loadedPage(testCase, frame, Frame.repairListPage)
        if (!nothingStored)
            listed.wait(30000)
        return page
    }

    function rowIds() {
        var ids = []
        for (var i = 0; i < page.itemModel.count; ++i)
            ids.push(page.itemModel.get(i).repairItem.id)
        return ids
    }

    function rowTexts(row) {
        return ["id", "status", "createTime", "updateTime"].map(function (name) {
            return findChild(row, name).text
        })
    }

    function search(text) {
        var field = Repair.part(testCase, page, "searchField")
        field.text = text
        Frame.click(testCase, Repair.part(testCase, page, "findButton"))
    }

    // The frame's box about a number not found, put away as a user does.
    function dismissBox() {
        var box = Frame.part(testCase, frame, "messageBox")
        verify(box.visible)
        Frame.click(testCase, findChild(box, "cancelButton"))
        tryCompare(Frame.part(testCase, frame, "mask"), "visible", false)
    }

    function shownMessages() {
        var message = Repair.part(testCase, page, "listMessage")
        var footer = Repair.part(testCase, page, "footer")
        return { message: message.visible ? message.text : "", footer: footer.visible }
    }

    function test_filledInStoredOrder() {
        var older = standIn.addStoredTicket({ "status": 2 })
        var newer = standIn.addStoredTicket({ "status": 7 })
        // Stored here but unknown to the service: listed by its number only.
        standIn.storeTicket("19999", "")
        openList()
        verify(!Frame.part(testCase, frame, "messageBox").visible)

        compare(page.itemModel.count, 3)
        compare(page.theCountRepairCanShowed, repairController.repairItemsLengthLimit)
        var rows = Repair.parts(page, "repairRow")
        compare(rows.length, 3)
        compare(rowTexts(rows[0]).slice(0, 2), ["19999", qsTranslate("URepairList", "Overdue")])
        compare(rowTexts(rows[1]).slice(0, 2), [newer, "Resolved"])
        compare(rowTexts(rows[2]).slice(0, 2), [older, "Processing"])
        verify(rowTexts(rows[1])[2].match(/^\d\d-\d\d$/), rowTexts(rows[1])[2])
        compare(shownMessages(), { message: "", footer: true })

        // A ticket without a creation time does not open. The click waits
        // for the rows to be laid out: before that they all stand at the top.
        tryCompare(rows[2], "y", 120)
        Frame.click(testCase, rows[0])
        // A page brought in would have begun to slide.
        wait(300)
        compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
    }

    function test_search_data() {
        return [
            { tag: "a ticket not listed becomes row 0", listed: 2, find: "new", rows: 3, first: "new" },
            { tag: "the sixth ticket drops the last row", listed: 5, find: "new", rows: 5, first: "new" },
            { tag: "a listed ticket adds no row", listed: 2, find: "listed", rows: 2, first: "newest" },
            { tag: "an unknown number", listed: 2, find: "unknown", rows: 2, first: "newest", fails: true }
        ]
    }

    function test_search(data) {
        var stored = []
        for (var i = 0; i < data.listed; ++i)
            stored.push(standIn.addStoredTicket({ "status": 1 }))
        var other = standIn.addTicket({ "status": 3 }).id
        openList()
        compare(rowIds(), stored.slice().reverse())

        var wanted = { "new": other, "listed": stored[0], "unknown": "19999" }[data.find]
        var shownPage = spy(page, "showDetailedInfo")
        // Held a moment, to see the page while it asks.
        standIn.setNextReply({ "method": "GET", "path": "/troubleshooting/" + wanted + "$", "delay": 1 })
        search(wanted)
        var list = Repair.part(testCase, page, "repairList")
        verify(!list.visible)
        verify(Repair.part(testCase, page, "loading").visible)
        verify(!Repair.part(testCase, page, "findButton").enabled)
        compare(shownMessages(), { message: qsTranslate("URepairList", "Inquirying"), footer: false })

        tryVerify(function () { return list.visible }, 30000)
        verify(Repair.part(testCase, page, "findButton").enabled)
        verify(!Repair.part(testCase, page, "loading").visible)
        compare(page.itemModel.count, data.rows)
        var first = { "new": other, "newest": stored[stored.length - 1] }[data.first]
        compare(rowIds()[0], first)
        if (data.fails) {
            compare(shownPage.count, 0)
            compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
            // In place of the footer until the number is edited.
            compare(shownMessages(), { message: qsTranslate("URepairList", "Number does not exist or has expired"),
                                       footer: false })
            dismissBox()
            Frame.click(testCase, Repair.part(testCase, page, "searchField"))
            keyClick(Qt.Key_Backspace)
            compare(shownMessages(), { message: "", footer: true })
            return
        }
        compare(shownPage.count, 1)
        compare(shownPage.signalArguments[0][0].id, wanted)
        compare(Frame.shownSource(testCase, frame), Frame.repairInfoPage)
        compare(Frame.loadedPage(testCase, frame, Frame.repairInfoPage).repair.id, wanted)
    }

    // A not-found number is told until the next search, which first shows
    // that it is under way.
    function test_notFoundUntilNextSearch() {
        var id = standIn.addTicket({ "status": 1 }).id
        openList(true)
        search("19999")
        tryVerify(function () { return Repair.part(testCase, page, "findButton").enabled }, 30000)
        compare(shownMessages(), { message: qsTranslate("URepairList", "Number does not exist or has expired"),
                                   footer: false })
        dismissBox()
        standIn.setNextReply({ "method": "GET", "path": "/troubleshooting/" + id + "$", "delay": 1 })
        search(id)
        compare(shownMessages(), { message: qsTranslate("URepairList", "Inquirying"), footer: false })
        tryCompare(page.itemModel, "count", 1, 30000)
    }

    // An answer that comes after the user left the list opens nothing; the
    // list is usable when the user comes back.
    function test_lateAnswer_data() {
        return [
            { tag: "found", known: true },
            { tag: "not found", known: false }
        ]
    }

    function test_lateAnswer(data) {
        var wanted = data.known ? standIn.addTicket({ "status": 1 }).id : "19999"
        openList(true)
        var shownPage = spy(page, "showDetailedInfo")
        var answers = spy(repairController, data.known ? "getRepairSuccess" : "getRepairFail")
        standIn.setNextReply({ "method": "GET", "path": "/troubleshooting/" + wanted + "$", "delay": 1.5 })
        search(wanted)
        Frame.click(testCase, findChild(page, "backButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(Frame.shownSource(testCase, frame), Frame.mainPage)

        answers.wait(30000)
        // A page brought in by the late answer would have begun to slide.
        wait(500)
        compare(Frame.shownSource(testCase, frame), Frame.mainPage)
        verify(Frame.slideFinished(testCase, frame))
        compare(shownPage.count, 0)
        compare(Frame.loadedPage(testCase, frame, Frame.repairInfoPage), null)

        // The frame tells of a number not found in its box.
        compare(Frame.part(testCase, frame, "messageBox").visible, !data.known)
        if (!data.known)
            dismissBox()
        Frame.click(testCase, findChild(Frame.loadedPage(testCase, frame, Frame.mainPage), "repairInquiryButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        verify(Frame.loadedPage(testCase, frame, Frame.repairListPage) === page)
        verify(Repair.part(testCase, page, "repairList").visible)
        verify(Repair.part(testCase, page, "findButton").enabled)
        verify(shownMessages().message !== qsTranslate("URepairList", "Inquirying"))
        verify(shownMessages().message !== qsTranslate("URepairList", "Number does not exist or has expired"))
    }

    function test_emptySearchAsksNothing() {
        openList(true)
        standIn.clearRequests()
        search("")
        Frame.click(testCase, Repair.part(testCase, page, "findButton"))
        keyClick(Qt.Key_Return)
        // A search would be asked for at once.
        wait(300)
        // The editor's checker asks for recent tickets on its own.
        compare(standIn.requestsTo("GET", "/troubleshooting/(?!recent/).*").length, 0)
        verify(Repair.part(testCase, page, "repairList").visible)
    }

    function test_enterSearches() {
        var id = standIn.addTicket({ "status": 1 }).id
        openList(true)
        var field = Repair.part(testCase, page, "searchField")
        Frame.click(testCase, field)
        for (var i = 0; i < id.length; ++i)
            keyClick(id.charAt(i))
        keyClick(Qt.Key_Return)
        tryCompare(page.itemModel, "count", 1, 30000)
        compare(Frame.shownSource(testCase, frame), Frame.repairInfoPage)
    }

    // A ticket the service no longer knows shows no made-up time, and its
    // row, which does not open, does not answer the pointer.
    function test_expiredTicketRow() {
        var known = standIn.addStoredTicket({ "status": 2 })
        standIn.storeTicket("19999", "")
        openList()
        var rows = Repair.parts(page, "repairRow")
        compare(rowTexts(rows[0]), ["19999", qsTranslate("URepairList", "Overdue"), "", ""])
        compare(rowTexts(rows[1])[0], known)
        verify(rowTexts(rows[1])[3] !== "")

        tryCompare(rows[1], "y", 60)
        mouseMove(rows[1], rows[1].width / 2, 30)
        tryCompare(rows[1], "color", "#d8f4ec")
        // Once the known row's look has gone, the expired row's would have come.
        mouseMove(rows[0], rows[0].width / 2, 30)
        tryCompare(rows[1], "color", "#ffffff")
        compare(String(rows[0].color), "#ffffff")
    }

    function test_noRecord() {
        openList(true)
        compare(page.itemModel.count, 0)
        compare(shownMessages(), { message: qsTranslate("URepairList", "There is no record of your repair"),
                                   footer: false })
    }

    // Opening a row blocks the list until the slide has ended.
    function test_openingDisablesList() {
        var id = standIn.addStoredTicket({ "status": 1 })
        openList()
        var list = Repair.part(testCase, page, "repairList")
        var enables = spy(Frame.part(testCase, frame, "mainLoader"), "animationStop")
        Frame.click(testCase, Repair.parts(page, "repairRow")[0])
        compare(Frame.shownSource(testCase, frame), Frame.repairInfoPage)
        verify(!list.enabled)
        enables.wait(5000)
        verify(list.enabled)
        compare(Frame.loadedPage(testCase, frame, Frame.repairInfoPage).repair.id, id)
    }

    function test_backToStartPage() {
        openList(true)
        Frame.click(testCase, findChild(page, "backButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(Frame.shownSource(testCase, frame), Frame.mainPage)
    }
}
