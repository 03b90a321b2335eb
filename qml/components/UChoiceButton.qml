import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// A button of a one-of-many choice: white with dark text, grey with light
// text once chosen, a light grey one that takes no clicks while it is not
// available. The pointer and the keyboard focus show in the border and, on
// a button not chosen, in the text; a chosen one keeps its light text, which
// stays readable on its grey.
UButton {
    id: root

    /// This button's choice is the current one.
    property bool chosen: false
    /// False: the choice cannot be made now; the button takes no clicks.
    property bool available: true
    /// The border while the button is not highlighted.
    property color restBorderColor: "#CCCCCC"

    readonly property color ownColor: !available ? "#CCCCCC" : chosen ? "#727272" : StyleConfig.backgroundColorLight()

    acceptedClicked: available
    color: ownColor
    // Hovered or not, the same colour.
    hoverColor: ownColor
    textColor: !available || chosen ? StyleConfig.textColorLight() : StyleConfig.textColorDark()
    textHoverColor: !available || chosen ? StyleConfig.textColorLight() : StyleConfig.mainColor()
    border.width: 1
    border.color: !available ? "#CCCCCC" : highlighted ? StyleConfig.mainColor() : restBorderColor
}
