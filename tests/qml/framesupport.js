.pragma library

// Helpers of the tests that run the program's frame (qrc:/main.qml).

var mainPage = "qrc:/UMainPage.qml"
var maintenancePage = "qrc:/UMaintenancePage.qml"
var diagnosisPage = "qrc:/UDiagnosisPage.qml"
var repairListPage = "qrc:/repair/URepairList.qml"
var repairInfoPage = "qrc:/repair/URepairInfo.qml"

// A frame that goes at the end of the running test, as it stands at once:
// the diagnosis page is still loading in the background.
function createStarting(testCase, properties) {
    var component = Qt.createComponent("qrc:/main.qml")
    if (component.status !== 1)
        testCase.fail("main.qml: " + component.errorString())
    return testCase.createTemporaryObject(component, testCase, properties || {})
}

// A frame whose diagnosis page, preloaded at start, is there.
function create(testCase, properties) {
    var frame = createStarting(testCase, properties)
    testCase.tryVerify(function () { return loadedPage(testCase, frame, diagnosisPage) !== null }, 10000,
                       "diagnosis page preloaded")
    return frame
}

function part(testCase, frame, objectName) {
    var found = testCase.findChild(frame, objectName)
    if (!found)
        testCase.fail("no " + objectName + " in the frame")
    return found
}

function loaders(testCase, frame) {
    return [part(testCase, frame, "firstLoader"), part(testCase, frame, "secondLoader"),
            part(testCase, frame, "spareLoader")]
}

function shownLoader(testCase, frame) {
    return part(testCase, frame, "mainLoader").shownLoader
}

function shownSource(testCase, frame) {
    return String(shownLoader(testCase, frame).source)
}

// The loaded page of that source, on show or left behind; null if none.
function loadedPage(testCase, frame, source) {
    var all = loaders(testCase, frame)
    for (var i = 0; i < all.length; ++i) {
        if (String(all[i].source) === source)
            return all[i].item
    }
    return null
}

// The Loader on show stands in place, the others beside it.
function slideFinished(testCase, frame) {
    var shown = shownLoader(testCase, frame)
    return loaders(testCase, frame).every(function (loader) {
        return loader === shown ? loader.x === 0 : Math.abs(loader.x) === frame.width
    })
}

// Loads a page through the frame's loader and waits until it has slid in.
function show(testCase, frame, source, direction) {
    part(testCase, frame, "mainLoader").loadPage(source, direction || "left")
    testCase.verify(shownSource(testCase, frame) === source, "page " + source + " loaded")
    testCase.tryVerify(function () { return slideFinished(testCase, frame) }, 5000,
                       "page " + source + " on show")
}

// Clicks the middle of an item the way a user does: move there, then click.
function click(testCase, item) {
    testCase.mouseMove(item, item.width / 2, item.height / 2)
    testCase.mouseClick(item, item.width / 2, item.height / 2)
}
