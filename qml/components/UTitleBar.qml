import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// The bar across the top of a page, with a back button at its left.
Rectangle {
    id: root

    property color backButtonColor: "#07A479"

    signal backButtonClicked()

    width: 1024
    height: 48
    color: StyleConfig.mainColor()

    UButton {
        objectName: "backButton"
        width: 86
        height: root.height
        text: ""
        color: root.backButtonColor
        hoverColor: "#017261"
        radius: 0
        iconSource: "qrc:/source/image/leftArrowLight.png"
        iconWidth: 35
        onClicked: root.backButtonClicked()
    }
}
