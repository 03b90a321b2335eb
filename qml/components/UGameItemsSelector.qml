import QtQuick 2.15
import "../helvane_style.js" as StyleConfig

// The game buttons of a repair order, with the games under maintenance
// marked, explained in bubbles and named in a note below the buttons.
FocusScope {
    id: root

    /// The chosen game's id; -1 when none is chosen.
    property int category: -1
    property int buttonHeight: 34
    property string titleText
    property color titleTextColor: "#7D7D7D"
    property font titleTextFont
    /// The id of the generic game category.
    readonly property int otherCategoryId: 99
    /// No game chosen, or the chosen one is under maintenance.
    readonly property bool errorSelected: category === -1 || _private.isUnderMaintenance(category)
    /// The game buttons, in their order on screen.
    property var gameButtons: []
    /// The buttons of the games under maintenance.
    property var maintenanceButtons: []

    // The label of a game; "" for an id without a button.
    function gameLabel(categoryId) {
        switch (categoryId) {
        case 1: return qsTr("Ember Saga")
        case 3: return qsTr("Starward Legends")
        case 4: return qsTr("Iron Tides")
        case 5: return qsTr("Moonlit Realm")
        case 12: return qsTr("Sky Harbor")
        case 19: return qsTr("Frost Citadel")
        case 22: return qsTr("Crystal Depths")
        case 23: return qsTr("Lantern Town")
        case 24: return qsTr("Thunder Peaks")
        case 27: return qsTr("Coral Crown")
        case 28: return qsTr("Ashfall Blades")
        case 29: return qsTr("Willow Tales")
        case 30: return qsTr("Rune Wardens")
        case 31: return qsTr("Amber Fields")
        case otherCategoryId: return qsTr("Other")
        default: return ""
        }
    }

    // The first button of that game; null when there is none.
    function gameButton(categoryId) {
        for (var i = 0; i < gameButtons.length; ++i) {
            if (gameButtons[i].categoryId === categoryId)
                return gameButtons[i]
        }
        return null
    }

    function categorySelectedCheck() {
        errorText.visible = errorSelected
    }

    function resetCategory() {
        category = -1
        errorText.visible = false
    }

    function clearGameMaintenanceState() {
        for (var i = 0; i < gameButtons.length; ++i) {
            gameButtons[i].maintenance = false
            gameButtons[i].startTime = _private.clearedTime
            gameButtons[i].endTime = _private.clearedTime
        }
        maintenanceButtons = []
        _private.hoveredButton = null
        detailList.clear()
    }

    // A game listed again keeps its first row and times.
    function setGameMaintenanceState(categoryId, startTime, endTime) {
        var button = gameButton(categoryId)
        if (!button || button.maintenance)
            return
        button.maintenance = true
        button.startTime = startTime
        button.endTime = endTime
        maintenanceButtons = maintenanceButtons.concat([button])
        detailList.appendMaintenanceInfo(button.text, startTime + " - " + endTime)
    }

    width: (90 + 5) * 4
    implicitHeight: title.height + 10 + 5 * buttonHeight + 4 * 7
                    + (note.visible ? 16 + note.height : 0)

    Component.onCompleted: {
        var buttons = []
        for (var row = 0; row < rows.count; ++row) {
            var rowButtons = rows.itemAt(row).buttons
            for (var i = 0; i < rowButtons.count; ++i)
                buttons.push(rowButtons.itemAt(i))
        }
        gameButtons = buttons
        buttons[0].focus = true
    }
    // Coming back by key, the focus goes to the first button again.
    onActiveFocusChanged: {
        if (!activeFocus && gameButtons.length > 0)
            gameButtons[0].focus = true
    }

    QtObject {
        id: _private

        readonly property string clearedTime: "00/00 00:00:00"
        // The games by row, in their order on screen.
        readonly property var layout: [[1, 4, 30], [3, 19, 22, 24, 27], [28], [5, 23, 29, 31], [12, 99]]
        // Where Tab, Left, Right, Up and Down go from each game; 0 stays.
        readonly property var navigation: ({
            1: [4, 30, 4, 12, 3],
            4: [30, 1, 30, 99, 19],
            30: [3, 4, 1, 29, 22],
            3: [19, 27, 19, 1, 28],
            19: [22, 3, 22, 4, 23],
            22: [24, 19, 24, 30, 29],
            24: [27, 22, 27, 31, 31],
            27: [28, 24, 3, 0, 0],
            28: [5, 0, 0, 3, 5],
            5: [23, 31, 23, 28, 12],
            23: [29, 5, 29, 19, 99],
            29: [31, 23, 31, 22, 30],
            31: [12, 29, 5, 24, 24],
            12: [99, 99, 99, 5, 1],
            99: [0, 12, 12, 23, 4]
        })
        /// The button under maintenance the pointer is over, or null.
        property Item hoveredButton: null

        // The bubble keeps the last button's place and times while it fades.
        onHoveredButtonChanged: {
            if (hoveredButton)
                timeBubble.button = hoveredButton
        }

        function isUnderMaintenance(categoryId) {
            var button = root.gameButton(categoryId)
            return button !== null && button.maintenance
        }

        // Centred above "Detail", unless that would put the bubble past the
        // window's left edge.
        function detailBubbleX() {
            var centred = detailButton.x + (detailButton.width - detailBubble.width) / 2
            var windowLeft = -root.mapToItem(null, 0, 0).x
            return Math.max(centred, windowLeft + 5)
        }

        // The button a key moves to from a game: Tab, Left, Right, Up, Down.
        function neighbour(categoryId, direction) {
            var targets = navigation[categoryId]
            return targets ? root.gameButton(targets[direction]) : null
        }
    }

    Text {
        id: title
        objectName: "title"
        text: root.titleText
        color: root.titleTextColor
        font: root.titleTextFont
    }

    Text {
        id: errorText
        objectName: "errorText"
        anchors.left: title.right
        anchors.leftMargin: 15
        anchors.verticalCenter: title.verticalCenter
        text: qsTr("* Please select a game category.")
        font.pixelSize: 15
        font.bold: true
        font.family: StyleConfig.fontFamily()
        color: StyleConfig.googleRed()
        visible: false
    }

    Column {
        id: buttonRows
        anchors.top: title.bottom
        anchors.topMargin: 10
        spacing: 7

        Repeater {
            id: rows
            model: _private.layout

            Row {
                id: buttonRow

                required property var modelData
                property alias buttons: rowButtons

                spacing: 5

                Repeater {
                    id: rowButtons
                    model: buttonRow.modelData

                    UChoiceButton {
                        id: gameButton

                        required property int modelData
                        readonly property int categoryId: modelData
                        /// The game is under maintenance: it cannot be chosen.
                        property bool maintenance: false
                        property string startTime: _private.clearedTime
                        property string endTime: _private.clearedTime

                        function choose() {
                            if (maintenance)
                                return
                            root.category = categoryId
                            root.categorySelectedCheck()
                        }

                        objectName: "gameButton" + categoryId
                        width: 90
                        height: root.buttonHeight
                        text: root.gameLabel(categoryId)
                        fontPixelSize: 14
                        chosen: root.category === categoryId
                        available: !maintenance
                        restBorderColor: chosen ? "#727272" : "#CCCCCC"
                        KeyNavigation.tab: _private.neighbour(categoryId, 0)
                        KeyNavigation.left: _private.neighbour(categoryId, 1)
                        KeyNavigation.right: _private.neighbour(categoryId, 2)
                        KeyNavigation.up: _private.neighbour(categoryId, 3)
                        KeyNavigation.down: _private.neighbour(categoryId, 4)
                        Keys.onReturnPressed: choose()
                        Keys.onEnterPressed: choose()
                        onClicked: choose()
                        onHoveredChanged: {
                            if (hovered && maintenance)
                                _private.hoveredButton = gameButton
                            else if (_private.hoveredButton === gameButton)
                                _private.hoveredButton = null
                        }
                    }
                }
            }
        }
    }

    Text {
        id: note
        objectName: "maintenanceNote"
        anchors.top: buttonRows.bottom
        anchors.topMargin: 16
        text: root.maintenanceButtons.length === 1
              ? qsTr("%1 in maintenance.").arg(root.maintenanceButtons[0].text)
              : qsTr("There are %1 items in maintenance.").arg(root.maintenanceButtons.length)
        font.pixelSize: 16
        font.bold: true
        font.family: StyleConfig.fontFamily()
        color: StyleConfig.googleRed()
        visible: root.maintenanceButtons.length > 0
    }

    UButton {
        id: detailButton
        objectName: "detailButton"
        anchors.left: note.right
        anchors.leftMargin: 5
        anchors.verticalCenter: note.verticalCenter
        height: 32
        text: qsTr("Detail")
        fontPixelSize: 16
        textColor: StyleConfig.textColorLight()
        textHoverColor: StyleConfig.textColorLight()
        color: "#A6372F"
        hoverColor: "#C74333"
        acceptedClicked: false
        visible: root.maintenanceButtons.length >= 2
        // The selector may have moved since: the place is found as it opens.
        onHoveredChanged: {
            if (hovered)
                detailBubble.x = _private.detailBubbleX()
        }
    }

    // The times of the game under the pointer.
    USpeechBubbles {
        id: timeBubble
        objectName: "maintenanceBubble"

        property Item button: null

        x: button ? button.mapToItem(root, 0, 0).x + button.width + 13 : 0
        y: button ? button.mapToItem(root, 0, 0).y + (button.height - height) / 2 : 0
        width: timeText.implicitWidth + 20
        height: 10 + bubbleTitle.implicitHeight + 10 + timeText.implicitHeight + 10
        color: "#F7F7F7"
        borderColor: "#C7C9C6"
        triangleSize: 10
        trianglePosition: "left"
        opacity: _private.hoveredButton ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 200 } }

        Text {
            id: bubbleTitle
            objectName: "bubbleTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
            text: qsTr("Maintenance")
            font.pixelSize: 15
            font.bold: true
            font.family: StyleConfig.fontFamily()
            color: StyleConfig.googleRed()
        }

        Text {
            id: timeText
            objectName: "bubbleTime"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: bubbleTitle.bottom
            anchors.topMargin: 10
            text: timeBubble.button ? timeBubble.button.startTime + " - " + timeBubble.button.endTime : ""
            font.pixelSize: 15
            font.bold: true
            font.family: StyleConfig.fontFamily()
            color: "#555555"
            lineHeight: 1.5
        }
    }

    // Every game under maintenance, while the pointer is over "Detail".
    USpeechBubbles {
        id: detailBubble
        objectName: "detailBubble"
        x: _private.detailBubbleX()
        y: detailButton.y - 13 - height
        width: detailList.width + 20
        height: detailList.height + 20
        color: "#FFF7F7"
        borderColor: "#E29F99"
        triangleSize: 10
        trianglePosition: "bottom"
        opacity: detailButton.visible && detailButton.hovered ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 200 } }

        UGameItemsMaintenanceListview {
            id: detailList
            objectName: "detailList"
            x: 10
            y: 10
        }
    }
}
