import QtQuick 2.15
import QtTest 1.2
import URequireAnalyze 1.0
import "repairsupport.js" as Repair
import "support"

// The remote-support panel inside a ticket's bubble, with the real ticket
// item, the stand-in service, a local HTTP server for the program and the
// test's own home folder.
SpyTestCase {
    id: testCase
    name: "RemoteSupportRow"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var page
    property var ticket
    property var homeFiles: []
    property int programCount: 0
    /// A row under watch; null once it is destroyed.
    property Item watchedRow: null

    readonly property string presentResult: '{"timeused": 0, "retry": 0,"success": true}'

    function init() {
        Repair.reset(standIn, testSupport)
        remoteSupport.clearRequests()
        homeFiles = []
    }

    function cleanup() {
        for (var i = 0; i < homeFiles.length; ++i)
            verify(remoteSupport.removeHomeFile(homeFiles[i]), homeFiles[i])
    }

    // A program that leaves a marker file in its working folder.
    function newProgram() {
        ++programCount
        var name = "rowhelper" + programCount + ".sh"
        var marker = "rowran" + programCount
        homeFiles.push(name, marker)
        return { name: name, marker: marker, content: "#!/bin/sh\n: > " + marker + "\n" }
    }

    // A ticket whose engineer asks for remote support with this program,
    // shown on a page of its own.
    function showRemoteTicket(program, flags) {
        var requirement = { "type": "remote", "name": "remote help", "foreground": true,
                            "file": remoteSupport.serve(program.name, program.content),
                            "hash": remoteSupport.md5(program.content) }
        for (var key in flags)
            requirement[key] = flags[key]
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, {},
                                         [{ "message": "let us look", "raw": { "require": [requirement] } }])
        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(ticket.item)
        return ticket.item.messages[0].raw.requireList[0]
    }

    // The panel of the row at that index (the first row without one).
    function panel(index) {
        var panels = Repair.parts(Repair.messageRow(testCase, page, index || 0), "remotePanel")
        compare(panels.length, 1)
        return panels[0]
    }

    function buttonText(panel) {
        var button = findChild(panel, "controlButton")
        return button.visible ? button.text : null
    }

    function answers() {
        return Repair.comments(standIn, ticket.id).filter(function (comment) { return comment.autoReply })
    }

    function test_resultIsPostedOnce_data() {
        return [
            { tag: "program present", present: true, flags: {} },
            { tag: "downloaded", present: false, flags: { "autoDownload": true } }
        ]
    }

    // The row marks the requirement answered; the ticket posts the result
    // with the requirement's echo, once, also when the ticket is shown again.
    function test_resultIsPostedOnce(data) {
        var program = newProgram()
        if (data.present)
            verify(remoteSupport.writeHomeFile(program.name, program.content))
        var requirement = showRemoteTicket(program, data.flags)
        tryCompare(requirement, "operatingStatus", URequireAnalyze.Success, 30000)
        tryVerify(function () { return answers().length === 1 }, 30000)

        var answer = answers()[0]
        compare(answer.raw.reply.message, "Downloading remote is finished")
        compare(answer.raw.reply.id, String(ticket.events[0]))
        compare(answer.raw.reply.require.type, "remote")
        compare(answer.raw.reply.require.name, "remote help")
        compare(answer.raw.reply.require.file, requirement.file)
        if (data.present)
            compare(answer.raw.reply.result, presentResult)
        else
            verify(/^\{"timeused":\d+,"retry":0,"success": true\}$/.test(answer.raw.reply.result), answer.raw.reply.result)
        verify(remoteSupport.homeFileExists(program.name))

        // Back and shown again: the panel offers the program, nothing more.
        Repair.click(testCase, Repair.part(testCase, page, "backButton"))
        page.settingRepair(ticket.item)
        compare(buttonText(panel()), "Execute")
        // A run would leave its marker, a post go out, at once.
        wait(500)
        compare(answers().length, 1)
        verify(!remoteSupport.homeFileExists(program.marker))
    }

    // Scrolled out of sight while the program downloads, the row goes but
    // the download goes on: its result is posted once, and the row made
    // again shows the program to run. The row stands among others, far
    // from the view's first row, which the view keeps as its current one.
    function test_downloadOutlivesItsRow() {
        var program = newProgram()
        var requirement = { "type": "remote", "name": "remote help", "foreground": true, "autoDownload": true,
                            "file": remoteSupport.serve(program.name, program.content, { "delay": 5000 }),
                            "hash": remoteSupport.md5(program.content) }
        var events = []
        for (var i = 0; i < 40; ++i)
            events.push({ "message": "filler " + i + "\n\n\n" })
        var asking = 20
        events.splice(asking, 0, { "message": "let us look", "raw": { "require": [requirement] } })
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, {}, events)
        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(ticket.item)
        var require = ticket.item.messages[asking].raw.requireList[0]
        var conversation = Repair.part(testCase, page, "conversation")

        watchedRow = Repair.messageRow(testCase, page, asking)
        compare(buttonText(panel(asking)), "Cancel download")
        tryVerify(function () { return remoteSupport.requests().length === 1 }, 30000)
        conversation.positionViewAtEnd()
        tryCompare(testCase, "watchedRow", null, 30000, "the row was destroyed")
        // Still under way when its row went.
        compare(require.operatingStatus, URequireAnalyze.Sending)

        tryCompare(require, "operatingStatus", URequireAnalyze.Success, 30000)
        tryVerify(function () { return answers().length === 1 }, 30000)
        var result = answers()[0].raw.reply.result
        verify(/^\{"timeused":\d+,"retry":0,"success": true\}$/.test(result), result)
        compare(answers()[0].raw.reply.id, String(ticket.events[asking]))
        verify(remoteSupport.homeFileExists(program.name))

        compare(buttonText(panel(asking)), "Execute")
        compare(findChild(panel(asking), "tipText").text, "Download finish")
        // A second download or post would go out at once.
        wait(500)
        compare(answers().length, 1)
        compare(remoteSupport.requests().length, 1)
    }

    // The service echoed the answer before this run: a program that is
    // there is offered, not run, and nothing is posted.
    function test_answeredRequirementRunsNothing() {
        var program = newProgram()
        verify(remoteSupport.writeHomeFile(program.name, program.content))
        var requirement = { "type": "remote", "name": "remote help", "foreground": true,
                            "file": remoteSupport.serve(program.name, program.content),
                            "hash": remoteSupport.md5(program.content),
                            "autoExecute": true, "autoScreenshot": true }
        var id = standIn.addStoredTicket({})
        var asked = standIn.addEngineerEvent(id, { "message": "let us look", "raw": { "require": [requirement] } })
        var items = Repair.loadItems(testCase, repairController)
        var require = items[0].messages[0].raw.requireList[0]
        // The echo of this client's answer, as the service sends it back.
        var echo = { "minimumVersion": "", "autoDownload": false }
        for (var key in requirement)
            echo[key] = requirement[key]
        standIn.addEngineerEvent(id, { "source": 4, "raw": { "reply": {
            "id": String(asked), "message": "Downloading remote is finished", "result": presentResult,
            "require": echo } } })
        items[0].reload()
        tryCompare(require, "operatingStatus", URequireAnalyze.Success, 30000)
        ticket = { id: id, item: items[0] }
        standIn.clearRequests()

        page = Repair.createPage(testCase, Repair.infoPage)
        page.settingRepair(items[0])
        compare(buttonText(panel()), "Execute")
        // A run would leave its marker, a download or post go out, at once.
        wait(500)
        verify(!remoteSupport.homeFileExists(program.marker))
        compare(remoteSupport.requests().length, 0)
        compare(answers().length, 0)
    }
}
