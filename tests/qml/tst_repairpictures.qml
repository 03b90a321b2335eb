import QtQuick 2.15
import QtTest 1.2
import "repairsupport.js" as Repair
import "support"

// Pictures in a conversation: the user's upload through the file dialog,
// the service's attachments, enlarging and "save as", with the real ticket
// items and the stand-in. Saving paints the picture, so this runs on X11.
SpyTestCase {
    id: testCase
    name: "RepairPictures"
    width: 1024
    height: 768
    visible: true
    when: windowShown

    property var page
    property var ticket

    function init() {
        Repair.reset(standIn, testSupport)
    }

    function showTicket(events) {
        ticket = Repair.ticketWithEvents(testCase, standIn, repairController, {}, events)
        page = Repair.createPage(testCase, Repair.infoPage)
        page.width = testCase.width
        page.height = testCase.height
        page.settingRepair(ticket.item)
        return ticket.item
    }

    function part(name) {
        return Repair.part(testCase, page, name)
    }

    function rows() {
        return Repair.messageRows(testCase, page)
    }

    function rowAt(index) {
        return Repair.messageRow(testCase, page, index)
    }

    function loaded(image) {
        tryCompare(image, "status", Image.Ready, 30000)
        return image
    }

    // The user's picture, picked in the file dialog, is posted and shown
    // big on the right from its file, whatever its name holds.
    function test_upload() {
        showTicket([{ "message": "send a picture" }])
        var path = testSupport.writePicture("a#b?c%d.png", 800, 400, "#3366cc")
        testSupport.answerFileDialog(path)
        Repair.click(testCase, part("uploadButton"))
        tryVerify(function () { return rows().length === 2 }, 30000)
        var row = rowAt(1)
        var big = loaded(findChild(row, "uploadImage"))
        compare(big.source.toString(), "file://" + testSupport.homePath() + "/Pictures/a%23b%3Fc%25d.png")
        compare(big.visible, true)
        // Larger than it is drawn: decoded at the size drawn.
        compare([big.implicitWidth, big.implicitHeight], [400, 200])
        compare([big.width, big.height], [400, 200])
        compare(big.x + big.width, row.width)
        compare(Repair.parts(row, "pictureRow").length, 0)
        tryVerify(function () { return Repair.comments(standIn, ticket.id).length === 1 }, 30000)
        compare(Repair.comments(standIn, ticket.id)[0].files, ["a#b?c%d.png"])

        // Cancelled: nothing more is sent.
        tryVerify(function () { return part("cooldownMask").cooldownFinished }, 10000)
        var answered = testSupport.fileDialogsAnswered()
        testSupport.answerFileDialog("")
        Repair.click(testCase, part("uploadButton"))
        compare(testSupport.fileDialogsAnswered(), answered + 1)
        compare(rows().length, 2)
    }

    // What the file holds decides, not its name: a text named ".png" is
    // refused in the service's words and nothing goes; a picture under
    // another suffix is sent.
    function test_uploadReadsTheFile_data() {
        return [
            { tag: "text named .png", sent: false,
              write: function () { return testSupport.writeText("notes.png", "not a picture at all") } },
            { tag: "picture named .jpg", sent: true,
              write: function () { return testSupport.writePicture("shot.jpg", 30, 20, "#3366cc") } }
        ]
    }

    function test_uploadReadsTheFile(data) {
        showTicket([{ "message": "send a picture" }])
        var errors = spy(repairController, "error")
        var answered = testSupport.fileDialogsAnswered()
        testSupport.answerFileDialog(data.write())
        Repair.click(testCase, part("uploadButton"))
        compare(testSupport.fileDialogsAnswered(), answered + 1)
        if (data.sent) {
            tryVerify(function () { return Repair.comments(standIn, ticket.id).length === 1 }, 30000)
            compare(rows().length, 2)
            compare(errors.count, 0)
            return
        }
        compare(errors.count, 1)
        compare(errors.signalArguments[0][0], 4005)
        compare(errors.signalArguments[0][1], "Upload file is not image format")
        compare(rows().length, 1)
        compare(Repair.comments(standIn, ticket.id).length, 0)
    }

    // The service's pictures: web addresses only, each a row of its own on
    // the left; the user's own message shows its first one big on the right.
    function test_attachments() {
        var addresses = ["red", "green", "blue"].map(function (colour, i) {
            return standIn.addAttachment(testSupport.writePicture(colour + ".png", 200 + 100 * i, 100, colour))
        })
        showTicket([
            { "message": "three", "attachmentAddresses": addresses },
            { "message": "mine", "source": 3, "attachmentAddresses": addresses },
            { "message": "not web", "attachmentAddresses": ["file://" + testSupport.homePath() + "/Pictures/red.png",
                                                     "Pictures/red.png", "qrc:/source/image/icon_ok.png",
                                                     "/dev/zero", "ftp://127.0.0.1/red.png"] }
        ])
        var engineer = rowAt(0)
        var pictures = Repair.parts(engineer, "picture")
        compare(pictures.length, 3)
        for (var i = 0; i < 3; ++i) {
            loaded(pictures[i])
            compare(pictures[i].source.toString(), addresses[i])
            // Fitted into 380 × 280.
            compare(pictures[i].width, 380)
            fuzzyCompare(pictures[i].height, 380 * 100 / (200 + 100 * i), 0.01)
        }
        verify(!findChild(engineer, "uploadImage").visible)

        var mine = rowAt(1)
        compare(mine.isAlignmentLeft, false)
        compare(Repair.parts(mine, "pictureRow").length, 0)
        var big = loaded(findChild(mine, "uploadImage"))
        compare(big.source.toString(), addresses[0])
        compare([big.width, big.height], [400, 200])

        var other = rowAt(2)
        compare(Repair.parts(other, "pictureRow").length, 0)
        verify(!findChild(other, "uploadImage").visible)
        compare(findChild(other, "uploadImage").source.toString(), "")
    }

    // Pictures the service names are bounded: each of these shows as a
    // failed picture beside a good one, and nothing else changes.
    function test_boundedPictures_data() {
        return [
            { tag: "larger than the size limit", refusal: "The picture is larger than 33554432 bytes" },
            { tag: "redirected to a local file", refusal: "Redirect to a file address refused" },
            { tag: "declares too many pixels",
              refusal: "The picture declares 16000 x 16000 pixels, more than 64000000" }
        ]
    }

    function test_boundedPictures(data) {
        var address
        if (data.tag === "larger than the size limit") {
            // A picture that decodes well, followed by 33 MiB of zeros.
            var padded = testSupport.writePicture("padded.png", 200, 100, "#cc3366")
            verify(testSupport.appendZeros(padded, 33 * 1024 * 1024))
            address = standIn.addAttachment(padded)
        } else if (data.tag === "redirected to a local file") {
            var secret = testSupport.writePicture("secret.png", 200, 100, "#cc3366")
            address = testSupport.httpUrl("/attachment.png?status=302&location="
                                          + encodeURIComponent("file://" + secret))
        } else {
            address = standIn.addAttachment(testSupport.writeBlackPng("bomb.png", 16000, 16000))
        }
        var good = standIn.addAttachment(testSupport.writePicture("good.png", 300, 100, "#22aa44"))
        testSupport.ignoreWarningMatching("URepairInfoItem\\.qml:[0-9]+:[0-9]+: QML Image: "
                                          + data.refusal.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "$")
        showTicket([{ "message": "two", "attachmentAddresses": [address, good] }])

        var rowsOfPictures = []
        tryVerify(function () {
            rowsOfPictures = Repair.parts(rowAt(0), "pictureRow")
            return rowsOfPictures.length === 2
        }, 10000, "two rows of pictures")
        var failed = findChild(rowsOfPictures[0], "picture")
        tryCompare(failed, "status", Image.Error, 60000)
        compare([failed.width, failed.height], [0, 0])
        verify(findChild(rowsOfPictures[0], "pictureFailed").visible)
        verify(!findChild(rowsOfPictures[0], "downloadButton").visible)

        var shown = loaded(findChild(rowsOfPictures[1], "picture"))
        compare([shown.width, shown.height], [380, 380 / 3])
        verify(!findChild(rowsOfPictures[1], "pictureFailed").visible)
        verify(findChild(rowsOfPictures[1], "downloadButton").visible)
    }

    // Larger than it is drawn: decoded at the size drawn, not its own;
    // enlarged by a click in full, closed by the mask or the close button.
    function test_enlarge() {
        var address = standIn.addAttachment(testSupport.writePicture("wide.png", 600, 300, "#ff8800"))
        showTicket([{ "message": "look", "attachmentAddresses": [address] }])
        var picture = loaded(Repair.parts(rowAt(0), "picture")[0])
        compare([picture.implicitWidth, picture.implicitHeight], [380, 190])
        compare([picture.width, picture.height], [380, 190])
        var mask = part("imageMask")
        var enlarged = part("enlargedImage")
        var close = part("closeImageButton")

        var closers = [mask, close]
        for (var i = 0; i < closers.length; ++i) {
            Repair.click(testCase, picture)
            tryCompare(mask, "opacity", 0.8)
            compare(enlarged.source.toString(), address)
            loaded(enlarged)
            compare([enlarged.implicitWidth, enlarged.implicitHeight], [600, 300])
            tryCompare(enlarged, "opacity", 1)
            verify(close.visible)
            Repair.click(testCase, closers[i])
            tryCompare(mask, "visible", false)
            tryCompare(enlarged, "visible", false)
            verify(!close.visible)
        }
    }

    // "Save as" writes the picture at its own size, without the button
    // that lies on it, though it is shown smaller; the full picture is let
    // go once written.
    function test_saveAs() {
        var address = standIn.addAttachment(testSupport.writePicture("save.png", 500, 250, "#22aa44"))
        showTicket([{ "message": "keep", "attachmentAddresses": [address] }])
        var row = Repair.parts(rowAt(0), "pictureRow")[0]
        var shown = loaded(findChild(row, "picture"))
        compare([shown.implicitWidth, shown.implicitHeight], [380, 190])
        var full = findChild(row, "fullPicture")
        var target = testSupport.homePath() + "/saved copy.png"
        testSupport.answerFileDialog(target)
        var button = findChild(row, "downloadButton")
        verify(button.visible)
        Repair.click(testCase, button)
        tryVerify(function () { return testSupport.fileExists(target) }, 30000)
        compare(testSupport.pictureSize(target), Qt.size(500, 250))
        compare(testSupport.pixelColour(target, 0, 0), "#000000")
        // Where the button lies on the screen.
        compare(testSupport.pixelColour(target, 490, 240), "#22aa44")
        compare(testSupport.pixelColour(target, 250, 125), "#22aa44")
        tryCompare(full, "status", Image.Null, 30000)
        compare(shown.status, Image.Ready)
    }
}
