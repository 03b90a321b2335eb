import QtQuick 2.15
import URepairItem 1.0
import "../helvane_style.js" as StyleConfig
import "../components"
import ".."

// The user's recent repair orders, and the search for one by its number.
UHelvanePage {
    id: root

    /// The most rows the list keeps.
    property int theCountRepairCanShowed: 5
    /// The rows (role repairItem), newest first.
    property alias itemModel: itemModel

    signal showDetailedInfo(var repair)
    signal findSingleRepair(var repairId)

    component ColumnText: Text {
        width: 256
        horizontalAlignment: Text.AlignHCenter
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 20
        font.family: _private.fontFamily
    }

    function appendRepairFromList(repairList) {
        itemModel.clear()
        for (var i = 0; i < repairList.length; ++i) {
            if (repairList[i])
                itemModel.append({ "repairItem": repairList[i] })
        }
    }

    // An answer counts only for the search under way, which ends when the
    // page leaves the screen.
    function handleGetSignalRepairSuccess(repairItem) {
        if (!_private.searching)
            return
        if (!repairItem) {
            handleGetSignalRepairFail()
            return
        }
        root.switchPage("qrc:/repair/URepairInfo.qml", "left")
        root.showDetailedInfo(repairItem)
        _private.addFound(repairItem)
        _private.searching = false
    }

    // The frame's message box tells why.
    function handleGetSignalRepairFail() {
        if (!_private.searching)
            return
        _private.searching = false
        _private.notFound = true
    }

    function enableListview() {
        _private.listEnabled = true
    }

    width: 1024
    height: 768
    onShownChanged: {
        if (!shown)
            _private.searching = false
    }

    QtObject {
        id: _private

        // An empty family is not the default one in Qt 5. Inline components
        // do not see the file's script imports: they read it here.
        readonly property string fontFamily: StyleConfig.fontFamily() || Qt.application.font.family

        /// A number is being looked up; the list is hidden meanwhile.
        property bool searching: false
        /// The last number looked up was not found; until the next search
        /// or edit of the number.
        property bool notFound: false
        property bool listEnabled: true

        function search() {
            if (searchField.text === "" || searching)
                return
            notFound = false
            searching = true
            root.findSingleRepair(searchField.text)
        }

        function addFound(repairItem) {
            for (var i = 0; i < itemModel.count; ++i) {
                var listed = itemModel.get(i).repairItem
                if (listed && listed.id === repairItem.id)
                    return
            }
            itemModel.insert(0, { "repairItem": repairItem })
            if (itemModel.count > root.theCountRepairCanShowed)
                itemModel.remove(itemModel.count - 1)
        }

        // A ticket the service no longer knows has no creation time.
        function opens(repairItem) {
            return repairItem !== null && repairItem.createTime !== ""
        }

        function open(repairItem) {
            if (!opens(repairItem) || !listEnabled)
                return
            listEnabled = false
            root.switchPage("qrc:/repair/URepairInfo.qml", "left")
            root.showDetailedInfo(repairItem)
        }

        function message() {
            if (searching)
                return qsTr("Inquirying")
            if (notFound)
                return qsTr("Number does not exist or has expired")
            return itemModel.count === 0 ? qsTr("There is no record of your repair") : ""
        }
    }

    ListModel {
        id: itemModel
    }

    Rectangle {
        id: header
        y: titleBar.height
        width: root.width
        height: 68
        color: "#F4F5F7"

        Row {
            anchors.fill: parent

            Repeater {
                model: [qsTr("Number"), qsTr("State"), qsTr("Creation date"), qsTr("Latest update")]

                delegate: Item {
                    required property string modelData
                    required property int index

                    width: 256
                    height: header.height

                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 12
                        horizontalAlignment: Text.AlignHCenter
                        text: parent.modelData
                        elide: Text.ElideRight
                        font.pixelSize: 20
                        font.bold: true
                        font.family: _private.fontFamily
                        color: "#5F6C7D"
                    }

                    Rectangle {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 45
                        visible: parent.index < 3
                        color: "#CDCDCD"
                    }
                }
            }
        }
    }

    Rectangle {
        id: headerLine
        y: header.y + header.height
        width: root.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: "#B5EADA" }
            GradientStop { position: 1; color: "#00B582" }
        }
    }

    // A clipped column of at most thirteen rows; it does not scroll.
    Item {
        id: list
        objectName: "repairList"
        y: headerLine.y + headerLine.height
        width: root.width
        height: 13 * 60
        clip: true
        visible: !_private.searching
        enabled: _private.listEnabled

        Column {
            id: rows
            width: parent.width

            Repeater {
                model: itemModel

                delegate: Rectangle {
                    id: row

                    // Not a required property: a ticket C++ deletes turns it
                    // null, which a required one reports as a broken binding.
                    property URepairItem repairItem: model.repairItem
                    readonly property bool opens: _private.opens(repairItem)

                    objectName: "repairRow"
                    width: rows.width
                    height: 60
                    // Only a row that opens answers the pointer.
                    color: opens && rowArea.containsMouse ? "#D8F4EC" : "#FFFFFF"

                    Behavior on color { ColorAnimation { duration: 250 } }

                    Row {
                        anchors.fill: parent

                        ColumnText {
                            objectName: "id"
                            text: row.repairItem ? row.repairItem.id : ""
                            color: "#465B72"
                        }

                        ColumnText {
                            objectName: "status"
                            text: !row.repairItem ? "" : row.repairItem.status !== "" ? row.repairItem.status
                                                                                      : qsTr("Overdue")
                            font.bold: true
                            color: "#ED6343"
                        }

                        ColumnText {
                            objectName: "createTime"
                            text: row.repairItem ? row.repairItem.createTime : ""
                            color: "#A9B4BE"
                        }

                        ColumnText {
                            objectName: "updateTime"
                            text: row.repairItem ? row.repairItem.updateTime : ""
                            color: "#465B72"
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: "#E8E8E8"
                    }

                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: row.opens
                        onClicked: _private.open(row.repairItem)
                    }
                }
            }
        }
    }

    Text {
        id: message
        objectName: "listMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        y: list.y + (!_private.searching ? rows.height : 0) + 30
        visible: text !== ""
        text: _private.message()
        textFormat: Text.PlainText
        font.pixelSize: 25
        font.family: _private.fontFamily
        color: "#A9B4BE"
    }

    Text {
        objectName: "footer"
        anchors.horizontalCenter: parent.horizontalCenter
        y: list.y + rows.height + 30
        visible: !message.visible && !_private.searching
        text: qsTr("This list shows the last five repair record")
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.family: _private.fontFamily
        color: "#A9B4BE"
    }

    AnimatedImage {
        objectName: "loading"
        anchors.centerIn: parent
        visible: _private.searching
        playing: visible
        source: "qrc:/source/image/loading.gif"
    }

    UTitleBar {
        id: titleBar
        width: root.width
        height: 51
        onBackButtonClicked: root.switchPage("qrc:/UMainPage.qml", "right")

        Rectangle {
            id: searchBox
            anchors.right: findButton.left
            anchors.verticalCenter: parent.verticalCenter
            width: 233
            height: 35
            color: "#07A479"

            TextInput {
                id: searchField
                objectName: "searchField"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                font.pixelSize: 16
                font.bold: true
                font.family: _private.fontFamily
                color: "#FFFFFF"
                selectByMouse: true
                onAccepted: _private.search()
                onTextEdited: _private.notFound = false
            }

            Text {
                anchors.fill: searchField
                verticalAlignment: Text.AlignVCenter
                visible: searchField.text === "" && !searchField.inputMethodComposing
                text: qsTr("Input id")
                font: searchField.font
                color: "#BFFFEF"
            }
        }

        UButton {
            id: findButton
            objectName: "findButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: searchBox.height
            height: searchBox.height
            enabled: !_private.searching
            text: ""
            radius: 0
            color: "#00C2A7"
            hoverColor: Qt.darker("#00C2A7", 1.2)
            iconSource: "qrc:/source/image/whiteSearch.png"
            onClicked: _private.search()
        }
    }
}
