import QtQuick 2.15
import UMessageItem 1.0
import URepairItem 1.0
import "../components"

// A ticket's conversation, one bubble per message. Every row stays made
// while the ticket is shown: a row carries what must outlive scrolling (a
// remote-support download, a pressed button, the start of its requirements).
// The user's actions go to the ticket page as signals.
Flickable {
    id: root

    /// Rows with the role messageItem, in display order.
    property var model: null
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
    signal teamviewerDownloadFinished(var id, var require, var result)
    signal teamviewerScreenShotFinished(var path)

    function positionViewAtEnd() {
        contentY = originY + Math.max(0, contentHeight - height)
    }

    contentWidth: width
    contentHeight: rows.y + rows.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    // New rows, or rows that grew, come into sight.
    Connections {
        target: root.visibleArea
        function onHeightRatioChanged() {
            root.positionViewAtEnd()
        }
    }

    Column {
        id: rows
        objectName: "conversationRows"
        y: root.headroom
        width: root.width
        spacing: 19

        Repeater {
            model: root.model

            delegate: URepairInfoItem {
                id: bubble

                readonly property int user: messageItem ? messageItem.user : UMessageItem.User
                readonly property bool automatic: user === UMessageItem.TestingTool

                objectName: "messageRow"
                // Not a required property: a message C++ deletes turns it
                // null, which a required one reports as a broken binding.
                messageItem: model.messageItem
                repair: root.repair
                width: rows.width
                view: root
                // The ticket's first message takes no space without a text.
                visible: !(index === 0 && messageText === "")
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
                onTeamviewerDownloadFinished: function (require, result) {
                    if (messageItem)
                        root.teamviewerDownloadFinished(messageItem.id, require, result)
                }
                onTeamviewerScreenShotFinished: function (path) {
                    root.teamviewerScreenShotFinished(path)
                }
            }
        }
    }
}
