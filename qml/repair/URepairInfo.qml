import QtQuick 2.15
import URepairItem 1.0
import "../helvane_style.js" as StyleConfig
import "../components"
import ".."

// One repair order: its number, type and state, its conversation and the bar
// to answer with a text or a picture.
UHelvanePage {
    id: root

    /// The ticket shown; null until one is shown or once it has gone.
    property URepairItem repair: null
    /// The conversation's rows (role messageItem), in display order.
    property alias listModel: listModel
    readonly property bool closed: repair !== null && repair.isResolved

    signal switchToRepairListPage()

    component HeaderText: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        font.bold: true
        font.family: _private.fontFamily
    }

    // A banner over the conversation's top; it slides away while the
    // conversation is scrolled down.
    component Banner: Rectangle {
        id: banner

        property int shownY
        property int moveDuration
        property bool available: true
        property alias text: label.text
        readonly property bool shown: conversation.atYBeginning && root.repair !== null && available

        x: (root.width - width) / 2
        y: shown ? shownY : shownY - 36
        height: 30
        radius: 5
        color: "#727272"
        opacity: shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 500 } }
        Behavior on y { NumberAnimation { duration: banner.moveDuration } }

        Text {
            id: label
            objectName: "bannerText"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 25
            // Long translations shrink to fit the banner.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            font.family: _private.fontFamily
            color: "#FFFFFF"
        }
    }

    function settingRepair(repair) {
        if (repair) {
            repairConnections.enabled = false
            // A ticket the page leaves is no longer read.
            if (root.repair && root.repair !== repair)
                root.repair.isReading = false
            input.text = ""
            root.repair = repair
            listModel.clear()
            repair.requirementRuns.pageOpened()
            var messages = repair.messages
            var rows = []
            for (var i = 0; i < messages.length; ++i) {
                // Reading the reply makes an empty one: it is posted again with
                // the message, as the service has always seen it.
                if (messages[i].raw.reply.message === "")
                    rows.push({ "messageItem": messages[i] })
            }
            // At once: the view lays its rows out once.
            listModel.append(rows)
            repairConnections.enabled = true
            _private.hideImage()
            conversation.positionViewAtEnd()
        }
        if (root.repair)
            root.repair.isReading = true
    }

    width: 1024
    height: 768

    Component.onDestruction: {
        if (repair)
            repair.isReading = false
    }

    QtObject {
        id: _private

        // An empty family is not the default one in Qt 5. Inline components
        // do not see the file's script imports: they read it here.
        readonly property string fontFamily: StyleConfig.fontFamily() || Qt.application.font.family

        function insertRow(index, messageItem) {
            if (!messageItem)
                return
            listModel.insert(Math.max(0, Math.min(index, listModel.count)), { "messageItem": messageItem })
        }

        function moveRow(index, messageItem) {
            for (var i = 0; i < listModel.count; ++i) {
                if (listModel.get(i).messageItem === messageItem) {
                    listModel.move(i, Math.max(0, Math.min(index, listModel.count - 1)), 1)
                    return
                }
            }
        }

        function dropRows(messageItem) {
            for (var i = listModel.count - 1; i >= 0; --i) {
                if (listModel.get(i).messageItem === messageItem)
                    listModel.remove(i)
            }
        }

        function removeMessage(messageItem) {
            dropRows(messageItem)
            if (root.repair && messageItem)
                root.repair.removeMessageItem(messageItem)
        }

        function back() {
            repairConnections.enabled = false
            if (root.repair)
                root.repair.isReading = false
            root.switchPage("qrc:/repair/URepairList.qml", "right")
            root.switchToRepairListPage()
        }

        function sendText() {
            if (!cooldownMask.cooldownFinished || root.closed || !root.repair)
                return
            // A pending input-method composition belongs to the text.
            Qt.inputMethod.commit()
            if (input.text.trim() === "")
                return
            var message = root.repair.createMessage()
            if (message) {
                message.message = input.text
                root.repair.sendingMessage(message)
            }
            input.text = ""
            input.forceActiveFocus()
            cooldownMask.startCount()
        }

        function showImage(imageSource) {
            enlargedImage.source = imageSource
            imageMask.show = true
        }

        function hideImage() {
            imageMask.show = false
        }

        /// When the ticket's first message was made.
        readonly property string firstMessageTime: listModel.count > 0 && listModel.get(0).messageItem
                                                   ? listModel.get(0).messageItem.time : ""
    }

    ListModel {
        id: listModel
    }

    Connections {
        id: repairConnections
        target: root.repair
        enabled: false

        function onInsertMessage(index, messageItem) {
            _private.insertRow(index, messageItem)
        }

        function onMoveMessage(index, messageItem) {
            _private.moveRow(index, messageItem)
        }

        function onRemoveMessage(messageItem) {
            _private.dropRows(messageItem)
        }

        function onIsResolvedChanged(resolved) {
            if (resolved)
                input.text = ""
        }
    }

    URepairInfoListView {
        id: conversation
        objectName: "conversation"
        x: 37
        y: header.y + header.height + 4
        width: root.width - 2 * 37
        height: inputBar.y - 30 - y
        // The first message starts below the banners.
        headroom: 70
        model: listModel
        repair: root.repair
        onReleaseMessageItem: function (messageItem) {
            _private.removeMessage(messageItem)
        }
        onShowImage: function (imageSource) {
            _private.showImage(imageSource)
        }
        onOptimizeDns: function (id, suggest) {
            if (root.repair)
                root.repair.optimizeDns(id, suggest)
        }
        onSaveImage: function (imageObject, size) {
            if (root.repair)
                root.repair.saveImage(imageObject, size)
        }
        onUploadImageFile: function (path) {
            if (root.repair)
                root.repair.uploadImageFile(path)
        }
    }

    UScrollBar {
        objectName: "scrollBar"
        x: conversation.x + conversation.width + 15
        y: conversation.y
        width: 7
        height: conversation.height
        visible: conversation.visibleArea.heightRatio < 1
        position: conversation.visibleArea.yPosition
        pageSize: conversation.visibleArea.heightRatio
        onDrag: function (orgX, orgY, dX, dY, offsetX, offsetY) {
            // The slider's top, one pixel below the position it shows.
            var top = orgY - offsetY + dY - 1
            conversation.contentY = conversation.originY + top / height * conversation.contentHeight
        }
    }

    // Over the top of the conversation while it is scrolled to its top.
    Banner {
        objectName: "creationTimeBanner"
        shownY: 124
        width: 360
        moveDuration: 250
        available: _private.firstMessageTime !== ""
        text: qsTr("Creation time") + " : " + _private.firstMessageTime
    }

    Banner {
        objectName: "noticeBanner"
        shownY: 160
        width: 815
        moveDuration: 500
        text: qsTr("Do not close the program, or the customer service can not detect the connect")
    }

    Rectangle {
        id: header
        y: titleBar.height
        width: root.width
        height: 68
        color: "#F4F5F7"

        HeaderText {
            id: repairNoLabel
            x: 84
            anchors.baseline: repairId.baseline
            text: qsTr("Repair No") + " "
            font.pixelSize: 22
            color: "#353837"
        }

        HeaderText {
            id: repairId
            objectName: "repairId"
            anchors.left: repairNoLabel.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.repair ? root.repair.id : ""
            font.pixelSize: 28
            color: "#002893"
        }

        // Wraps rather than run under the status.
        HeaderText {
            objectName: "category"
            anchors.left: repairId.right
            anchors.leftMargin: 28
            // On the id's baseline, or centred once it wraps. A place, not
            // anchors: two anchors swapped one by one would clash between.
            y: lineCount > 1 ? (parent.height - height) / 2 : repairId.y + repairId.baselineOffset - baselineOffset
            width: Math.min(implicitWidth, statusRow.x - 20 - x)
            wrapMode: TextEdit.Wrap
            text: !root.repair ? ""
                  : root.repair.category + (root.repair.game !== "" ? "-" + root.repair.game : "")
            font.pixelSize: 22
            color: "#353837"
        }

        Row {
            id: statusRow
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter

            HeaderText {
                text: qsTr("Status") + ": "
                font.pixelSize: 20
                color: "#5F6C7D"
            }

            HeaderText {
                objectName: "status"
                text: root.repair ? root.repair.status : ""
                font.pixelSize: 20
                color: "#EC6343"
            }
        }
    }

    Rectangle {
        y: header.y + header.height
        width: root.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: "#B5EADA" }
            GradientStop { position: 1; color: "#00B582" }
        }
    }

    UTitleBar {
        id: titleBar
        width: root.width
        height: 51
        onBackButtonClicked: _private.back()
    }

    Rectangle {
        id: inputBar
        objectName: "inputBar"
        x: 37
        y: root.height - 30 - height
        width: root.width - x - (root.closed ? 50 : 260)
        height: 42
        radius: 5
        border.width: 2
        border.color: root.closed ? "#DE9791" : input.activeFocus ? "#B0B0B0" : "#D9D9D9"
        color: root.closed ? "#fff6f7" : "#FFFFFF"

        TextInput {
            id: input
            objectName: "input"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            enabled: !root.closed
            maximumLength: 256
            font.pixelSize: 18
            font.bold: true
            font.family: _private.fontFamily
            color: "#797979"
            selectByMouse: true
            onAccepted: _private.sendText()
        }

        Text {
            objectName: "placeholder"
            anchors.fill: input
            verticalAlignment: Text.AlignVCenter
            visible: input.text === "" && !input.inputMethodComposing
            text: root.closed ? qsTr("Troubleshooting Closed") : qsTr("Add Message")
            font: input.font
            color: root.closed ? "#ff7575" : "#C8C8C8"
            elide: Text.ElideRight
        }
    }

    UButton {
        id: sendButton
        objectName: "sendButton"
        x: inputBar.x + inputBar.width + 14
        y: inputBar.y
        width: 140
        height: inputBar.height
        visible: !root.closed
        text: qsTr("Send")
        fontPixelSize: 18
        bold: true
        color: Qt.lighter(StyleConfig.mainColor(), 1.1)
        hoverColor: "#07A479"
        textColor: "#FFFFFF"
        textHoverColor: "#FFFFFF"
        border.width: 1
        border.color: hovered ? "#4cb7b0" : "#3f9e97"
        onClicked: _private.sendText()

        UCooldownMask {
            id: cooldownMask
            objectName: "cooldownMask"
            anchors.fill: parent
            opacity: 0.5
            cooldownTime: 3
        }
    }

    UButton {
        id: uploadButton
        objectName: "uploadButton"
        x: sendButton.x + sendButton.width + 14
        y: inputBar.y
        width: inputBar.height
        height: inputBar.height
        visible: !root.closed
        text: ""
        radius: 3
        color: "#ABE7D7"
        hoverColor: "#3EC7A2"
        iconSource: "qrc:/source/image/btn_upload.png"
        onClicked: {
            if (root.repair)
                root.repair.uploadImageFile()
        }
    }

    USpeechBubbles {
        objectName: "uploadTip"
        x: uploadButton.x + (uploadButton.width - width) / 2
        y: uploadButton.y - height - triangleSize - 2
        width: uploadTip.implicitWidth + 24
        height: 30
        color: "#3EC7A2"
        borderColor: "#3EC7A2"
        triangleSize: 10
        trianglePosition: "bottom"
        opacity: uploadButton.visible && uploadButton.hovered ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 200 } }

        Text {
            id: uploadTip
            anchors.centerIn: parent
            text: qsTr("Upload image")
            font.pixelSize: 14
            font.bold: true
            font.family: _private.fontFamily
            color: "#FFFFFF"
        }
    }

    Rectangle {
        id: imageMask
        objectName: "imageMask"

        property bool show: false

        anchors.fill: parent
        color: "#1E1E1E"
        opacity: show ? 0.8 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 250 } }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: _private.hideImage()
        }
    }

    Image {
        id: enlargedImage
        objectName: "enlargedImage"
        anchors.fill: parent
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        anchors.leftMargin: closeButton.width + 10
        anchors.rightMargin: closeButton.width + 10
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        opacity: imageMask.show ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 250 } }
    }

    UButton {
        id: closeButton
        objectName: "closeImageButton"
        x: root.width - width - 5
        y: 5
        width: 36
        height: 36
        visible: imageMask.visible
        opacity: imageMask.opacity / 0.8
        text: ""
        color: "#00000000"
        hoverColor: "#33FFFFFF"
        iconSource: "qrc:/source/image/redCross.png"
        onClicked: _private.hideImage()
    }
}
