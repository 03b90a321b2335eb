import QtQuick 2.15
import QtTest 1.2
import "framesupport.js" as Frame
import "support"

SpyTestCase {
    id: testCase
    name: "PageLoader"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var frame
    property var mainLoader
    property var first
    property var second

    function init() {
        standIn.reset()
        frame = Frame.create(testCase)
        mainLoader = Frame.part(testCase, frame, "mainLoader")
        var pair = Frame.loaders(testCase, frame)
        first = pair[0]
        second = pair[1]
    }

    function test_startPages() {
        compare(String(first.source), Frame.mainPage)
        compare(first.x, 0)
        // The diagnosis page waits off-screen, already loaded.
        compare(String(second.source), Frame.diagnosisPage)
        verify(second.item)
        compare(second.x, frame.width)
        compare(mainLoader.nextLoader, second)
        compare(mainLoader.shownLoader, first)
        verify(first.item.shown)
        verify(!second.item.shown)
        // Hidden there, it draws nothing new.
        verify(first.item.visible)
        verify(!second.item.visible)
    }

    // Right after start-up the diagnosis page still loads behind the start
    // page, which is there at once. Each page is wired once it exists, with
    // its page: the preload when it is done, or a page asked for meanwhile
    // at once, the preload it replaces never.
    function test_wiredOnceLoaded_data() {
        return [
            { tag: "preload left alone", wired: Frame.diagnosisPage, next: Frame.maintenancePage },
            { tag: "preloading page asked for", ask: Frame.diagnosisPage, wired: Frame.diagnosisPage,
              next: Frame.mainPage },
            { tag: "another page asked for", ask: Frame.maintenancePage, wired: Frame.maintenancePage,
              next: Frame.mainPage }
        ]
    }

    function test_wiredOnceLoaded(data) {
        var starting = Frame.createStarting(testCase)
        var loader = Frame.part(testCase, starting, "mainLoader")
        var slots = Frame.loaders(testCase, starting)
        var changes = spy(loader, "sourceChanged")
        verify(slots[0].item)
        compare(String(slots[1].source), Frame.diagnosisPage)
        compare(slots[1].status, Loader.Loading)
        compare(slots[1].item, null)

        if (data.ask) {
            loader.loadPage(data.ask, "left")
            // Not a moment of an empty page sliding in.
            compare(changes.count, 1)
            verify(Frame.shownLoader(testCase, starting).item !== null)
            tryVerify(function () { return Frame.slideFinished(testCase, starting) })
        } else {
            tryCompare(changes, "count", 1, 10000)
        }
        compare(String(changes.signalArguments[0][0]), data.wired)
        var page = changes.signalArguments[0][1]
        verify(page !== null)
        verify(page === Frame.loadedPage(testCase, starting, data.wired))
        // Longer than the rest of the preload would take: nothing more.
        wait(300)
        compare(changes.count, 1)

        // Wired: its page switch reaches the loader.
        page.switchPage(data.next, "left")
        compare(Frame.shownSource(testCase, starting), data.next)
    }

    function test_pageOnShowIsNotLoadedAgain() {
        var page = first.item
        var changes = spy(mainLoader, "sourceChanged")
        var stops = spy(mainLoader, "animationStop")
        mainLoader.loadPage(Frame.mainPage, "left")
        // Longer than a slide: none starts.
        wait(400)
        compare(changes.count, 0)
        compare(stops.count, 0)
        verify(first.item === page)
        compare(first.x, 0)
        compare(second.x, frame.width)
    }

    function test_slide_data() {
        return [
            { tag: "left comes in from the right", direction: "left", from: 1 },
            { tag: "right comes in from the left", direction: "right", from: -1 },
            { tag: "any other direction as left", direction: "up", from: 1 },
            { tag: "no direction as left", direction: "", from: 1 }
        ]
    }

    function test_slide(data) {
        var mainPage = first.item
        var changes = spy(mainLoader, "sourceChanged")
        var stops = spy(mainLoader, "animationStop")

        mainLoader.loadPage(Frame.maintenancePage, data.direction)
        compare(changes.count, 1)
        compare(String(changes.signalArguments[0][0]), Frame.maintenancePage)
        verify(changes.signalArguments[0][1] === second.item)
        // Both move: the new page from one side, the old one towards the other.
        verify(second.x * data.from > frame.width / 2)
        compare(mainLoader.nextLoader, first)

        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(second.x, 0)
        compare(first.x, -data.from * frame.width)
        verify(second.item.visible)
        verify(!first.item.visible)
        // The page left behind stays loaded.
        verify(first.item === mainPage)
        tryCompare(stops, "count", 1)
        // No second stop follows.
        wait(300)
        compare(stops.count, 1)
    }

    function test_pageLeftBehindComesBackWithoutReload() {
        var mainPage = first.item
        Frame.show(testCase, frame, Frame.maintenancePage)
        var changes = spy(mainLoader, "sourceChanged")
        Frame.show(testCase, frame, Frame.mainPage, "right")
        compare(changes.count, 0)
        verify(first.item === mainPage)
        compare(second.x, frame.width)
    }

    function test_reloadAfterAnotherPage() {
        var diagnosis = second.item
        Frame.show(testCase, frame, Frame.diagnosisPage)
        verify(second.item === diagnosis)
        Frame.show(testCase, frame, Frame.repairListPage)
        verify(first.item !== null)
        compare(String(first.source), Frame.repairListPage)
        // The start page was replaced: it is loaded afresh.
        var changes = spy(mainLoader, "sourceChanged")
        Frame.show(testCase, frame, Frame.mainPage)
        compare(changes.count, 1)
        compare(String(second.source), Frame.mainPage)
    }

    // A page that must stay loaded keeps its Loader: the next page goes
    // into the spare one, and the kept page comes back as it was.
    function test_pageThatMustStay() {
        var diagnosis = second.item
        Frame.show(testCase, frame, Frame.diagnosisPage)
        diagnosis.keepLoaded = true
        Frame.show(testCase, frame, Frame.mainPage, "right")
        var changes = spy(mainLoader, "sourceChanged")
        var stops = spy(mainLoader, "animationStop")
        Frame.show(testCase, frame, Frame.repairListPage)
        compare(changes.count, 1)
        compare(String(Frame.loaders(testCase, frame)[2].source), Frame.repairListPage)
        verify(second.item === diagnosis)
        verify(!diagnosis.shown)
        tryCompare(stops, "count", 1)

        Frame.show(testCase, frame, Frame.diagnosisPage)
        compare(changes.count, 1)
        verify(second.item === diagnosis)
        verify(diagnosis.shown)

        // Released, it is replaced like any page left behind.
        diagnosis.keepLoaded = false
        Frame.show(testCase, frame, Frame.maintenancePage)
        Frame.show(testCase, frame, Frame.repairInfoPage)
        verify(Frame.loadedPage(testCase, frame, Frame.diagnosisPage) === null)
    }

    // The start page's button, clicked while the start page slides out.
    function test_clicksDuringSlideHaveNoEffect() {
        var blocker = Frame.part(testCase, frame, "slideBlocker")
        var mainPage = first.item
        var inquiry = findChild(mainPage, "repairInquiryButton")
        var switches = spy(mainPage, "switchPage")
        var caught = false
        var sliding = function () { return first.x !== 0 && second.x !== 0 }
        // A loaded machine may skip the middle of a slide; try again then.
        for (var attempt = 0; attempt < 5 && !caught; ++attempt) {
            mainLoader.loadPage(attempt % 2 ? Frame.mainPage : Frame.maintenancePage, "left")
            for (var i = 0; i < 50 && !sliding(); ++i)
                wait(5)
            if (!sliding())
                continue
            var point = inquiry.mapToItem(testCase, inquiry.width / 2, inquiry.height / 2)
            mouseClick(testCase, point.x, point.y)
            caught = true
        }
        verify(caught, "no click landed mid-slide")
        tryVerify(function () { return Frame.slideFinished(testCase, frame) })
        compare(switches.count, 0)
        verify(!blocker.enabled)
    }

    function test_pageChangeStopsSpeedTest() {
        var diagnostic = Frame.part(testCase, frame, "networkDiagnostic")
        diagnostic.totalTestTime = 60000
        var started = spy(diagnostic, "downloadSpeedTestStarted")
        var finished = spy(diagnostic, "downloadSpeedTestFinished")
        diagnostic.startDownloadSpeedTest(testSupport.slowDownloadUrl())
        tryCompare(started, "count", 1, 20000)

        var before = Date.now()
        mainLoader.loadPage(Frame.maintenancePage, "left")
        tryCompare(finished, "count", 1, 30000)
        verify(Date.now() - before < 30000)
    }
}
