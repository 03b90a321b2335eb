import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// Shown while the ticket service is under maintenance.
UHelvanePage {
    id: root

    function setMaintenanceTimeText(start, end) {
        timeText.text = start + "~" + end
    }

    Image {
        anchors.fill: parent
        source: "qrc:/source/image/maintenance_bg.jpg"
    }

    UPageTitle {
        id: title
        objectName: "title"
        text: qsTr("Under Maintenance")
    }

    Rectangle {
        objectName: "timeBox"
        anchors.top: title.bottom
        anchors.topMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        width: timeRow.x + timeRow.width + 26
        height: 60
        color: "#59B6A9"
        border.width: 1
        border.color: "#B3FFFFFF"
        radius: 8

        Row {
            id: timeRow
            x: 26
            anchors.verticalCenter: parent.verticalCenter

            Image {
                objectName: "maintenanceIcon"
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/source/image/maintenanceIcon.png"
            }

            Text {
                objectName: "maintenanceLabel"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                text: qsTr("Maintenance time")
                font.pixelSize: 25
                font.bold: true
                font.family: StyleConfig.fontFamily()
                color: "#FFFFFF"
            }

            Text {
                id: timeText
                objectName: "maintenanceTimeText"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 26
                font.pixelSize: 25
                font.bold: true
                font.family: StyleConfig.fontFamily()
                color: "#FFFFFF"
            }
        }
    }
}
