import QtQuick 2.15
import Canvas 1.0 as C
import UCheckUrl 1.0
import UMessageItem 1.0
import URepairItem 1.0
import URequireAnalyze 1.0
import USuggestAnalyze 1.0
import "../helvane_style.js" as StyleConfig
import "hyperlink.js" as Hyperlink

// One message of a ticket's conversation: its sender and time, its text with
// the web addresses as links, its pictures, and a row for each setting the
// service suggests, each detection it asks for and each field it changed.
// The user's own messages stand on the right, with their sending state.
Item {
    id: root

    /// The message shown; null once it has gone.
    property UMessageItem messageItem: null
    /// The message's ticket, whose requirement runs hear of each shown
    /// requirement row.
    property URepairItem repair: null
    property color anchorPointColor: "#646472"
    property string dateText
    property string messageText
    property color messageTextColor: "#80879A"
    property string titleText
    property color titleTextColor: "#333837"
    /// The rows of the message's suggestions, requirements and changes, in
    /// that order: { kind, rawInfo, statusMessageText }. Made once.
    property var rawListModel: []
    property bool isAlignmentLeft: true
    property bool isSendFail: false
    property bool isSending: false
    property color dialogBackgroundColor: "#DCE2E4"
    /// The view the bubble scrolls in; a row's animation runs only while
    /// the row is in its sight. Null: the bubble is always in sight.
    property Flickable view: null

    signal resendMessage()
    signal removeMessage()
    /// The "Optimize DNS" button of this suggestion's row was pressed.
    signal optimizeDNSButtonClicked(var suggest)
    signal showImage(var imageSource)
    signal saveImage(var imageObject, var size)
    signal uploadImageFile(var path)

    // A round button beside a message whose post failed.
    component RoundButton: Rectangle {
        id: button

        property url icon

        signal clicked()

        width: 28
        height: 28
        radius: 14
        visible: root.isSendFail
        color: area.containsMouse ? "#2EA5B6" : "#4FC3D3"

        Image {
            anchors.centerIn: parent
            source: button.icon
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    // The picture that stands for the whole message (the user's own).
    function appendUploadImage(uploadImage) {
        if (uploadImage !== undefined && String(uploadImage) !== "")
            _private.uploadImage = uploadImage
    }

    width: 950
    implicitHeight: bigPicture.visible ? bigPicture.y + bigPicture.height : bubble.y + bubble.height
    height: implicitHeight

    onDialogBackgroundColorChanged: pointer.requestPaint()
    Component.onCompleted: {
        rawListModel = _private.subRows()
        _private.showUploadImage()
    }

    Connections {
        target: root.messageItem
        // A picture being sent gets its file after its row was made.
        function onAttachmentsChanged() {
            _private.showUploadImage()
        }
    }

    QtObject {
        id: _private

        // An empty family is not the default one in Qt 5.
        readonly property string fontFamily: StyleConfig.fontFamily() || Qt.application.font.family

        property url uploadImage: ""
        /// The pictures shown as rows of their own, on the left only. A
        /// plain array: a view takes no list of URLs as its model.
        readonly property var pictures: root.isAlignmentLeft && root.messageItem
                                        ? Array.prototype.slice.call(root.messageItem.attachmentUrls) : []
        readonly property var linked: Hyperlink.addHyperlink(root.messageText, function (candidate) {
            return checkUrl.isUrl(candidate)
        })

        function subRows() {
            var rows = []
            if (!root.messageItem)
                return rows
            var raw = root.messageItem.raw
            var i
            for (i = 0; i < raw.suggestList.length; ++i)
                rows.push({ kind: "suggest", rawInfo: raw.suggestList[i], statusMessageText: null })
            for (i = 0; i < raw.requireList.length; ++i) {
                var require = raw.requireList[i]
                rows.push({ kind: require.type === "remote" ? "remote" : "require", rawInfo: require,
                            statusMessageText: null })
            }
            var changes = root.messageItem.statusList
            for (i = 0; i < changes.length; ++i)
                rows.push({ kind: "change", rawInfo: null, statusMessageText: changes[i] })
            return rows
        }

        function showUploadImage() {
            if (!root.isAlignmentLeft && root.messageItem)
                root.appendUploadImage(root.messageItem.attachmentUrls[0])
        }

        function heading(kind, rawInfo) {
            if (kind === "change")
                return qsTr("Edited by GM")
            if (kind === "suggest")
                return rawInfo && rawInfo.type === "DNS" ? qsTr("Requested operation by GM:") : ""
            return qsTr("Set detection by GM:")
        }

        // The four pieces of a row's line and the colour of the last one;
        // null for a row that shows none.
        function pieces(kind, rawInfo, change) {
            if (kind === "change") {
                if (!change)
                    return null
                return [change.name + " " + qsTr("by"), change.origin, qsTr("changed"), change.modified, "#709AD1"]
            }
            if (!rawInfo)
                return null
            if (kind === "suggest")
                return rawInfo.type === "DNS" ? [qsTr("Please click") + " ", "", qsTr(" for DNS optimization"), "", ""]
                                              : null
            var words = rawInfo.wording
            return [words[0], rawInfo.name, words[1], words[2], rawInfo.aspectColour]
        }

        // The status mark and its text, and whether the row's task is at
        // work: { colour, icon, text, busy }.
        function status(kind, rawInfo, pressed) {
            var none = { colour: "#FFFFFF", icon: "", text: "", busy: false }
            if (!rawInfo || kind === "change")
                return none
            if (kind === "suggest") {
                switch (rawInfo.settingStatus) {
                case USuggestAnalyze.Success:
                    return { colour: "#159646", icon: "qrc:/source/image/icon_ok.png", text: qsTr("DNS has been optimized"),
                             busy: false }
                case USuggestAnalyze.Fail:
                    return { colour: "#FFFFFF", icon: "qrc:/source/image/redCross.png",
                             text: qsTr("The DNS optimization faild"), busy: false }
                default:
                    return pressed ? { colour: "#3E97CF", icon: "qrc:/source/image/icon_check.png",
                                       text: qsTr("Optimizing"), busy: true }
                                   : none
                }
            }
            if (rawInfo.operatingStatus === URequireAnalyze.Success)
                return { colour: "#159646", icon: "qrc:/source/image/icon_ok.png",
                         text: qsTr("GM has received test results"), busy: false }
            if (rawInfo.operatingStatus === URequireAnalyze.Failed)
                return { colour: "#FFFFFF", icon: "qrc:/source/image/redCross.png",
                         text: qsTr("The test results could not be sent"), busy: false }
            return { colour: "#3E97CF", icon: "qrc:/source/image/icon_check.png", text: qsTr("Detecting"),
                     busy: true }
        }

        // Whether the band of the bubble from top, height high, lies at
        // least in part inside its view. The bubbles stand in a column at
        // the top of the view's content.
        function inSight(top, height) {
            var view = root.view
            if (!view)
                return true
            var y = root.y + top - view.contentY
            return y < view.height && y + height > 0
        }
    }

    UCheckUrl {
        id: checkUrl
    }

    Row {
        id: titleRow
        objectName: "titleRow"
        anchors.left: root.isAlignmentLeft ? parent.left : undefined
        anchors.right: root.isAlignmentLeft ? undefined : parent.right
        layoutDirection: root.isAlignmentLeft ? Qt.LeftToRight : Qt.RightToLeft
        spacing: 10

        Rectangle {
            objectName: "anchorPoint"
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 5
            color: root.anchorPointColor
        }

        Text {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            text: root.titleText
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            font.family: _private.fontFamily
            color: root.titleTextColor
        }

        Text {
            objectName: "date"
            anchors.verticalCenter: parent.verticalCenter
            text: root.dateText
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            font.family: _private.fontFamily
            color: "#A9B3BE"
        }
    }

    Rectangle {
        id: bubble
        objectName: "bubble"
        x: root.isAlignmentLeft ? 0 : root.width - width
        y: titleRow.height + pointer.height
        width: root.width * 0.82
        height: column.height + 2 * 16
        visible: !bigPicture.visible
        radius: 8
        color: root.dialogBackgroundColor
        border.width: 1
        border.color: Qt.darker(root.dialogBackgroundColor, 1.1)

        Column {
            id: column
            x: (bubble.width - width) / 2
            y: 16
            width: root.width * 0.77
            spacing: 14

            Repeater {
                model: root.rawListModel

                delegate: Item {
                    id: subRow

                    required property var modelData
                    readonly property string kind: modelData.kind
                    property QtObject rawInfo: modelData.rawInfo
                    property QtObject change: modelData.statusMessageText
                    /// "Optimize DNS" was pressed for this suggestion; kept by
                    /// the suggestion, so a row made again still shows it.
                    readonly property bool pressed: kind === "suggest" && rawInfo !== null && rawInfo.requested
                    readonly property var pieces: _private.pieces(kind, rawInfo, change)
                    readonly property string heading: _private.heading(kind, rawInfo)
                    readonly property var status: _private.status(kind, rawInfo, pressed)

                    objectName: "subRow"
                    width: column.width
                    height: kind === "remote" ? remoteLoader.height : textBox.height
                    visible: kind === "remote" || heading !== "" || pieces !== null

                    // The runs start what starts with its row, once in an
                    // opening of the ticket; remote support runs in its
                    // panel.
                    Component.onCompleted: {
                        if ((kind === "require" || kind === "remote") && root.repair
                                && root.repair.requirementRuns.rowShown(rawInfo) && remoteLoader.item)
                            remoteLoader.item.start()
                    }

                    Loader {
                        id: remoteLoader
                        active: subRow.kind === "remote"
                        width: subRow.width
                        height: item ? item.implicitHeight : 420
                        sourceComponent: UTeamviewerExplanationPage {
                            objectName: "remotePanel"
                            url: subRow.rawInfo ? subRow.rawInfo.file : ""
                            autoDownload: subRow.rawInfo ? subRow.rawInfo.autoDownload : false
                            autoExecute: subRow.rawInfo ? subRow.rawInfo.autoExecute : false
                            autoScreenShot: subRow.rawInfo ? subRow.rawInfo.autoScreenshot : false
                            fileHash: subRow.rawInfo ? subRow.rawInfo.hash : ""
                            isFinished: subRow.rawInfo ? subRow.rawInfo.operatingStatus === URequireAnalyze.Success
                                                       : false
                            // The requirement's run outlives the row: the ticket
                            // posts what it reports.
                            run: root.repair && subRow.rawInfo ? root.repair.requirementRuns.remoteRun(subRow.rawInfo)
                                                               : null
                        }
                    }

                    Item {
                        id: textBox
                        visible: subRow.kind !== "remote"
                        width: subRow.width
                        height: texts.height + 2 * 12

                        // Only while the row's task is at work, and only
                        // in sight: a hidden animation still costs frames.
                        AnimatedImage {
                            objectName: "taskAnimation"
                            anchors.centerIn: parent
                            source: "qrc:/source/image/networkTesting.gif"
                            visible: subRow.status.busy
                            playing: visible && _private.inSight(bubble.y + column.y + subRow.y + y, height)
                        }

                        Column {
                            id: texts
                            x: 16
                            y: 12
                            width: parent.width - 2 * x
                            spacing: 6

                            Text {
                                objectName: "heading"
                                text: subRow.heading
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                                font.bold: true
                                font.family: _private.fontFamily
                                color: "#787F9C"
                            }

                            Flow {
                                objectName: "pieces"
                                width: parent.width
                                spacing: 6

                                // Pieces 1 and 2, the button, pieces 3 and 4.
                                Repeater {
                                    model: [0, 1]
                                    delegate: piece
                                }

                                UButton {
                                    id: dnsButton
                                    objectName: "optimizeDnsButton"
                                    readonly property bool active: subRow.rawInfo !== null
                                                                   && subRow.rawInfo.settingStatus === USuggestAnalyze.NotSet
                                                                   && !subRow.pressed

                                    visible: subRow.kind === "suggest" && subRow.pieces !== null
                                    enabled: active
                                    text: qsTr("Optimize DNS")
                                    bold: true
                                    fontPixelSize: 16
                                    padding: 4
                                    color: active ? StyleConfig.googleRed() : "#B4B4B4"
                                    hoverColor: active ? Qt.darker(StyleConfig.googleRed(), 0.9) : "#B4B4B4"
                                    textColor: active ? StyleConfig.textColorLight() : "#787878"
                                    textHoverColor: textColor
                                    onClicked: root.optimizeDNSButtonClicked(subRow.rawInfo)
                                }

                                Repeater {
                                    model: [2, 3]
                                    delegate: piece
                                }

                                Component {
                                    id: piece

                                    Text {
                                        required property int modelData

                                        objectName: "piece" + (modelData + 1)
                                        visible: text !== ""
                                        text: subRow.pieces ? subRow.pieces[modelData] : ""
                                        textFormat: Text.PlainText
                                        font.pixelSize: 18
                                        font.bold: true
                                        font.family: _private.fontFamily
                                        color: modelData === 1 ? "#22B15F"
                                                               : modelData === 3 && subRow.pieces ? subRow.pieces[4] : "#454545"
                                    }
                                }
                            }

                            Row {
                                anchors.right: parent.right
                                spacing: 8

                                Rectangle {
                                    objectName: "statusMark"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 24
                                    height: 24
                                    radius: 12
                                    color: subRow.status.colour

                                    Image {
                                        anchors.centerIn: parent
                                        width: 16
                                        height: 16
                                        source: subRow.status.icon
                                        visible: subRow.status.icon !== ""
                                    }
                                }

                                Text {
                                    objectName: "statusText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: subRow.kind !== "change"
                                    text: subRow.status.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: 18
                                    font.bold: true
                                    font.family: _private.fontFamily
                                    color: "#313699"
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                model: _private.pictures

                delegate: Item {
                    id: pictureRow

                    required property var modelData

                    objectName: "pictureRow"
                    width: column.width
                    height: 280 + 12

                    Rectangle {
                        width: 380
                        height: 280
                        visible: picture.status !== Image.Ready
                        color: Qt.lighter(root.dialogBackgroundColor, 1.05)
                        radius: 4

                        // Too large, too slow, not a picture or not from the web.
                        Image {
                            objectName: "pictureFailed"
                            anchors.centerIn: parent
                            visible: picture.status === Image.Error
                            source: "qrc:/source/image/icon_grayWarning.png"
                        }
                    }

                    // Fitted into 380 × 280: a larger picture is decoded at
                    // that size, a smaller one at its own.
                    Image {
                        id: picture
                        objectName: "picture"
                        readonly property real fit: implicitWidth > 0 && implicitHeight > 0
                                                    ? Math.min(380 / implicitWidth, 280 / implicitHeight) : 0

                        y: (280 - height) / 2
                        width: implicitWidth * fit
                        height: implicitHeight * fit
                        sourceSize: Qt.size(380, 280)
                        source: pictureRow.modelData
                        fillMode: Image.Stretch
                        asynchronous: true
                        smooth: true
                    }

                    // "Save as" paints the picture in full, at its own size:
                    // loaded for that alone, where nothing shows it.
                    Item {
                        width: 0
                        height: 0
                        clip: true

                        Image {
                            id: fullPicture
                            objectName: "fullPicture"

                            function save() {
                                root.saveImage(fullPicture, fullPicture.sourceSize)
                                // A grab asked after the one of the save is
                                // ready after it: then the full picture may go.
                                if (!fullPicture.grabToImage(fullPicture.release, Qt.size(1, 1)))
                                    release()
                            }

                            function release() {
                                source = ""
                            }

                            asynchronous: true
                            onStatusChanged: {
                                if (status === Image.Ready)
                                    save()
                                else if (status === Image.Error)
                                    release()
                            }
                        }
                    }

                    MouseArea {
                        anchors.fill: picture
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.showImage(picture.source)
                    }

                    Rectangle {
                        objectName: "downloadButton"
                        x: picture.x + picture.width - width - 4
                        y: picture.y + picture.height - height - 4
                        width: 25
                        height: 25
                        radius: 3
                        visible: picture.status === Image.Ready
                        color: downloadArea.containsMouse ? "#CC2F3437" : "#992F3437"

                        Image {
                            anchors.centerIn: parent
                            source: "qrc:/source/image/download.png"
                        }

                        MouseArea {
                            id: downloadArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                if (picture.status === Image.Ready && fullPicture.status === Image.Null)
                                    fullPicture.source = pictureRow.modelData
                            }
                        }
                    }
                }
            }

            TextEdit {
                id: messageTextEdit
                objectName: "messageText"
                width: column.width
                visible: root.messageText !== ""
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: _private.linked.rich ? TextEdit.RichText : TextEdit.PlainText
                text: _private.linked.text
                font.pixelSize: 18
                font.bold: true
                font.family: _private.fontFamily
                color: root.messageTextColor
                onLinkActivated: function (link) {
                    if (Hyperlink.isWebLink(link))
                        Qt.openUrlExternally(link)
                }

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: messageTextEdit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }
        }
    }

    // The small tip under the title that points up from the bubble.
    C.Canvas {
        id: pointer
        x: root.isAlignmentLeft ? bubble.x + 10 : bubble.x + bubble.width - 10 - width
        y: titleRow.height + 1
        width: 8
        height: 8
        visible: bubble.visible
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            context.beginPath()
            context.moveTo(0, height)
            context.lineTo(width / 2, 0)
            context.lineTo(width, height)
            context.lineWidth = 2
            context.strokeStyle = Qt.darker(root.dialogBackgroundColor, 1.1)
            context.stroke()
            context.fillStyle = root.dialogBackgroundColor
            context.fill()
        }
    }

    Image {
        id: bigPicture
        objectName: "uploadImage"

        // 400 on its longer side: a larger picture is decoded at that
        // size, a smaller one at its own.
        readonly property real fit: implicitWidth > 0 && implicitHeight > 0
                                    ? 400 / Math.max(implicitWidth, implicitHeight) : 0

        x: root.isAlignmentLeft ? 0 : root.width - width
        y: bubble.y
        width: implicitWidth * fit
        height: implicitHeight * fit
        sourceSize: Qt.size(400, 400)
        visible: status === Image.Ready
        source: _private.uploadImage
        fillMode: Image.Stretch
        asynchronous: true
        smooth: true

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.showImage(bigPicture.source)
        }
    }

    // Left of the user's own message: sending, or resend and remove.
    Row {
        objectName: "ownControls"
        readonly property Item message: bigPicture.visible ? bigPicture : bubble

        x: message.x - width - 10
        y: message.y + (Math.min(message.height, 60) - height) / 2
        visible: !root.isAlignmentLeft
        spacing: 8

        Rectangle {
            objectName: "sendingBadge"
            width: 28
            height: 28
            radius: 14
            visible: root.isSending
            color: "#4FC3D3"

            Image {
                id: sendingIcon
                anchors.centerIn: parent
                source: "qrc:/source/image/sending.png"

                Behavior on rotation { NumberAnimation { duration: 250 } }
            }

            Timer {
                interval: 250
                repeat: true
                running: parent.visible
                onTriggered: sendingIcon.rotation -= 45
            }
        }

        RoundButton {
            objectName: "resendButton"
            icon: "qrc:/source/image/resend.png"
            onClicked: root.resendMessage()
        }

        RoundButton {
            objectName: "removeButton"
            icon: "qrc:/source/image/remove.png"
            onClicked: root.removeMessage()
        }
    }
}
