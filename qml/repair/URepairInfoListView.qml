import QtQuick 2.15
import UMessageItem 1.0
import URepairItem 1.0
import "../components"

// A ticket's conversation, one bubble per message. Only the rows in sight
// (and a little around) are made: what must outlive a row scrolled away (a
// remote-support download, a pressed button, the start of a requirement)
// is kept by the ticket's requirement runs. The user's actions go to the
// ticket page as signals.
ListView {
    id: root

    /// The ticket shown.
    property URepairItem repair: null
    /// Free space above the first row, where the page lays its banners
    /// while the view is at its top.
    property real headroom: 0

    signal releaseMessageItem(var messageItem)
    signal showImage(var imageSource)
    signal optimizeDns(var id, var suggest)
    signal saveImage(var imageObject, var size)
    signal uploadImageFile(var path)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: 19

    // The end stays in sight while it was: when rows grow (a picture
    // arrived) or are laid out at their real height. Scrolled away, the
    // view stays where it was put.
    onContentYChanged: {
        // Moved up, by the user or the page: away from the end. The view
        // moves down on its own when rows above take their real height.
        if (atYEnd)
            _private.following = true
        else if (contentY < _private.lastContentY && !_private.positioning)
            _private.following = false
        _private.lastContentY = contentY
    }
    onContentHeightChanged: _private.followEnd()
    onOriginYChanged: _private.followEnd()
    onHeightChanged: _private.followEnd()

    // New rows come into sight, once the view has taken them in.
    Connections {
        target: root.model
        function onRowsInserted() {
            _private.toEndLater()
        }
        function onRowsRemoved() {
            _private.toEndLater()
        }
    }

    QtObject {
        id: _private

        property bool following: true
        property bool positioning: false
        property real lastContentY: 0

        // Once the rows are laid out: the view may grow while it lays its
        // rows out, which must not move it in the middle of that.
        function followEnd() {
            if (following)
                Qt.callLater(_private.follow)
        }

        function toEndLater() {
            following = true
            Qt.callLater(_private.follow)
        }

        // Unless the view was scrolled away meanwhile.
        function follow() {
            if (following)
                toEnd()
        }

        function toEnd() {
            positioning = true
            root.positionViewAtEnd()
            positioning = false
            following = true
        }
    }

    header: Item {
        width: root.width
        height: root.headroom
    }

    delegate: URepairInfoItem {
        id: bubble

        readonly property int user: messageItem ? messageItem.user : UMessageItem.User
        readonly property bool automatic: user === UMessageItem.TestingTool

        objectName: "messageRow"
        // Not a required property: a message C++ deletes turns it null,
        // which a required one reports as a broken binding.
        messageItem: model.messageItem
        repair: root.repair
        width: root.width
        view: root
        // The ticket's first message takes no space without a text.
        visible: !(index === 0 && messageText === "")
        height: visible ? implicitHeight : 0
        isAlignmentLeft: user !== UMessageItem.User
        anchorPointColor: automatic ? "#F37A4D" : isAlignmentLeft ? "#646472" : "#007979"
        dialogBackgroundColor: automatic ? "#FAC6B1" : isAlignmentLeft ? "#DCE2E4" : "#A7E7D6"
        messageTextColor: isAlignmentLeft ? "#80879A" : "#017977"
        titleTextColor: "#333837"
        titleText: messageItem ? messageItem.title : ""
        dateText: messageItem ? messageItem.time : ""
        messageText: messageItem ? messageItem.message : ""
        isSending: messageItem !== null && messageItem.sendStatus === UMessageItem.Sending
        isSendFail: messageItem !== null && messageItem.sendStatus === UMessageItem.Fail

        onResendMessage: {
            if (messageItem)
                messageItem.send()
        }
        onRemoveMessage: root.releaseMessageItem(messageItem)
        onOptimizeDNSButtonClicked: function (suggest) {
            if (messageItem)
                root.optimizeDns(messageItem.id, suggest)
        }
        onShowImage: function (imageSource) {
            root.showImage(imageSource)
        }
        onSaveImage: function (imageObject, size) {
            root.saveImage(imageObject, size)
        }
        onUploadImageFile: function (path) {
            root.uploadImageFile(path)
        }
    }
}
