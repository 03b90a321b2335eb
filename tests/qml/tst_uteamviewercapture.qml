import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

// The remote-support panel downloads the stand-in window program, runs it on
// the X server once "Execute" is pressed and captures it; the picture goes
// to the ticket as the ticket page passes it on, and the stand-in service
// receives it.
SpyTestCase {
    id: testCase
    name: "RemoteSupportCapture"
    width: 800
    height: 500
    visible: true
    when: windowShown

    property var panel
    property var captures
    property string programName

    Component {
        id: panelComponent
        UTeamviewerExplanationPage {}
    }

    // A new ticket of the stand-in, as the controller lists it.
    function newTicket() {
        var added = spy(repairController, "addRepairSuccess")
        repairController.addRepair(1, 1, "", "", "player", "http://www.example.com", {})
        tryCompare(added, "count", 1, 30000)
        return added.signalArguments[0][0]
    }

    // A panel whose window picture goes to the ticket.
    function makePanel(item, properties) {
        panel = createTemporaryObject(panelComponent, testCase, properties)
        captures = spy(panel, "teamviewerScreenShotFinished")
        panel.teamviewerScreenShotFinished.connect(item, function (path) { item.uploadTeamviewerScreenShot(path) })
    }

    function pressExecute() {
        var button = findChild(panel, "controlButton")
        tryCompare(button, "text", "Execute", 30000)
        mouseClick(button)
    }

    function comments(item) {
        return standIn.requests().filter(function (request) {
            return request.method === "POST" && request.path === "/api/v1/troubleshooting/" + item.id + "/comment"
        })
    }

    function init() {
        standIn.reset()
        programName = "Remotepanel" + Math.floor(Math.random() * 1000000)
    }

    function cleanup() {
        verify(remoteSupport.removeHomeFile(programName))
    }

    function test_capturePosted() {
        var program = remoteSupport.serveWindowProgram(programName)
        verify(program.url)
        var item = newTicket()
        makePanel(item, { url: program.url, fileHash: program.hash, autoDownload: true, autoExecute: true })
        var results = spy(panel, "downloadFinished")
        panel.start()
        tryCompare(results, "count", 1, 30000)
        pressExecute()
        tryVerify(function () { return remoteSupport.runningPrograms(programName) === 1 }, 30000, "the program runs")
        tryCompare(captures, "count", 1, 60000)
        var path = captures.signalArguments[0][0]
        verify(/\/HELVANE\/remote-support\/Teamviewer\.png$/.test(path), path)
        compare(findChild(panel, "executeTip").text, "Remote has been executed")
        verify(findChild(panel, "executeTip").visible)

        tryVerify(function () {
            return comments(item).some(function (request) {
                return request.parts.some(function (part) { return part.filename === "Teamviewer.png" })
            })
        }, 30000, "the picture posted")
        // It shows the program's access codes: once posted, it goes.
        tryVerify(function () { return !remoteSupport.fileExists(path) }, 30000, "the picture removed")
        compare(captures.count, 1)
    }

    // No window turns up: the empty path goes on unchanged.
    function test_noWindow() {
        var content = "#!/bin/sh\nexit 0\n"
        verify(remoteSupport.writeHomeFile(programName, content))
        var item = newTicket()
        makePanel(item, { url: remoteSupport.serve(programName, content), fileHash: remoteSupport.md5(content),
                          autoExecute: true })
        remoteSupport.setCaptureLimits(findChild(panel, "capture"), 1, 2)
        panel.start()
        pressExecute()
        tryCompare(captures, "count", 1, 30000)
        compare(captures.signalArguments[0][0], "")
        tryVerify(function () {
            return comments(item).some(function (request) {
                return request.parts.every(function (part) { return part.filename === null })
            })
        }, 30000, "the failed capture posted")
    }
}
