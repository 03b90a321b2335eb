import QtQuick 2.15
import QtTest 1.2
import "framesupport.js" as Frame
import "support"

// How the frame wires its pages, with a probe page in place of each page
// (tests/qml/probes) so that every call the wiring makes is counted, also
// on pages that the frame has already dropped.
SpyTestCase {
    id: testCase
    name: "FrameWiring"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var frame
    property var editor
    property var mainLoader
    property var repairInfo

    function initTestCase() {
        testSupport.usePageProbes()
    }

    function init() {
        standIn.reset()
        frame = Frame.create(testCase)
        editor = Frame.part(testCase, frame, "repairEditor")
        mainLoader = Frame.part(testCase, frame, "mainLoader")
        repairInfo = Frame.part(testCase, frame, "repairInfo")
    }

    // Every page goes into a Loader and out of it again, several times; then
    // page is on show and partner left behind it.
    function showAfterReloads(page, partner) {
        var pages = [Frame.repairListPage, Frame.repairInfoPage, Frame.maintenancePage,
                     Frame.diagnosisPage, Frame.mainPage]
        for (var round = 0; round < 2; ++round) {
            for (var i = 0; i < pages.length; ++i)
                Frame.show(testCase, frame, pages[(i + round) % pages.length], i % 2 ? "left" : "right")
        }
        Frame.show(testCase, frame, partner)
        Frame.show(testCase, frame, page)
        return Frame.loadedPage(testCase, frame, page)
    }

    // Each signal that the frame wires to or from a page is handled once.
    // Pages of a row stay loaded while its cases run, one after the other.
    function test_wiring_data() {
        var diagnostic = function () { return Frame.part(testCase, frame, "networkDiagnostic") }
        return [
            { tag: "start page", page: Frame.mainPage, partner: Frame.diagnosisPage, cases: [
                { name: "asks the diagnosis page", trigger: function (page) { page.switchToDiagnosisPage() },
                  frameSignal: "checkDiagnosisData", calls: { "checkDiagnosisData": 1 } }
            ] },
            { tag: "start page and list page", page: Frame.mainPage, partner: Frame.repairListPage, cases: [
                { name: "fills the list page", trigger: function (page) { page.switchToRepairListPage() },
                  calls: { "appendRepairFromList": 1 } }
            ] },
            { tag: "maintenance page", page: Frame.maintenancePage, partner: Frame.mainPage, cases: [
                { name: "takes new times",
                  trigger: function (page) { editor.troubleshootingSystemUnderMaintenance("06/01(Mon) 10:00", "12:00") },
                  calls: { "setMaintenanceTimeText": 1 }, args: { "setMaintenanceTimeText": ["06/01(Mon) 10:00", "12:00"] } }
            ] },
            { tag: "diagnosis page", page: Frame.diagnosisPage, partner: Frame.repairListPage, cases: [
                { name: "frame asks for diagnosis data", trigger: function (page) { frame.checkDiagnosisData() },
                  calls: { "checkDiagnosisData": 1 } },
                { name: "frame starts a diagnosis", trigger: function (page) { frame.startDiagnosis() },
                  calls: { "startDiagnosis": 1 } },
                { name: "frame loads the kept diagnosis", trigger: function (page) { frame.loadLastDiagnostic() },
                  calls: { "loadDiagnostic": 1 } },
                { name: "frame clears the kept diagnosis", trigger: function (page) { frame.clearDiagnosisData() },
                  calls: { "clearDiagnostic": 1 } },
                { name: "speed test started", trigger: function (page) { diagnostic().downloadSpeedTestStarted() },
                  calls: { "downloadSpeedTestStarted": 1 } },
                { name: "speed test progress", trigger: function (page) { diagnostic().notifyCurrentDownloadBps(1500000, 12) },
                  calls: { "notifyCurrentDownloadBps": 1 } },
                { name: "speed test finished", trigger: function (page) { diagnostic().downloadSpeedTestFinished(1200000) },
                  calls: { "downloadSpeedTestFinished": 1 }, args: { "downloadSpeedTestFinished": [1200000] } },
                { name: "speed test failed", trigger: function (page) { diagnostic().downloadSpeedTestError(5, "Operation canceled") },
                  calls: { "downloadSpeedTestError": 1 } },
                { name: "no kept diagnosis starts one", trigger: function (page) { page.diagnosisDataChecked(false) },
                  frameSignal: "startDiagnosis", calls: { "startDiagnosis": 1 } },
                { name: "page starts the speed test",
                  trigger: function (page) { page.startDownloadSpeedTest(testSupport.slowDownloadUrl()) },
                  calls: { "downloadSpeedTestStarted": 1 } }
            ] },
            { tag: "list page", page: Frame.repairListPage, partner: Frame.mainPage, cases: [
                { name: "ticket found", trigger: function (page) { repairController.getRepairSuccess(null) },
                  calls: { "handleGetSignalRepairSuccess": 1 } },
                { name: "ticket not found", trigger: function (page) { repairController.getRepairFail() },
                  calls: { "handleGetSignalRepairFail": 1 } },
                { name: "a search goes to the service", trigger: function (page) { page.findSingleRepair("10999") },
                  calls: { "handleGetSignalRepairFail": 1 }, requests: "/api/v1/troubleshooting/10999" },
                { name: "slide ended", trigger: function (page) { mainLoader.animationStop() },
                  calls: { "enableListview": 1 } },
                { name: "tickets arrived", trigger: function (page) { repairController.getRepairListSuccess() },
                  calls: { "appendRepairFromList": 1 } }
            ] },
            { tag: "list page and ticket page", page: Frame.repairListPage, partner: Frame.repairInfoPage, cases: [
                { name: "opens a ticket", trigger: function (page) { page.showDetailedInfo({ "id": "10042" }) },
                  calls: { "settingRepair": 1 }, args: { "settingRepair": [{ "id": "10042" }] } }
            ] },
            { tag: "ticket page", page: Frame.repairInfoPage, partner: Frame.repairListPage, cases: [
                { name: "back to the list", trigger: function (page) { page.switchToRepairListPage() },
                  calls: { "appendRepairFromList": 1 } }
            ] }
        ]
    }

    function test_wiring(data) {
        var page = showAfterReloads(data.page, data.partner)
        for (var i = 0; i < data.cases.length; ++i) {
            var wiring = data.cases[i]
            testSupport.clearProbeCalls()
            standIn.clearRequests()
            var frameSpy = wiring.frameSignal ? spy(frame, wiring.frameSignal) : null
            wiring.trigger(page)
            for (var name in wiring.calls) {
                tryVerify(function () { return testSupport.probeCallCount(name) >= wiring.calls[name] }, 30000,
                          wiring.name + ": " + name)
            }
            // Anything late would come now.
            wait(100)
            for (name in wiring.calls)
                compare(testSupport.probeCallCount(name), wiring.calls[name], wiring.name + ": " + name)
            for (name in wiring.args)
                compare(testSupport.lastProbeCall(name), wiring.args[name], wiring.name + ": " + name)
            if (frameSpy)
                compare(frameSpy.count, 1, wiring.name)
            if (wiring.requests) {
                compare(standIn.requests().filter(function (request) {
                    return request.path === wiring.requests
                }).length, 1, wiring.name)
            }
        }
    }

    function test_pageInitialized_data() {
        return [
            { tag: "maintenance page shows the kept times", page: Frame.maintenancePage,
              check: function (page) {
                  compare(testSupport.probeCallCount("setMaintenanceTimeText"), 1)
                  compare(testSupport.lastProbeCall("setMaintenanceTimeText"), ["00:00", "00:00"])
              } },
            { tag: "diagnosis page takes the test time", page: Frame.diagnosisPage,
              check: function (page) { compare(page.taskTestTime, 7) } },
            { tag: "list page takes the list's limit", page: Frame.repairListPage,
              check: function (page) {
                  compare(page.theCountRepairCanShowed, repairController.repairItemsLengthLimit)
                  verify(repairInfo.repairListPage === page)
              } },
            { tag: "ticket page is known", page: Frame.repairInfoPage,
              check: function (page) { verify(repairInfo.repairInfoPage === page) } }
        ]
    }

    function test_pageInitialized(data) {
        // The start page and the diagnosis page are loaded at first.
        if (Frame.loadedPage(testCase, frame, data.page)) {
            Frame.show(testCase, frame, Frame.repairListPage)
            Frame.show(testCase, frame, Frame.maintenancePage)
        }
        verify(!Frame.loadedPage(testCase, frame, data.page))
        testSupport.clearProbeCalls()
        Frame.show(testCase, frame, data.page)
        data.check(Frame.loadedPage(testCase, frame, data.page))
    }

    // Each page changes page through the frame's loader.
    function test_switchPage_data() {
        return [
            { tag: "start page", page: Frame.mainPage, next: Frame.repairListPage },
            { tag: "maintenance page", page: Frame.maintenancePage, next: Frame.mainPage },
            { tag: "diagnosis page", page: Frame.diagnosisPage, next: Frame.mainPage },
            { tag: "list page", page: Frame.repairListPage, next: Frame.repairInfoPage },
            { tag: "ticket page", page: Frame.repairInfoPage, next: Frame.repairListPage }
        ]
    }

    function test_switchPage(data) {
        Frame.show(testCase, frame, data.page)
        var page = Frame.loadedPage(testCase, frame, data.page)
        var changes = spy(mainLoader, "sourceChanged")
        page.switchPage(data.next, "right")
        compare(Frame.shownSource(testCase, frame), data.next)
        verify(changes.count <= 1)
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
    }

    function test_controllerResults_data() {
        return [
            { tag: "201 opens the new ticket", reply: null, states: [0, 3], expanded: false,
              cleared: true, box: false, shown: Frame.repairInfoPage },
            { tag: "503 goes back to the start page",
              reply: { "status": 503, "json": { "error": 503, "start": "2031-03-04 10:00:00", "end": "2031-03-04 12:00:00" } },
              states: [0], box: true, shown: Frame.mainPage },
            { tag: "3003 keeps the editor's state",
              reply: { "status": 404, "json": { "error": 3003 } }, states: [], box: true, shown: Frame.diagnosisPage },
            { tag: "another error",
              reply: { "status": 400, "json": { "error": 3002 } }, states: [0], box: true, shown: Frame.diagnosisPage }
        ]
    }

    function test_controllerResults(data) {
        var messageBox = Frame.part(testCase, frame, "messageBox")
        Frame.show(testCase, frame, Frame.diagnosisPage)
        if (data.reply) {
            var reply = data.reply
            reply.method = "POST"
            reply.path = "^/api/v1/troubleshooting$"
            standIn.setNextReply(reply)
        }
        editor.url = "http://www.example.com"
        editor.account = "player"
        editor.category = 1
        editor.gameCategory = 3
        editor.dataReady = true
        editor.show()
        // The editor waits for the answer in its sending state.
        editor.repairEditorState = 2
        var states = []
        var noteState = function () { states.push(editor.repairEditorState) }
        editor.repairEditorStateChanged.connect(noteState)
        var added = spy(repairController, "addRepairSuccess")
        var errors = spy(repairController, "error")
        var cleared = spy(frame, "clearDiagnosisData")
        testSupport.clearProbeCalls()

        editor.sendRepair()
        tryVerify(function () { return added.count + errors.count > 0 }, 30000)
        editor.repairEditorStateChanged.disconnect(noteState)

        compare(states, data.states)
        compare(messageBox.visible, data.box)
        compare(Frame.shownSource(testCase, frame), data.shown)
        if (data.box) {
            compare(messageBox.text, errors.signalArguments[0][1])
            compare(messageBox.cancelButtonText, "BACK")
            compare(cleared.count, 0)
            compare(editor.url, "http://www.example.com")
            return
        }
        verify(!editor.expansion)
        compare(editor.url, "")
        compare(editor.account, "")
        compare(editor.category, -1)
        compare(editor.gameCategory, -1)
        verify(!editor.dataReady)
        compare(cleared.count, 1)
        compare(testSupport.probeCallCount("settingRepair"), 1)
        var ticket = testSupport.lastProbeCall("settingRepair")[0]
        verify(ticket === added.signalArguments[0][0])
        compare(ticket.id, standIn.tickets()[0].id)
    }
}
