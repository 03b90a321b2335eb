import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// The large raised title near the top of the start and maintenance pages.
Text {
    anchors.top: parent.top
    anchors.topMargin: 46
    anchors.horizontalCenter: parent.horizontalCenter
    font.pixelSize: 44
    font.bold: true
    font.family: StyleConfig.fontFamily()
    color: "#30938A"
    style: Text.Raised
    styleColor: "#FFFFFF"
}
