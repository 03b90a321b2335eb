import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// One entry of a chart's legend: a coloured spot and its text.
MouseArea {
    id: root

    property string text: qsTr("Unknown Item")
    property font font: Qt.font({ family: StyleConfig.fontFamily(), pixelSize: 15, bold: true })
    property color textColor: StyleConfig.textColorDark()
    property color spotColor: StyleConfig.mainColor()
    property real spotRadius: 3
    property real spotSize: 10

    implicitWidth: label.x + label.implicitWidth
    implicitHeight: label.implicitHeight

    Rectangle {
        id: spot
        objectName: "spot"
        anchors.verticalCenter: parent.verticalCenter
        width: root.spotSize
        height: root.spotSize
        radius: root.spotRadius
        color: root.spotColor
    }

    Text {
        id: label
        objectName: "label"
        anchors.left: spot.right
        anchors.leftMargin: root.spotSize / 2
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.textColor
        font: root.font
    }
}
