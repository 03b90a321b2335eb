import QtQuick 2.15
import QtTest 1.2
import Core 1.0
import "framesupport.js" as Frame
import "support"

// The frame with its real pages, the real controllers and the stand-in.
SpyTestCase {
    id: testCase
    name: "Frame"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var frame
    property var editor
    property var messageBox
    property var mask
    property var repairInfo

    // The process-wide cache of the last diagnosis.
    USystemInfoCollector {
        id: collector
    }

    function makeFrame(properties) {
        frame = Frame.create(testCase, properties)
        editor = Frame.part(testCase, frame, "repairEditor")
        messageBox = Frame.part(testCase, frame, "messageBox")
        mask = Frame.part(testCase, frame, "mask")
        repairInfo = Frame.part(testCase, frame, "repairInfo")
    }

    function clickBoxButton(objectName) {
        Frame.click(testCase, findChild(messageBox, objectName))
    }

    function init() {
        standIn.reset()
        collector.clearDiagnosisData()
    }

    function test_diagnosisChoice_data() {
        return [
            { tag: "no kept data", kept: false },
            { tag: "kept data, Yes", kept: true, answer: "okButton" },
            { tag: "kept data, No", kept: true, answer: "cancelButton" }
        ]
    }

    function test_diagnosisChoice(data) {
        if (data.kept)
            collector.keepDiagnosisData({ "cpubrand": "kept processor" })
        makeFrame()
        var starts = spy(frame, "startDiagnosis")
        var loads = spy(frame, "loadLastDiagnostic")
        editor.url = "http://example.com"

        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "startDiagnosisButton"))
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(Frame.shownSource(testCase, frame), Frame.diagnosisPage)

        if (!data.kept) {
            tryCompare(starts, "count", 1)
            verify(!editor.dataReady)
            verify(editor.expansion)
            verify(mask.show)
            verify(!messageBox.visible)
            compare(loads.count, 0)
            return
        }

        tryVerify(function () { return messageBox.visible })
        compare(messageBox.text, "Do you want to use last diagnostic?")
        compare(messageBox.okButtonText, "Yes")
        compare(messageBox.cancelButtonText, "No")
        verify(messageBox.okButtonVisible && messageBox.cancelButtonVisible)
        verify(mask.show)
        verify(!editor.expansion)

        clickBoxButton(data.answer)
        verify(messageBox.visible)
        verify(!messageBox.okButtonVisible)
        compare(messageBox.cancelButtonText, "BACK")
        if (data.answer === "okButton") {
            compare(messageBox.text, "Skipped diagnostic step, please send repair order.")
            compare(loads.count, 1)
            compare(starts.count, 0)
            verify(editor.dataReady)
            compare(repairInfo.rawMap["cpubrand"], "kept processor")
            compare(editor.url, "http://example.com")
        } else {
            compare(messageBox.text, "Diagnosis has been restarted.")
            compare(starts.count, 1)
            compare(loads.count, 0)
            verify(!editor.dataReady)
            compare(editor.url, "")
        }
        // Arriving while the box is up, the data did not bring the editor in.
        verify(!editor.expansion)

        clickBoxButton("cancelButton")
        verify(!messageBox.visible)
        verify(editor.expansion)
        verify(mask.show)

        // The choice's handlers are gone: later boxes do only their own work.
        editor.hide()
        messageBox.showAsk("Another question")
        clickBoxButton("okButton")
        messageBox.showMessage("Another message")
        clickBoxButton("cancelButton")
        verify(!editor.expansion)
        verify(!mask.show)
        compare(loads.count, data.answer === "okButton" ? 1 : 0)
        compare(starts.count, data.answer === "okButton" ? 0 : 1)
    }

    // Clicked before the preloaded page is there: the page comes at once,
    // wired once, and the diagnosis runs.
    function test_startDiagnosisBeforePreloadEnds() {
        frame = Frame.createStarting(testCase)
        editor = Frame.part(testCase, frame, "repairEditor")
        var mainLoader = Frame.part(testCase, frame, "mainLoader")
        var preload = Frame.loaders(testCase, frame)[1]
        var changes = spy(mainLoader, "sourceChanged")
        var starts = spy(frame, "startDiagnosis")
        compare(preload.status, Loader.Loading)

        Frame.click(testCase, findChild(Frame.loadedPage(testCase, frame, Frame.mainPage), "startDiagnosisButton"))
        compare(changes.count, 1)
        compare(String(changes.signalArguments[0][0]), Frame.diagnosisPage)
        var page = preload.item
        verify(page !== null)
        verify(changes.signalArguments[0][1] === page)
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(Frame.shownSource(testCase, frame), Frame.diagnosisPage)

        tryCompare(starts, "count", 1)
        verify(editor.expansion)
        // The page's own run: under way, it keeps the page loaded.
        verify(page.keepLoaded)
        compare(changes.count, 1)
        compare(starts.count, 1)
    }

    function test_diagnosisEndShowsEditor_data() {
        return [
            { tag: "editor collapsed, no box", box: false, shown: true },
            { tag: "box up", box: true, shown: false }
        ]
    }

    function test_diagnosisEndShowsEditor(data) {
        makeFrame()
        if (data.box)
            messageBox.showMessage("Busy")
        var page = Frame.loadedPage(testCase, frame, Frame.diagnosisPage)
        page.diagnoseFinished({ "cpubrand": "measured" })
        verify(editor.dataReady)
        compare(editor.expansion, data.shown)
        compare(repairInfo.rawMap["cpubrand"], "measured")
    }

    function test_sendRepair() {
        makeFrame()
        var page = Frame.loadedPage(testCase, frame, Frame.diagnosisPage)
        var diagnosis = {
            "cpuUsage": { "samples": [12.5, 20] },
            "ram": { "total": 100, "usage": 35 },
            "cpubrand": "processor",
            "bandwidths": [{ "name": "node", "samples": [0, 1500000], "average": 1200000 }]
        }
        page.diagnoseFinished(diagnosis)
        editor.category = 2
        editor.gameCategory = 5
        editor.email = "user@example.com"
        editor.narrative = "The page stays white."
        editor.account = "player_1"
        editor.url = "http://www.example.com/game"
        var added = spy(repairController, "addRepairSuccess")

        var sent = Math.floor(Date.now() / 1000)
        editor.sendRepair()
        tryCompare(added, "count", 1, 30000)
        var answered = Math.ceil(Date.now() / 1000)

        var tickets = standIn.tickets()
        compare(tickets.length, 1)
        var ticket = tickets[0]
        compare(ticket.category, 2)
        compare(ticket.game, 5)
        compare(ticket.email, "user@example.com")
        compare(ticket.events[0].message, "The page stays white.")
        compare(ticket.username, "player_1")
        compare(ticket.url, "http://www.example.com/game")

        var diagnostic = Frame.part(testCase, frame, "networkDiagnostic")
        var raw = ticket.raw
        compare(raw.cpubrand, "processor")
        compare(raw.cpuUsage.samples.length, 2)
        compare(raw.ram.total, "100")
        compare(raw.bandwidths[0].name, "node")
        compare(raw.dns.current.preferred, diagnostic.getDnsServer(UNetworkDiagnostic.Preferred))
        compare(raw.dns.current.alternate, diagnostic.getDnsServer(UNetworkDiagnostic.Alternate))
        verify(Number(raw.timestamp) >= sent && Number(raw.timestamp) <= answered, raw.timestamp)
        // The diagnosis page's own map stays as it was.
        verify(diagnosis.dns === undefined)
        verify(diagnosis.timestamp === undefined)
    }

    // A form the editor files as it stands, with diagnosis data at hand.
    function fillEditor() {
        Frame.loadedPage(testCase, frame, Frame.diagnosisPage).diagnoseFinished({ "cpubrand": "measured" })
        editor.category = 1
        editor.gameCategory = 3
        editor.account = "player"
        editor.url = "http://www.example.com/"
    }

    // A filing that succeeds while a box is up takes the box, its answers
    // and the mask away.
    function test_filingWhileBoxIsUp() {
        makeFrame()
        fillEditor()
        editor.show()
        var closing = spy(helvaneController, "sendCloseApplication")
        var added = spy(repairController, "addRepairSuccess")
        helvaneController.sendShowCloseWarning()
        verify(messageBox.visible)
        verify(!editor.expansion)

        editor.sendRepair()
        tryCompare(added, "count", 1, 30000)
        verify(!messageBox.visible)
        verify(!mask.show)
        tryCompare(mask, "visible", false)
        // The window is usable: a click where the mask was reaches the page.
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        var ticketPage = Frame.loadedPage(testCase, frame, Frame.repairInfoPage)
        var backs = spy(ticketPage, "switchToRepairListPage")
        Frame.click(testCase, findChild(ticketPage, "backButton"))
        compare(backs.count, 1)

        // The close warning's OK went with it.
        var loads = spy(frame, "loadLastDiagnostic")
        frame.showDiagnosisMessageIfNeed(true)
        clickBoxButton("okButton")
        compare(loads.count, 1)
        compare(closing.count, 0)
    }

    // The editor slides out of a successful filing as it was: the block on
    // the next filing shows only when it is opened again.
    function test_filingLeavesEditorAsItWas() {
        makeFrame()
        fillEditor()
        editor.show()
        tryCompare(editor, "x", 0)
        var stateMask = findChild(editor, "stateMask")
        var stateText = findChild(editor, "stateText")
        var shownOnTheWayOut = []
        var watch = function () {
            if (!editor.expansion && stateMask.visible)
                shownOnTheWayOut.push(stateText.text)
        }
        editor.xChanged.connect(watch)
        var added = spy(repairController, "addRepairSuccess")
        editor.sendRepair()
        tryCompare(added, "count", 1, 30000)
        tryCompare(editor, "x", -editor.width)
        editor.xChanged.disconnect(watch)
        compare(shownOnTheWayOut, [])
        compare(editor.repairEditorState, 3)

        editor.show()
        verify(stateMask.visible)
        compare(stateText.text, "You can't send repair order again for an hour.")
    }

    // A box that replaces the question drops the question's answers.
    function test_replacedQuestion_data() {
        return [
            { tag: "by a message", replace: function () { repairController.error(3002, "Replacing message") },
              button: "cancelButton" },
            { tag: "by another question", replace: function () { messageBox.showAsk("Replacing question") },
              button: "okButton" },
            { tag: "by the close warning, cancelled", replace: function () { helvaneController.sendShowCloseWarning() },
              button: "cancelButton" }
        ]
    }

    function test_replacedQuestion(data) {
        makeFrame()
        editor.url = "http://example.com"
        var starts = spy(frame, "startDiagnosis")
        var loads = spy(frame, "loadLastDiagnostic")
        frame.showDiagnosisMessageIfNeed(true)
        compare(messageBox.text, "Do you want to use last diagnostic?")

        data.replace()
        verify(messageBox.text !== "Do you want to use last diagnostic?")
        clickBoxButton(data.button)
        compare(starts.count, 0)
        compare(loads.count, 0)
        compare(editor.url, "http://example.com")
        verify(!editor.expansion)
        verify(messageBox.text !== "Diagnosis has been restarted.")
        verify(messageBox.text !== "Skipped diagnostic step, please send repair order.")
    }

    // Once up, the too-old box stays until the program closes: later boxes
    // do not replace it and nothing behind it can be used.
    function test_versionGateStays_data() {
        return [
            { tag: "an error of the controller", later: function () { repairController.error(3002, "Later") } },
            { tag: "a ticket look-up that fails", later: function () {
                var failed = spy(repairController, "getRepairFail")
                repairController.getRepair("19999")
                failed.wait(30000)
            } },
            { tag: "a filing's success", later: function () { repairController.addRepairSuccess(null) } },
            { tag: "the diagnosis question", later: function () { frame.showDiagnosisMessageIfNeed(true) } },
            { tag: "the close warning", later: function () { helvaneController.sendShowCloseWarning() } },
            { tag: "the diagnosis ending", later: function () {
                Frame.loadedPage(testCase, frame, Frame.diagnosisPage).diagnoseFinished({})
            } },
            { tag: "the editor asked for", later: function () { editor.show() } }
        ]
    }

    function test_versionGateStays(data) {
        standIn.setMinimumVersion("2.0.0")
        makeFrame()
        var gate = "Helvane version is too old, please download the latest version."
        tryCompare(messageBox, "text", gate, 30000)
        var closing = spy(helvaneController, "sendCloseApplication")

        data.later()
        compare(messageBox.text, gate)
        verify(messageBox.visible)
        verify(messageBox.okButtonVisible)
        compare(messageBox.okButtonText, "OK")
        verify(!messageBox.cancelButtonVisible)
        verify(!messageBox.showLoadingImage)
        verify(!editor.expansion)
        verify(mask.show)
        mouseMove(frame, 100, 100)
        mouseClick(frame, 100, 100)
        verify(messageBox.visible)
        compare(closing.count, 0)

        clickBoxButton("okButton")
        compare(closing.count, 1)
    }

    // Errors of calls other than the filing leave the editor's state alone:
    // the form stays closed while it waits, sends or the portal is down.
    function test_unrelatedErrorsKeepEditorState_data() {
        var rows = []
        var states = [{ name: "waiting", state: 1 }, { name: "sending", state: 2 }, { name: "portal maintenance", state: 4 }]
        for (var i = 0; i < states.length; ++i) {
            rows.push({ tag: states[i].name + ", a look-up fails", state: states[i].state, source: "lookup" })
            rows.push({ tag: states[i].name + ", an event fetch fails", state: states[i].state, source: "events" })
        }
        return rows
    }

    function test_unrelatedErrorsKeepEditorState(data) {
        makeFrame()
        // The checker's first answers would set the state themselves.
        var checker = findChild(editor, "orderChecker")
        var lists = spy(checker, "maintenanceInfoUpdated")
        var sendables = spy(checker, "repairOrderSendableUpdated")
        tryVerify(function () { return lists.count > 0 && sendables.count > 0 }, 30000)
        var errors = spy(repairController, "error")
        var id = standIn.addTicket({ "status": 1 }).id
        editor.repairEditorState = data.state
        if (data.source === "lookup") {
            standIn.setNextReply({ "path": "^/api/v1/troubleshooting/" + id + "$", "status": 500, "body": "" })
            repairController.getRepair(id)
        } else {
            var found = spy(repairController, "getRepairSuccess")
            repairController.getRepair(id)
            found.wait(30000)
            standIn.setNextReply({ "path": "^/api/v1/troubleshooting/" + id + "/events$", "status": 500, "body": "" })
            var ticket = found.signalArguments[0][0]
            ticket.isReading = true
        }
        tryCompare(errors, "count", 1, 30000)
        if (ticket)
            ticket.isReading = false
        verify(errors.signalArguments[0][0] !== 3003)
        compare(messageBox.text, errors.signalArguments[0][1])
        compare(editor.repairEditorState, data.state)
    }

    function test_versionGate_data() {
        return [
            { tag: "newer minimum", minimum: "1.6.5", tooOld: true },
            { tag: "this version", minimum: "1.6.4", tooOld: false },
            { tag: "older minimum", minimum: "1.5.99", tooOld: false },
            { tag: "older minor with a large patch", minimum: "1.5.999", tooOld: false },
            { tag: "newer patch of two digits", minimum: "1.6.10", tooOld: true },
            { tag: "newer major", minimum: "10.0.0", tooOld: true },
            { tag: "part not a number", minimum: "1.7.0x5", tooOld: false },
            { tag: "malformed", minimum: "1.6", tooOld: false },
            { tag: "not a version", minimum: "latest", tooOld: false }
        ]
    }

    function test_versionGate(data) {
        // The frame's own inquiry at start: its answer may come while the
        // frame is still being made.
        var answers = spy(helvaneController, "inquireMinimumVersionSupportSucceed")
        makeFrame()
        tryCompare(answers, "count", 1, 30000)
        // Right after a box that hid its OK button.
        messageBox.showMessage("Earlier message")

        standIn.setMinimumVersion(data.minimum)
        helvaneController.inquireMinimumVersionSupport()
        tryCompare(answers, "count", 2, 30000)
        compare(answers.signalArguments[1][0], data.minimum)

        verify(messageBox.visible)
        if (data.tooOld) {
            compare(messageBox.text, "Helvane version is too old, please download the latest version.")
            verify(messageBox.okButtonVisible)
            verify(!messageBox.cancelButtonVisible)
            compare(messageBox.okButtonText, "OK")
            verify(findChild(messageBox, "okButton").visible)
            verify(!findChild(messageBox, "cancelButton").visible)
            verify(mask.show)
        } else {
            compare(messageBox.text, "Earlier message")
            verify(!messageBox.okButtonVisible)
        }
    }

    function test_versionGateOkCloses() {
        standIn.setMinimumVersion("2.0.0")
        var closing = spy(helvaneController, "sendCloseApplication")
        makeFrame()
        tryVerify(function () { return messageBox.visible }, 30000)
        compare(messageBox.text, "Helvane version is too old, please download the latest version.")
        compare(closing.count, 0)
        clickBoxButton("okButton")
        compare(closing.count, 1)
    }

    function test_versionInquiryRetried() {
        standIn.setNextReply({ "path": "^/api/v1/version/min$", "status": 500, "body": "", "count": 3 })
        var failures = spy(helvaneController, "inquireMinimumVersionSupportFailed")
        var answers = spy(helvaneController, "inquireMinimumVersionSupportSucceed")
        var times = []
        var note = function () { times.push(Date.now()) }
        helvaneController.inquireMinimumVersionSupportFailed.connect(note)
        helvaneController.inquireMinimumVersionSupportSucceed.connect(note)

        makeFrame({ "reinquiryInterval": 300 })
        tryCompare(answers, "count", 1, 30000)
        helvaneController.inquireMinimumVersionSupportFailed.disconnect(note)
        helvaneController.inquireMinimumVersionSupportSucceed.disconnect(note)
        compare(failures.count, 3)
        compare(times.length, 4)
        for (var i = 1; i < times.length; ++i)
            verify(times[i] - times[i - 1] >= 300, "retry " + i + " after " + (times[i] - times[i - 1]) + " ms")
        verify(!messageBox.visible)

        // Two more intervals: no inquiry follows the answer.
        wait(700)
        var inquiries = standIn.requests().filter(function (request) {
            return request.path === "/api/v1/version/min"
        })
        compare(inquiries.length, 4)
    }

    function test_closeWarning() {
        makeFrame()
        var closing = spy(helvaneController, "sendCloseApplication")
        helvaneController.sendShowCloseWarning()
        verify(messageBox.visible)
        compare(messageBox.text, "You have unresolved repair orders, do you want to close Helvane?")
        compare(messageBox.okButtonText, "OK")
        compare(messageBox.cancelButtonText, "CANCEL")

        clickBoxButton("cancelButton")
        verify(!messageBox.visible)
        verify(!mask.show)
        // No handler is left behind on the box.
        messageBox.showAsk("Something else?")
        clickBoxButton("okButton")
        compare(closing.count, 0)

        helvaneController.sendShowCloseWarning()
        clickBoxButton("okButton")
        compare(closing.count, 1)
    }

    // The editor's check before sending failed: the box says why.
    function test_failedCheckShown() {
        makeFrame()
        editor.sendFailed(503, "Troubleshooting system on repair, please wait")
        verify(messageBox.visible)
        compare(messageBox.text, "Troubleshooting system on repair, please wait")
        clickBoxButton("cancelButton")
        verify(!messageBox.visible)
    }

    // A ticket filed before the list is first opened does not hide the
    // stored ones.
    function test_listAfterFiling() {
        standIn.clearStore()
        var stored = standIn.addStoredTicket({})
        makeFrame()
        var added = spy(repairController, "addRepairSuccess")
        repairController.addRepair(2, 5, "", "It stays black.", "player_1", "http://www.example.com/game", {})
        tryCompare(added, "count", 1, 30000)
        var filed = added.signalArguments[0][0].id

        Frame.show(testCase, frame, Frame.mainPage, "right")
        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "repairInquiryButton"))
        compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
        var list = Frame.loadedPage(testCase, frame, Frame.repairListPage)
        var listedIds = function () {
            var ids = []
            for (var i = 0; i < list.itemModel.count; ++i)
                ids.push(list.itemModel.get(i).repairItem.id)
            return ids
        }
        tryVerify(function () { return listedIds().length === 2 }, 30000, "both tickets listed")
        compare(listedIds(), [filed, stored])
    }

    // Each check during maintenance reports it again; the page shows the
    // latest times.
    function test_serviceMaintenance() {
        makeFrame()
        var checker = findChild(editor, "orderChecker")
        var underMaintenance = spy(editor, "troubleshootingSystemUnderMaintenance")
        var finished = spy(editor, "troubleshootingSystemMaintenanceFinished")
        var page
        var latestTimes = function () {
            var times = underMaintenance.signalArguments[underMaintenance.count - 1]
            return times[0] + "~" + times[1]
        }

        // An editor open on the portal's maintenance goes with the page.
        standIn.setGameMaintenance([{ "category": 1000, "start": "2031-03-04 09:00:00",
                                      "end": "2031-03-04 11:00:00" }])
        checker.periodicCheckTask()
        tryCompare(editor, "repairEditorState", 4, 30000)
        editor.show()
        tryCompare(editor, "x", 0)

        standIn.setServiceMaintenance("2031-03-04 10:00:00", "2031-03-04 12:30:00")
        checker.periodicCheckTask()
        tryVerify(function () { return underMaintenance.count > 0 }, 30000)
        compare(Frame.shownSource(testCase, frame), Frame.maintenancePage)
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        verify(!editor.expansion)
        tryCompare(editor, "x", -editor.width)
        // Nor does it come back over the page, asked or when a diagnosis ends.
        editor.show()
        repairInfo.handleDiagnoseFinished({ "cpubrand": "measured" })
        verify(!editor.expansion)
        page = Frame.loadedPage(testCase, frame, Frame.maintenancePage)
        var shownTimes = latestTimes()
        verify(shownTimes.endsWith("~12:30"), shownTimes)
        compare(findChild(page, "maintenanceTimeText").text, shownTimes)

        // New times reach the page on show.
        standIn.setServiceMaintenance("2031-03-04 10:00:00", "2031-03-05 08:00:00")
        checker.periodicCheckTask()
        tryVerify(function () { return latestTimes() !== shownTimes }, 30000)
        verify(latestTimes().endsWith(" 08:00"), latestTimes())
        compare(findChild(page, "maintenanceTimeText").text, latestTimes())
        verify(Frame.loadedPage(testCase, frame, Frame.maintenancePage) === page)

        standIn.endServiceMaintenance()
        checker.periodicCheckTask()
        tryCompare(finished, "count", 1, 30000)
        compare(Frame.shownSource(testCase, frame), Frame.mainPage)
        editor.show()
        verify(editor.expansion)
    }

    function test_mask() {
        makeFrame()
        verify(!mask.show)
        verify(!mask.visible)
        // Hidden, it leaves the start page's buttons to the user.
        var mainPage = Frame.loadedPage(testCase, frame, Frame.mainPage)
        Frame.click(testCase, findChild(mainPage, "repairInquiryButton"))
        compare(Frame.shownSource(testCase, frame), Frame.repairListPage)
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })

        editor.show()
        tryCompare(mask, "opacity", 0.8)
        mouseMove(frame, 800, 400)
        mouseClick(frame, 800, 400)
        verify(!editor.expansion)
        verify(!mask.show)
        tryCompare(mask, "visible", false)

        messageBox.showMessage("Stay")
        mouseMove(frame, 100, 100)
        mouseClick(frame, 100, 100)
        verify(messageBox.visible)
        verify(mask.show)
    }
}
