import QtQuick 2.15
import "../helvane_style.js" as StyleConfig
import "clauselines.js" as ClauseLines

// A message with up to two buttons or a loading animation. The box neither
// hides itself nor acts on its buttons: its user does.
Rectangle {
    id: root

    property bool showLoadingImage: false
    property string text
    property bool okButtonVisible: true
    property bool cancelButtonVisible: true
    property string okButtonText: qsTr("OK")
    property string cancelButtonText: qsTr("CANCEL")
    property bool showWarningIcon: false
    property int margin: 24

    signal okClicked()
    signal cancelClicked()

    // Width left for the message inside the margins, beside the warning icon.
    function availableTextWidth() {
        var used = 2 * margin
        if (warningIcon.visible)
            used += warningIcon.width + messageRow.spacing
        return width - used
    }

    width: 348
    height: 354
    color: StyleConfig.backgroundColorLight()
    radius: 3

    // Measures the message's lines.
    FontMetrics {
        id: metrics
        font: message.font
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.margin
        anchors.rightMargin: root.margin
        spacing: 24

        AnimatedImage {
            objectName: "loadingImage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 50
            height: 50
            source: "qrc:/source/image/loading.gif"
            visible: root.showLoadingImage
            playing: visible
        }

        Row {
            id: messageRow
            objectName: "messageRow"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10

            Image {
                id: warningIcon
                objectName: "warningIcon"
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/source/image/icon_grayWarning.png"
                visible: root.showWarningIcon
            }

            // One line is as wide as it paints; a longer text wraps at the
            // width that is left.
            Text {
                id: message
                objectName: "message"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.availableTextWidth())
                text: ClauseLines.laidOut(root.text, root.availableTextWidth(), metrics)
                font.pixelSize: 23
                font.family: StyleConfig.fontFamily()
                color: "#727272"
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                lineHeight: 1.5
            }
        }
    }

    Row {
        objectName: "buttonRow"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 24
        visible: !root.showLoadingImage

        UButton {
            id: okButton
            objectName: "okButton"
            width: (300 - parent.spacing) / 2
            visible: root.okButtonVisible
            text: root.okButtonText
            color: "#07A479"
            hoverColor: "#017261"
            textColor: StyleConfig.textColorLight()
            padding: 5
            onClicked: root.okClicked()
        }

        UButton {
            objectName: "cancelButton"
            width: root.okButtonVisible ? okButton.width : 300
            visible: root.cancelButtonVisible
            text: root.cancelButtonText
            color: "#07A479"
            hoverColor: "#017261"
            textColor: StyleConfig.textColorLight()
            padding: 5
            onClicked: root.cancelClicked()
        }
    }

    Rectangle {
        width: parent.width
        height: 4
        color: StyleConfig.mainColor()
    }
}
