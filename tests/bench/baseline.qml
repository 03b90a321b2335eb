import QtQuick 2.15

// The baseline of the whole-program benchmark: a window of the client's size
// with one rectangle and one text.
Rectangle {
    width: 1024
    height: 768
    color: "#2B2F36"

    Text {
        anchors.centerIn: parent
        text: "Helvane"
        color: "#FFFFFF"
        font.pixelSize: 25
    }
}
