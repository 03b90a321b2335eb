import QtQuick 2.15
import QtTest 1.2
import UMessageItem 1.0
import URequireAnalyze 1.0
import USuggestAnalyze 1.0
import "qrc:/components/hyperlink.js" as Hyperlink
import "repairsupport.js" as Repair
import "support"

// The conversation of a shown ticket: links, bubbles and the rows of what
// the service suggests, asks for and changed, with the real ticket items,
// the stand-in service and the stand-in tools.
SpyTestCase {
    id: testCase
    name: "Conversation"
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
        testSupport.setToolOutput("64 bytes from 127.0.0.1\n")
    }

    // A ticket with these events (control form), shown on a page of its own.
    function showTicket(events, fields) {
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, fields, events)
        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(ticket.item)
        return ticket.item
    }

    function rows() {
        return Repair.messageRows(testCase, page)
    }

    function rowAt(index) {
        return Repair.messageRow(testCase, page, index)
    }

    // The text a user sees in a message: line breaks of either kind as "\n".
    function shownText(edit) {
        return edit.getText(0, edit.length).replace(/[\u2028\u2029]/g, "\n")
    }

    function anchors(edit) {
        var found = []
        var pattern = /<a href="([^"]*)"/g
        var match
        while ((match = pattern.exec(edit.text)) !== null) {
            found.push(match[1].replace(/&quot;/g, "\"").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
                       .replace(/&amp;/g, "&"))
        }
        return found
    }

    function test_links_data() {
        return [
            { tag: "a word, an address, a word", text: "see http://example.com/a now",
              anchors: ["http://example.com/a"] },
            { tag: "no address", text: "plain words", anchors: [] },
            { tag: "tags without an address stay as typed", text: "<b>bold</b> & more", anchors: [] },
            { tag: "a refused candidate", text: "broken http://[::1 here", anchors: [] },
            { tag: "text glued before the address", text: "look:https://example.com/x",
              anchors: ["https://example.com/x"] },
            { tag: "markup and quotes inside the address",
              text: "go http://example.com/?q=<i>&x=\"1\" <b>", anchors: ["http://example.com/?q=<i>&x=\"1\""] },
            { tag: "quotes around the address are no host", text: "\"http://example.com\"", anchors: [] },
            { tag: "an anchor typed as text", text: "<a href=\"file:///etc/passwd\">x</a> http://ok.example.com",
              anchors: ["http://ok.example.com"] },
            { tag: "line breaks, CR LF among them", text: "one\r\nhttp://example.com\rtwo\nthree",
              shown: "one\nhttp://example.com\ntwo\nthree", anchors: ["http://example.com"] },
            { tag: "two links and blanks kept", text: "a  http://a.example.com and https://b.example.org",
              anchors: ["http://a.example.com", "https://b.example.org"] }
        ]
    }

    // The bubble alone, with the program's address check.
    function test_links(data) {
        var bubble = Repair.createPage(testCase, "qrc:/components/URepairInfoItem.qml",
                                       { "messageText": data.text })
        var edit = Repair.part(testCase, bubble, "messageText")
        compare(edit.textFormat, data.anchors.length > 0 ? TextEdit.RichText : TextEdit.PlainText)
        compare(shownText(edit), data.shown !== undefined ? data.shown : data.text)
        compare(anchors(edit), data.anchors)
        verify(edit.readOnly && edit.selectByMouse)
    }

    // Direction controls neither spoof a link nor turn the words after
    // them around: "after" reads left to right however the message ends.
    function test_directionControls_data() {
        return [
            { tag: "override in an address", text: "see http://example.com/\u202Egpj.exe after" },
            { tag: "override, no address", text: "see \u202Egpj.exe after" },
            { tag: "embedding in an address", text: "http://example.com/\u202Bx after" },
            { tag: "isolate in an address", text: "http://example.com/\u2067x after" },
            { tag: "mark in an address", text: "http://example.com/\u200Fx after" },
            { tag: "stray isolate end before an override", text: "x\u2069\u202Eyz after" },
            { tag: "override on its own line", text: "\u202Eabc\nafter" },
            { tag: "beside a good link", text: "\u202Eabc http://ok.example.com after",
              anchors: ["http://ok.example.com"] }
        ]
    }

    function test_directionControls(data) {
        var bubble = Repair.createPage(testCase, "qrc:/components/URepairInfoItem.qml",
                                       { "messageText": data.text })
        var edit = Repair.part(testCase, bubble, "messageText")
        compare(anchors(edit), data.anchors || [])
        var shown = shownText(edit)
        // Nothing of the message is lost.
        compare(shown.replace(/[\u2068\u2069]/g, ""), data.text.replace(/[\u2068\u2069]/g, ""))
        var word = shown.lastIndexOf("after")
        var first = edit.positionToRectangle(word)
        var last = edit.positionToRectangle(word + 4)
        compare(first.y, last.y)
        verify(first.x < last.x, first.x + " < " + last.x)
    }

    // Messages without direction controls are shown exactly as written,
    // right-to-left words included.
    function test_rightToLeftWordsUnchanged() {
        var text = "\u0645\u0631\u062D\u0628\u0627 http://example.com \u0634\u0643\u0631\u0627"
        var bubble = Repair.createPage(testCase, "qrc:/components/URepairInfoItem.qml", { "messageText": text })
        var edit = Repair.part(testCase, bubble, "messageText")
        compare(shownText(edit), text)
        compare(anchors(edit), ["http://example.com"])
    }

    function test_webLinksOnly_data() {
        return [
            { tag: "http", link: "http://example.com", web: true },
            { tag: "https, any case", link: "HTTPS://example.com", web: true },
            { tag: "file", link: "file:///etc/passwd", web: false },
            { tag: "desktop entry", link: "/usr/share/applications/x.desktop", web: false },
            { tag: "javascript", link: "javascript:alert(1)", web: false }
        ]
    }

    function test_webLinksOnly(data) {
        compare(Hyperlink.isWebLink(data.link), data.web)
    }

    // A click on a link in a shown message goes to the system's handler.
    function test_linkClick() {
        showTicket([{ "message": "help at https://example.com/help?a=1&b=2 please" }])
        var edit = Repair.part(testCase, rowAt(0), "messageText")
        var shown = shownText(edit)
        var at = edit.positionToRectangle(shown.indexOf("example") )
        mouseMove(edit, at.x + 2, at.y + at.height / 2)
        tryVerify(function () { return edit.hoveredLink !== "" })
        mouseClick(edit, at.x + 2, at.y + at.height / 2)
        compare(testSupport.openedUrls(), ["https://example.com/help?a=1&b=2"])
    }

    function test_senders_data() {
        return [
            { tag: "system", source: 1, left: true, title: "Helvane System", dot: "#646472", back: "#dce2e4",
              text: "#80879a" },
            { tag: "customer service", source: 2, left: true, title: "Customer Service", dot: "#646472",
              back: "#dce2e4", text: "#80879a" },
            { tag: "the user", source: 3, left: false, title: "You", dot: "#007979", back: "#a7e7d6",
              text: "#017977" },
            { tag: "the testing tool", source: 4, left: true, title: "Testing Tool", dot: "#f37a4d",
              back: "#fac6b1", text: "#80879a" }
        ]
    }

    function test_senders(data) {
        showTicket([{ "message": "first" }, { "message": "from " + data.tag, "source": data.source }])
        var row = rowAt(1)
        compare(row.isAlignmentLeft, data.left)
        compare(Repair.part(testCase, row, "title").text, data.title)
        compare(String(row.anchorPointColor), data.dot)
        compare(String(row.dialogBackgroundColor), data.back)
        compare(String(row.messageTextColor), data.text)
        compare(String(row.titleTextColor), "#333837")
        var bubble = Repair.part(testCase, row, "bubble")
        compare(bubble.width, Math.round(row.width * 0.82 * 100) / 100)
        compare(bubble.x, data.left ? 0 : row.width - bubble.width)
        compare(Repair.part(testCase, row, "ownControls").visible, !data.left)
        compare(Repair.part(testCase, row, "date").text, row.messageItem.time)
    }

    // The badge while a message is on its way; resend and remove once its
    // post failed.
    function test_ownMessageStates_data() {
        return [
            { tag: "sending", reply: { "delay": 3 }, status: UMessageItem.Sending, badge: true, buttons: false },
            { tag: "sent", reply: null, status: UMessageItem.Success, badge: false, buttons: false },
            { tag: "failed", reply: { "status": 500, "json": {} }, status: UMessageItem.Fail, badge: false,
              buttons: true }
        ]
    }

    function test_ownMessageStates(data) {
        var item = showTicket([{ "message": "first" }])
        if (data.reply) {
            var reply = data.reply
            reply.method = "POST"
            reply.path = "/comment$"
            standIn.setNextReply(reply)
        }
        var message = item.createMessage()
        message.message = "mine"
        item.sendingMessage(message)
        tryVerify(function () { return message.sendStatus === data.status }, 30000)
        var row = rowAt(1)
        compare(row.messageItem, message)
        compare(Repair.part(testCase, row, "sendingBadge").visible, data.badge)
        compare(Repair.part(testCase, row, "resendButton").visible, data.buttons)
        compare(Repair.part(testCase, row, "removeButton").visible, data.buttons)
        if (data.badge) {
            var icon = Repair.part(testCase, row, "sendingBadge").children[0]
            var turned = icon.rotation
            tryVerify(function () { return icon.rotation <= turned - 45 }, 2000)
        }
    }

    function test_firstMessageWithoutText() {
        showTicket([{ "message": "" }, { "message": "hello" }, { "message": "" }])
        var shown = rows()
        compare(shown.length, 3)
        verify(!shown[0].visible)
        // Only the rows' spacing stands above the second row.
        compare(shown[0].height, 0)
        compare(shown[1].y, shown[0].y + Repair.part(testCase, page, "conversation").spacing)
        verify(shown[2].visible)
    }

    function test_bannersAtTheTopOnly() {
        var events = []
        for (var i = 0; i < 12; ++i)
            events.push({ "message": "message " + i })
        var item = showTicket(events)
        var conversation = Repair.part(testCase, page, "conversation")
        var creation = Repair.part(testCase, page, "creationTimeBanner")
        var notice = Repair.part(testCase, page, "noticeBanner")
        tryVerify(function () { return conversation.contentHeight > conversation.height })
        // Shown at its end, where the newest message is.
        tryVerify(function () { return conversation.atYEnd })
        tryVerify(function () { return !creation.visible && !notice.visible })

        conversation.positionViewAtBeginning()
        tryVerify(function () { return creation.opacity === 1 && notice.opacity === 1 })
        compare(creation.y, 124)
        compare(notice.y, 160)
        compare(Repair.part(testCase, creation, "bannerText").text, "Creation time : " + rowAt(0).messageItem.time)
        // The first message starts 70 below the conversation's top, clear
        // of both banners.
        var firstTop = rowAt(0).mapToItem(page, 0, 0).y
        compare(firstTop, conversation.y + 70)
        verify(firstTop >= notice.y + notice.height, firstTop)
        // Scrolled the least bit, the banners go and free the rows beneath.
        conversation.contentY += 1
        tryVerify(function () { return !creation.visible && !notice.visible })

        // A row above moves the view to its end; back at the top they show.
        var message = createTemporaryObject(messageComponent, testCase, { "message": "above" })
        item.insertMessage(0, message)
        tryVerify(function () { return conversation.atYEnd })
        tryVerify(function () { return !creation.visible && !notice.visible })
        conversation.positionViewAtBeginning()
        tryVerify(function () { return creation.opacity === 1 && notice.opacity === 1 })
        compare(Repair.part(testCase, creation, "bannerText").text, "Creation time : " + message.time)
    }

    // One engineer message that suggests two DNS settings, asks for each
    // kind of detection and reports two changed fields.
    function subRowFixture() {
        testSupport.setToolSleep(30)
        return [{ "message": "please check", "raw": {
            "suggest": [
                { "type": "DNS", "name": "first", "preferred": "192.0.2.1", "alternate": "192.0.2.2" },
                { "type": "DNS", "name": "second", "preferred": "198.51.100.1", "alternate": "198.51.100.2" }
            ],
            "require": [
                { "type": "ping", "name": "gateway", "ip": "127.0.0.1" },
                { "type": "trace", "name": "route", "ip": "127.0.0.1" },
                { "type": "nslookup", "name": "lookup", "domainname": "example.com" },
                { "type": "fetch-ipl", "name": "site", "domainname": "127.0.0.1" },
                { "type": "mg_connect_source", "name": "server", "domainname": "example.com",
                  "url": "http://127.0.0.1:9/" },
                { "type": "bandwidth", "name": "node", "samples": 3 },
                { "type": "whois", "name": "other", "ip": "127.0.0.1" },
                { "type": "remote", "name": "help", "file": "http://127.0.0.1:9/helper.bin", "foreground": true }
            ] },
            "changes": [
                { "name": "status", "nameString": "Status", "origin": 1, "originString": "Pending",
                  "modified": 2, "modifiedString": "Processing" },
                { "name": "game", "nameString": "Game", "origin": 1, "originString": "Ember Saga",
                  "modified": 2, "modifiedString": "KV Arena" }
            ] }]
    }

    function pieces(subRow) {
        return [1, 2, 3, 4].map(function (n) {
            var piece = findChild(subRow, "piece" + n)
            return piece.visible ? piece.text : ""
        })
    }

    function statusOf(subRow) {
        var text = findChild(subRow, "statusText")
        return { mark: String(findChild(subRow, "statusMark").color), text: text.visible ? text.text : "" }
    }

    function test_subRows() {
        showTicket(subRowFixture())
        var subRows = Repair.parts(rowAt(0), "subRow")
        var heading = function (row) { return findChild(row, "heading").text }
        var expected = [
            ["Requested operation by GM:", ["Please click ", "", " for DNS optimization", ""]],
            ["Requested operation by GM:", ["Please click ", "", " for DNS optimization", ""]],
            ["Set detection by GM:", ["Detect", "gateway", "connection", "rate"], "#ff7e01"],
            ["Set detection by GM:", ["Detect", "route", "connection", "path"], "#709ad1"],
            ["Set detection by GM:", ["Query", "lookup", "network", "information"], "#709ad1"],
            ["Set detection by GM:", ["Detect", "site", "web page", "connection"], "#709ad1"],
            ["Set detection by GM:", ["Detect", "server", "game server", "connection"], "#709ad1"],
            ["Set detection by GM:", ["Request network test speed", "node", "", ""]],
            ["Set detection by GM:", ["Detect", "other", "connection", "connection"], "#709ad1"],
            "remote",
            ["Edited by GM", ["Status by", "Pending", "changed", "Processing"], "#709ad1"],
            ["Edited by GM", ["Game by", "Ember Saga", "changed", "KV Arena"], "#709ad1"]
        ]
        compare(subRows.length, expected.length)
        for (var i = 0; i < expected.length; ++i) {
            var row = subRows[i]
            if (expected[i] === "remote") {
                var panel = findChild(row, "remotePanel")
                verify(panel !== null)
                // 420 high, or taller where a long explanation needs it.
                compare(row.height, panel.height)
                compare(panel.height, Math.max(420, panel.implicitHeight))
                compare(panel.width, row.width)
                compare(panel.url, "http://127.0.0.1:9/helper.bin")
                continue
            }
            compare(heading(row), expected[i][0], "row " + i)
            compare(pieces(row), expected[i][1], "row " + i)
            compare(String(findChild(row, "piece2").color), "#22b15f")
            if (expected[i][2])
                compare(String(findChild(row, "piece4").color), expected[i][2], "row " + i)
            compare(findChild(row, "optimizeDnsButton").visible, i < 2, "row " + i)
            var status = statusOf(row)
            if (i < 2) {
                compare(status, { mark: "#ffffff", text: "" })
            } else if (i >= 10) {
                compare(status, { mark: "#ffffff", text: "" })
            } else {
                var done = row.rawInfo.operatingStatus === URequireAnalyze.Success
                compare(status, done ? { mark: "#159646", text: "GM has received test results" }
                                     : { mark: "#3e97cf", text: "Detecting" }, "row " + i)
            }
        }

    }

    function autoReplies() {
        return Repair.comments(standIn, ticket.id).filter(function (comment) { return comment.autoReply })
    }

    // The next reload of the ticket has come back.
    function reloadAndWait(item) {
        var reloaded = spy(item, "statusChanged")
        item.reload()
        tryVerify(function () { return reloaded.count > 0 }, 30000, "the reload came back")
    }

    function testingToolMessages(item) {
        var found = []
        for (var i = 0; i < item.messages.length; ++i) {
            if (item.messages[i].user === UMessageItem.TestingTool)
                found.push(item.messages[i])
        }
        return found
    }

    // A tool that fails and writes nothing on its output: the answer still
    // names the requirement and says what went wrong, its row shows it
    // received, and the service's copy of it is no row of its own.
    function test_failedToolAnswerSaysWhy_data() {
        return [
            { tag: "ping", require: { "type": "ping", "name": "front", "ip": "127.0.0.1", "foreground": true } },
            { tag: "trace", require: { "type": "trace", "name": "front", "ip": "127.0.0.1", "foreground": true } },
            { tag: "nslookup", require: { "type": "nslookup", "name": "front", "domainname": "example.com",
                                          "foreground": true } }
        ]
    }

    function test_failedToolAnswerSaysWhy(data) {
        testSupport.setToolOutput("")
        testSupport.setToolError("ping: connect: Network is unreachable\n", "2")
        var item = showTicket([{ "message": "please check", "raw": { "require": [data.require] } }])
        var require = item.messages[0].raw.requireList[0]
        // Posted once the service answered the post, which it has kept.
        tryVerify(function () { return require.operatingStatus === URequireAnalyze.Success }, 30000)
        var answers = autoReplies()
        compare(answers.length, 1)
        var reply = answers[0].raw.reply
        compare(reply.id, String(ticket.events[0]))
        compare(reply.require.type, data.require.type)
        compare(reply.require.name, "front")
        compare(reply.result, "ping: connect: Network is unreachable\n"
                              + "The tool wrote nothing on its standard output\n"
                              + "The tool exited with status 2")
        var subRow = Repair.parts(rowAt(0), "subRow")[0]
        compare(statusOf(subRow), { mark: "#159646", text: "GM has received test results" })

        reloadAndWait(item)
        compare(rows().length, 1)
        compare(testingToolMessages(item).length, 0)
    }

    // A type this client does not know is answered once, saying so; its row
    // ends, without the animation of a task at work.
    function test_unknownTypeAnswered_data() {
        return [
            { tag: "with its row", foreground: true },
            { tag: "in the background", foreground: false }
        ]
    }

    function test_unknownTypeAnswered(data) {
        var item = showTicket([{ "message": "please check", "raw": { "require": [
            { "type": "sysinfo", "name": "machine", "ip": "127.0.0.1", "foreground": data.foreground }] } }])
        var require = item.messages[0].raw.requireList[0]
        tryVerify(function () { return require.operatingStatus === URequireAnalyze.Success }, 30000)
        var subRow = Repair.parts(rowAt(0), "subRow")[0]
        compare(pieces(subRow), ["Detect", "machine", "connection", "connection"])
        compare(statusOf(subRow), { mark: "#159646", text: "GM has received test results" })
        var animation = findChild(subRow, "taskAnimation")
        verify(!animation.visible)
        verify(!animation.playing)
        verify(!require.running)

        var answers = autoReplies()
        compare(answers.length, 1)
        var reply = answers[0].raw.reply
        compare(reply.id, String(ticket.events[0]))
        compare(reply.message, "sysinfo machine")
        compare(reply.require, { "type": "sysinfo", "ip": "127.0.0.1", "name": "machine" })
        compare(reply.result, "This client cannot run requirements of type sysinfo")

        // Its copy settles it; nothing is answered again.
        reloadAndWait(item)
        page.settingRepair(item)
        compare(rows().length, 1)
        wait(300)
        compare(autoReplies().length, 1)
    }

    function test_optimizeDns_data() {
        return [
            { tag: "set", exit: "0", settled: USuggestAnalyze.Success, mark: "#159646",
              text: "DNS has been optimized" },
            { tag: "refused", exit: "126", settled: USuggestAnalyze.Fail, mark: "#ffffff",
              text: "The DNS optimization faild" }
        ]
    }

    // The pressed row's suggestion is applied, and only its button greys.
    function test_optimizeDns(data) {
        if (!testSupport.canElevate())
            skip("the stand-in pkexec and the installed tool need root")
        testSupport.setPkexecExit(data.exit)
        showTicket(subRowFixture())
        var subRows = Repair.parts(rowAt(0), "subRow")
        var first = findChild(subRows[0], "optimizeDnsButton")
        var second = findChild(subRows[1], "optimizeDnsButton")
        verify(first.enabled && second.enabled)
        compare(String(second.color), "#cb5249")

        Repair.click(testCase, second)
        verify(!second.enabled)
        // Read before the refusal, which may come at once, moves it on.
        compare(statusOf(subRows[1]), { mark: "#3e97cf", text: "Optimizing" })
        tryVerify(function () { return String(second.color) === "#b4b4b4" }, 1000)
        verify(first.enabled)
        compare(statusOf(subRows[0]), { mark: "#ffffff", text: "" })

        var suggest = subRows[1].rawInfo
        tryVerify(function () { return suggest.settingStatus === data.settled }, 30000)
        compare(statusOf(subRows[1]), { mark: data.mark, text: data.text })
        var runs = testSupport.pkexecRuns()
        compare(runs.length, 1)
        verify(runs[0].indexOf("198.51.100.1") > 0 && runs[0].indexOf("198.51.100.2") > 0, runs[0])
        verify(!second.enabled)
        verify(first.enabled)
        compare(subRows[0].rawInfo.settingStatus, USuggestAnalyze.NotSet)
    }

    // Only the service may ask for detections: the user's own messages
    // bring none.
    function test_userMessageBringsNoRequirement() {
        showTicket([{ "message": "mine", "source": 3,
                      "raw": { "require": [{ "type": "ping", "name": "x", "ip": "127.0.0.1", "foreground": true }] } }])
        compare(rowAt(0).isAlignmentLeft, false)
        compare(Repair.parts(rowAt(0), "subRow").length, 0)
    }

    // A foreground requirement runs when the page shows its row, and once
    // only, however often the ticket is shown again.
    function test_foregroundRequirementRunsOnce() {
        testSupport.setToolSleep(2)
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, {}, [
            { "message": "ping please", "raw": {
                "require": [{ "type": "ping", "name": "front", "ip": "127.0.0.1", "foreground": true }] } }])
        var item = ticket.item
        var require = item.messages[0].raw.requireList[0]
        var running = spy(require, "runningChanged")
        // Nothing runs while no page shows it.
        wait(200)
        compare(running.count, 0)
        compare(testSupport.toolArguments(), [])

        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(item)
        compare(running.count, 1)
        verify(require.running)
        compare(require.operatingStatus, URequireAnalyze.Sending)
        var subRow = Repair.parts(rowAt(0), "subRow")[0]
        compare(statusOf(subRow), { mark: "#3e97cf", text: "Detecting" })

        // Scrolled away and back: not started again.
        var conversation = Repair.part(testCase, page, "conversation")
        conversation.contentY = conversation.originY + 400
        conversation.positionViewAtBeginning()
        compare(running.count, 1)

        // Shown again while the ping still runs.
        Repair.click(testCase, Repair.part(testCase, page, "backButton"))
        page.settingRepair(item)
        tryVerify(function () { return require.operatingStatus === URequireAnalyze.Success }, 30000)
        compare(running.count, 2)
        verify(!require.running)
        subRow = Repair.parts(rowAt(0), "subRow")[0]
        compare(statusOf(subRow), { mark: "#159646", text: "GM has received test results" })
        page.settingRepair(item)
        compare(running.count, 2)
        tryVerify(function () { return autoReplies().length === 1 }, 30000, "the answer posted")
        // A second answer would be posted as soon as its run ended.
        wait(500)
        var answers = autoReplies()
        compare(answers.length, 1)
        compare(answers[0].raw.reply.require.name, "front")
        compare(answers[0].raw.reply.id, String(ticket.events[0]))
    }

    // A ticket of many messages, the given one among fillers far from both
    // ends: the view makes only the rows around what it shows.
    readonly property int askingRow: 20

    function longTicket(asking) {
        var events = []
        for (var i = 0; i < 40; ++i)
            events.push({ "message": "filler " + i + "\n\n\n" })
        events.splice(askingRow, 0, asking)
        return showTicket(events)
    }

    // The asking row's first sub-row, wholly in sight once the row has
    // laid out its sub-rows. A row taller than the view is moved so that
    // the sub-row stands at the view's top.
    function askingSubRow() {
        var conversation = Repair.part(testCase, page, "conversation")
        var subRow = null
        tryVerify(function () {
            conversation.positionViewAtIndex(askingRow, ListView.Center)
            subRow = Repair.parts(rowAt(askingRow), "subRow")[0]
            var top = subRow.mapToItem(conversation, 0, 0).y
            if (top < 0 || top + subRow.height > conversation.height) {
                conversation.contentY += top
                top = subRow.mapToItem(conversation, 0, 0).y
            }
            return top >= 0 && top + subRow.height <= conversation.height
        }, 5000, "the asking row in sight")
        return subRow
    }

    // The view at its end, where the asking row is not made.
    function scrollAskingRowAway() {
        var conversation = Repair.part(testCase, page, "conversation")
        conversation.positionViewAtEnd()
        conversation.forceLayout()
        compare(conversation.itemAtIndex(askingRow), null)
    }

    // Far fewer rows are made than there are messages; a row made again
    // after scrolling runs its foreground requirement's task no second time.
    function test_rowMadeAgainRunsNoSecondTask() {
        testSupport.setToolSleep(2)
        var item = longTicket({ "message": "ping please", "raw": {
            "require": [{ "type": "ping", "name": "front", "ip": "127.0.0.1", "foreground": true }] } })
        var require = item.messages[askingRow].raw.requireList[0]
        var running = spy(require, "runningChanged")
        var conversation = Repair.part(testCase, page, "conversation")
        conversation.forceLayout()
        var made = Repair.parts(conversation, "messageRow").length
        verify(made > 0 && made * 3 < item.messages.length, made + " rows made")
        // Shown at its end: the asking row is not made, nothing started.
        compare(conversation.itemAtIndex(askingRow), null)
        compare(running.count, 0)
        compare(testSupport.toolArguments(), [])

        compare(statusOf(askingSubRow()), { mark: "#3e97cf", text: "Detecting" })
        compare(running.count, 1)
        scrollAskingRowAway()
        compare(statusOf(askingSubRow()), { mark: "#3e97cf", text: "Detecting" })
        scrollAskingRowAway()
        tryCompare(require, "operatingStatus", URequireAnalyze.Success, 30000)
        compare(statusOf(askingSubRow()), { mark: "#159646", text: "GM has received test results" })
        compare(running.count, 2)
        tryVerify(function () { return autoReplies().length === 1 }, 30000, "the answer posted")
        // A second answer would be posted as soon as its run ended.
        wait(500)
        compare(autoReplies().length, 1)
    }

    // A row made again in the same opening of the ticket starts nothing:
    // remote support the user stopped stays stopped when its row is
    // scrolled away and back. The next opening starts it anew.
    function test_rowMadeAgainStartsNothing() {
        var content = "#!/bin/sh\n"
        // Never saved: each download is stopped while it waits for its answer.
        var file = remoteSupport.serve("rowagain.sh", content, { "delay": 60000 })
        remoteSupport.clearRequests()
        longTicket({ "message": "let us look", "raw": { "require": [
            { "type": "remote", "name": "remote help", "foreground": true, "autoDownload": true,
              "file": file, "hash": remoteSupport.md5(content) }] } })
        compare(remoteSupport.requests().length, 0)

        var button = findChild(askingSubRow(), "controlButton")
        compare(button.text, "Cancel download")
        tryVerify(function () { return remoteSupport.requests().length === 1 }, 30000)
        Repair.click(testCase, button)
        compare(button.text, "Download")

        scrollAskingRowAway()
        // A download would be under way at once.
        compare(findChild(askingSubRow(), "controlButton").text, "Download")
        compare(remoteSupport.requests().length, 1)

        page.settingRepair(ticket.item)
        button = findChild(askingSubRow(), "controlButton")
        compare(button.text, "Cancel download")
        tryVerify(function () { return remoteSupport.requests().length === 2 }, 30000)
        Repair.click(testCase, button)
        compare(button.text, "Download")
    }

    // "Optimize DNS" pressed stays pressed in a row made again while the
    // change is still under way, and is not asked for twice.
    function test_optimizeDnsPressedOutlivesItsRow() {
        if (!testSupport.canElevate())
            skip("the stand-in pkexec and the installed tool need root")
        testSupport.setPkexecSleep(5)
        longTicket({ "message": "dns", "raw": { "suggest": [
            { "type": "DNS", "name": "first", "preferred": "192.0.2.1", "alternate": "192.0.2.2" }] } })
        var subRow = askingSubRow()
        var suggest = subRow.rawInfo
        Repair.click(testCase, findChild(subRow, "optimizeDnsButton"))
        compare(statusOf(subRow), { mark: "#3e97cf", text: "Optimizing" })

        scrollAskingRowAway()
        subRow = askingSubRow()
        var button = findChild(subRow, "optimizeDnsButton")
        // The change is still waiting for its dialog.
        compare(suggest.settingStatus, USuggestAnalyze.NotSet)
        verify(!button.enabled)
        tryVerify(function () { return String(button.color) === "#b4b4b4" }, 1000)
        compare(statusOf(subRow), { mark: "#3e97cf", text: "Optimizing" })
        Repair.click(testCase, button)

        tryCompare(suggest, "settingStatus", USuggestAnalyze.Success, 30000)
        compare(statusOf(askingSubRow()), { mark: "#159646", text: "DNS has been optimized" })
        compare(testSupport.pkexecRuns().length, 1)
    }

    // An answer the service refuses is not posted again: its row says so,
    // and showing the ticket again does not start the requirement anew.
    function test_refusedAnswer() {
        testSupport.setToolSleep(0)
        standIn.setNextReply({ "path": "/comment$", "status": 403, "body": "{}" })
        var item = showTicket([{ "message": "ping please", "raw": {
            "require": [{ "type": "ping", "name": "front", "ip": "127.0.0.1", "foreground": true }] } }])
        var require = item.messages[0].raw.requireList[0]
        tryVerify(function () { return require.operatingStatus === URequireAnalyze.Failed }, 30000)
        var subRow = Repair.parts(rowAt(0), "subRow")[0]
        compare(statusOf(subRow), { mark: "#ffffff", text: "The test results could not be sent" })
        compare(String(findChild(subRow, "statusMark").children[0].source), "qrc:/source/image/redCross.png")

        var running = spy(require, "runningChanged")
        page.settingRepair(item)
        compare(running.count, 0)
        compare(Repair.comments(standIn, ticket.id).length, 1)
    }

    // The animation behind a row plays only while the row's requirement
    // is at work and the row is in sight: not once it is answered, not
    // scrolled away.
    function test_taskAnimation() {
        testSupport.setToolSleep(30)
        var ping = { "type": "ping", "name": "done", "ip": "127.0.0.1" }
        var events = [
            { "message": "answered", "raw": { "require": [ping] } },
            { "message": "running", "raw": { "require": [{ "type": "ping", "name": "front", "ip": "127.0.0.1",
                                                           "foreground": true }] } }
        ]
        for (var i = 0; i < 8; ++i)
            events.push({ "message": "filler " + i + "\n\n\n\n\n" })
        var item = showTicket(events)
        // The service has the first requirement's answer.
        standIn.addEngineerEvent(ticket.id, { "source": 4, "raw": { "reply": {
            "id": String(ticket.events[0]), "message": "ping done", "result": "ok",
            "require": { "type": "ping", "ip": "127.0.0.1", "name": "done", "count": "4" } } } })
        item.reload()
        tryVerify(function () {
            return item.messages[0].raw.requireList[0].operatingStatus === URequireAnalyze.Success
        }, 30000)

        var conversation = Repair.part(testCase, page, "conversation")
        var animation = function (subRow) { return findChild(subRow, "taskAnimation") }
        // The first sub-row of the message's row, null while the row is not made.
        var subRowOf = function (index) {
            conversation.forceLayout()
            var made = conversation.itemAtIndex(index)
            return made ? Repair.parts(made, "subRow")[0] : null
        }
        var inSight = function (subRow) {
            var top = subRow.mapToItem(conversation, 0, 0).y
            return top < conversation.height && top + subRow.height > 0
        }

        // New rows moved the view to its end, away from both: the running
        // row is not made, or made out of sight and still.
        tryVerify(function () { return conversation.atYEnd && conversation.contentY > 0 })
        var running = subRowOf(1)
        verify(running === null || (!inSight(running) && !animation(running).playing))

        conversation.positionViewAtBeginning()
        running = subRowOf(1)
        var answered = subRowOf(0)
        compare(statusOf(running), { mark: "#3e97cf", text: "Detecting" })
        compare(statusOf(answered), { mark: "#159646", text: "GM has received test results" })
        verify(inSight(running) && inSight(answered))
        tryVerify(function () { return animation(running).playing })
        verify(animation(running).visible)
        verify(!animation(answered).playing)
        verify(!animation(answered).visible)

        // Off the screen with its page, the running row stops too.
        page.visible = false
        verify(!animation(running).playing)
    }

    function test_nothingElseStartsWithItsRow() {
        testSupport.setToolSleep(0)
        var ping = { "type": "ping", "name": "done", "ip": "127.0.0.1", "foreground": true }
        var item = showTicket([
            { "message": "background", "raw": { "require": [{ "type": "ping", "name": "back", "ip": "127.0.0.1" }] } },
            { "message": "remote", "raw": { "require": [{ "type": "remote", "name": "help", "foreground": true,
                                                          "file": "http://127.0.0.1:9/helper.bin" }] } },
            { "message": "answered", "raw": { "require": [ping] } }
        ])
        // The answer to the third message comes back from the service.
        standIn.addEngineerEvent(ticket.id, { "source": 4, "raw": { "reply": {
            "id": String(ticket.events[2]), "message": "ping done", "result": "ok",
            "require": { "type": "ping", "ip": "127.0.0.1", "name": "done", "count": "4" } } } })
        item.reload()
        tryVerify(function () {
            var message = item.messages[2]
            return message && message.raw.requireList[0].operatingStatus === URequireAnalyze.Success
        }, 30000)
        var background = item.messages[0].raw.requireList[0]
        tryVerify(function () { return background.operatingStatus === URequireAnalyze.Success }, 30000)
        var runs = [spy(background, "runningChanged"), spy(item.messages[2].raw.requireList[0], "runningChanged")]
        page.settingRepair(item)
        compare(rows().length, 3)
        compare(runs[0].count, 0)
        compare(runs[1].count, 0)
    }
}
