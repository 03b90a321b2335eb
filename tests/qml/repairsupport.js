.pragma library

// Helpers of the tests of the ticket pages: tickets on the stand-in, the
// controller's ticket items and the pages on their own.

var listPage = "qrc:/repair/URepairList.qml"
var infoPage = "qrc:/repair/URepairInfo.qml"

// A fresh stand-in and an empty local store.
function reset(standIn, testSupport) {
    standIn.reset()
    standIn.clearStore()
    standIn.clearRequests()
    testSupport.resetTools()
    testSupport.clearOpenedUrls()
}

// The tickets of the local store as the controller lists them, once their
// records arrived.
function loadItems(testCase, controller) {
    var listed = testCase.spy(controller, "getRepairListSuccess")
    controller.getRepairs()
    listed.wait(30000)
    var items = []
    for (var i = 0; i < controller.repairItems.length; ++i)
        items.push(controller.repairItems[i])
    return items
}

// A stored ticket with these engineer events (control-form events); answers
// the ticket's item with its events merged.
function ticketWithEvents(testCase, standIn, controller, fields, events) {
    var id = standIn.addStoredTicket(fields || {})
    var eventIds = []
    for (var i = 0; i < (events || []).length; ++i)
        eventIds.push(standIn.addEngineerEvent(id, events[i]))
    var items = loadItems(testCase, controller)
    testCase.verify(items.length === 1 && items[0].id === id, "ticket " + id + " listed")
    return { id: id, item: items[0], events: eventIds }
}

function createPage(testCase, url, properties) {
    var component = Qt.createComponent(url)
    if (component.status !== 1)
        testCase.fail(url + ": " + component.errorString())
    var page = testCase.createTemporaryObject(component, testCase, properties || {})
    testCase.verify(page !== null, url + " created")
    return page
}

function part(testCase, page, objectName) {
    var found = testCase.findChild(page, objectName)
    if (!found)
        testCase.fail("no " + objectName)
    return found
}

// Every descendant of that name, in the order the tree holds them.
function parts(item, objectName) {
    var found = []
    var visit = function (node) {
        var children = node.children || []
        for (var i = 0; i < children.length; ++i) {
            if (children[i].objectName === objectName)
                found.push(children[i])
            visit(children[i])
        }
    }
    visit(item)
    return found
}

// The conversation's rows that are made (those in sight, and a few around
// them), in display order, once the view has taken in the rows' changes.
function messageRows(testCase, page) {
    var view = part(testCase, page, "conversation")
    view.forceLayout()
    var rows = []
    for (var i = 0; i < view.count; ++i) {
        var row = view.itemAtIndex(i)
        if (row)
            rows.push(row)
    }
    return rows
}

// The row of the message at that index, scrolled into sight when it is not.
function messageRow(testCase, page, index) {
    var view = part(testCase, page, "conversation")
    view.positionViewAtIndex(index, 2 /* ListView.Visible */)
    view.forceLayout()
    var row = view.itemAtIndex(index)
    testCase.verify(row !== null, "row " + index + " made")
    return row
}

// The messages of the page's rows, as their texts.
function rowTexts(page) {
    var texts = []
    for (var i = 0; i < page.listModel.count; ++i) {
        var message = page.listModel.get(i).messageItem
        texts.push(message ? message.message : null)
    }
    return texts
}

function comments(standIn, id) {
    return standIn.comments(id)
}

// Clicks the middle of an item the way a user does: move there, then click.
function click(testCase, item) {
    testCase.mouseMove(item, item.width / 2, item.height / 2)
    testCase.mouseClick(item, item.width / 2, item.height / 2)
}
