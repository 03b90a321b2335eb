import QtQuick 2.15

// Stands in for the frame until its pages arrive.
Rectangle {
    width: 1024
    height: 768
    color: "#f2f4f7"

    Text {
        anchors.centerIn: parent
        text: qsTr("Helvane")
        font.pixelSize: 32
        color: "#3a4150"
    }
}
