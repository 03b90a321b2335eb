import QtQuick 2.15
import QtQml 2.15
import URepairOrderChecker 1.0
import "helvane_style.js" as StyleConfig
import "components"

// The form in which the user files a repair order. It decides when an order
// may go: the form must pass its checks, the diagnosis data must exist, and
// the service is asked once more just before. A mask explains every state in
// which the form cannot be used.
Image {
    id: root

    property alias url: urlInput.text
    property alias account: accountInput.text
    property alias email: emailInput.text
    property alias narrative: narrativeEdit.text
    /// The problem category: -1 none, 1 game black screen, 2 unable to open
    /// the page, 3 unable to play the game, 4 other.
    property int category: -1
    /// The chosen game; -1 when none is chosen.
    property alias gameCategory: gameSelector.category
    /// The diagnosis data to send exists.
    property bool dataReady: false
    /// 0 normal, 1 waiting, 2 sending, 3 disableSend, 4 portalSiteMaintenance.
    property int repairEditorState: 0
    /// The panel is out or coming out. While it is put away, its mask keeps
    /// what it showed: a state set meanwhile does not flash on the way out.
    property bool expansion: true

    signal closeButtonClicked()
    /// A repair order goes now.
    signal repairSending()
    signal sendRepair()
    /// The check before sending failed or could not be made: nothing goes.
    signal sendFailed(int errorCode, string message)
    signal troubleshootingSystemUnderMaintenance(string start, string end)
    signal troubleshootingSystemMaintenanceFinished()
    /// The service's recent tickets of this machine, as each check lists them.
    signal recentRepairsListed(var ids)

    function setDisableSendState() {
        repairEditorState = _private.disableSend
    }

    function setNormalState() {
        if (repairEditorState !== _private.disableSend)
            repairEditorState = _private.normal
    }

    function clear() {
        url = ""
        account = ""
        email = ""
        narrative = ""
        dataReady = false
        category = -1
        gameSelector.resetCategory()
        _private.hideErrors()
        setNormalState()
    }

    function sendRepairNow() {
        repairSending()
        sendRepair()
    }

    function updateRemainingTimeString(timeString) {
        remainingTimeText.text = timeString
    }

    source: "qrc:/source/image/repairOrder_bg.jpg"
    onCategoryChanged: _private.checkNarrative()
    onGameCategoryChanged: _private.checkNarrative()
    onDataReadyChanged: {
        if (repairEditorState === _private.waiting)
            _private.recheck()
    }

    QtObject {
        id: _private

        readonly property int normal: 0
        readonly property int waiting: 1
        readonly property int sending: 2
        readonly property int disableSend: 3
        readonly property int portalSiteMaintenance: 4
        readonly property int portalCategory: 1000
        readonly property var accountPattern: /^[@_a-zA-Z0-9-]*$/
        readonly property font labelFont: Qt.font({ "pixelSize": 18, "bold": true,
                                                    "family": StyleConfig.fontFamily() })
        readonly property color labelColor: "#7D7D7D"
        readonly property font fieldFont: Qt.font({ "pixelSize": 15, "bold": true,
                                                    "family": StyleConfig.fontFamily() })
        readonly property color fieldBorderColor: "#B0B0B0"
        readonly property var emailPattern:
            /^[_a-zA-Z0-9-]+([.][_a-zA-Z0-9-]+)*@[a-zA-Z0-9-]+((\.|-)[A-Za-z0-9]+)*[.][A-Za-z]+$/

        /// The state the mask shows.
        property int maskState: normal

        /// The narrative field shows a few lines, and its error, beside its
        /// top, clears the SEND button below it.
        readonly property real minimumNarrativeHeight:
            Math.max(3 * narrativeMetrics.lineSpacing + 2, sendButton.height + narrativeMetrics.height + 4)
        /// The sections stand 23 apart unless the narrative field would then
        /// be smaller: a maintenance note makes the game selector taller.
        readonly property real sectionGap: Math.max(8, Math.min(23, (root.height - fixedHeight()
                                                                     - minimumNarrativeHeight) / 5))

        // All the form takes from top to bottom but the five section gaps
        // and the narrative field.
        function fixedHeight() {
            return 28 + urlLabel.height + 10 + urlInput.height + accountLabel.height + 10 + accountInput.height
                    + emailLabel.height + 10 + emailInput.height + categoryLabel.height + 10
                    + categoryButtons.height + gameSelector.height + narrativeLabel.height + 10 + 30
        }

        /// The text the service last accepted; the URL is verified only
        /// while the field holds that text.
        property string verifiedUrl: ""
        readonly property bool urlVerified: verifiedUrl !== "" && verifiedUrl === root.url
        /// The URL changed since its last check.
        property bool urlEdited: false

        // The category button at that place, counted round; null until all
        // buttons are made.
        function categoryButton(index) {
            var count = categoryRepeater.count
            return count === categoryRepeater.model.length ? categoryRepeater.itemAt((index + count) % count) : null
        }

        function checkUrl() {
            if (urlInput.inputFocus && urlVerified) {
                urlInput.showErrorMessage = false
                return
            }
            if (root.url.trim() === "") {
                urlInput.errorMessage = qsTr("* Required field.")
                urlInput.showErrorMessage = true
                return
            }
            if (!urlEdited)
                return
            checker.verifyUrl(root.url)
            urlInput.errorMessage = qsTr("Verifing url...")
            urlInput.showErrorMessage = true
            urlEdited = false
        }

        // Only the verdict on the text now in the field counts, whatever
        // order the answers come in.
        function handleUrlVerified(isUrlAvailable, url) {
            if (url !== root.url)
                return
            if (isUrlAvailable) {
                urlInput.showErrorMessage = false
                verifiedUrl = url
            } else {
                urlInput.errorMessage = qsTr("* Invalid url.")
            }
        }

        function checkAccount() {
            if (accountInput.inputFocus) {
                accountInput.showErrorMessage = false
                return
            }
            if (root.account === "") {
                accountInput.errorMessage = qsTr("* Required field.")
                accountInput.showErrorMessage = true
            } else if (!accountPattern.test(root.account)) {
                accountInput.errorMessage = qsTr("* Account format error.")
                accountInput.showErrorMessage = true
            }
        }

        function checkEmail() {
            if (emailInput.inputFocus) {
                emailInput.showErrorMessage = false
                return
            }
            if (root.email !== "" && !emailPattern.test(root.email))
                emailInput.showErrorMessage = true
        }

        // A narrative is needed only for the problem "Other" and the
        // generic game.
        function checkNarrative() {
            if (narrativeEdit.inputFocus
                    || (root.category !== 4 && root.gameCategory !== gameSelector.otherCategoryId)) {
                narrativeEdit.showErrorMessage = false
                return
            }
            if (root.narrative.trim() === "")
                narrativeEdit.showErrorMessage = true
        }

        function checkCategory() {
            categoryError.visible = root.category === -1
        }

        function allDataCorrect() {
            checkUrl()
            checkAccount()
            checkEmail()
            checkNarrative()
            checkCategory()
            gameSelector.categorySelectedCheck()
            return !(urlInput.showErrorMessage || accountInput.showErrorMessage || emailInput.showErrorMessage
                     || narrativeEdit.showErrorMessage || categoryError.visible || gameSelector.errorSelected)
        }

        function hideErrors() {
            urlInput.showErrorMessage = false
            accountInput.showErrorMessage = false
            emailInput.showErrorMessage = false
            narrativeEdit.showErrorMessage = false
            categoryError.visible = false
            verifiedUrl = ""
        }

        // The service is asked once more; the next maintenance list decides.
        function recheck() {
            root.repairEditorState = sending
            checker.periodicCheckTask()
            checker.recheckAwaited = true
        }

        function handleSendClicked() {
            if (root.repairEditorState !== normal || !allDataCorrect())
                return
            if (root.dataReady)
                recheck()
            else
                root.repairEditorState = waiting
        }

        function handleMaintenanceInfo(maintenanceInfoList) {
            gameSelector.clearGameMaintenanceState()
            var portalUnderMaintenance = false
            for (var i = 0; i < maintenanceInfoList.length; ++i) {
                var entry = maintenanceInfoList[i]
                var startTime = entry[checker.START_TIME_KEY]
                var endTime = entry[checker.END_TIME_KEY]
                if (entry[checker.CATEGORY_KEY] === portalCategory) {
                    portalUnderMaintenance = true
                    checker.portalStartTime = startTime
                    checker.portalEndTime = endTime
                    break
                }
                gameSelector.setGameMaintenanceState(entry[checker.CATEGORY_KEY], startTime, endTime)
            }
            if (portalUnderMaintenance)
                root.repairEditorState = portalSiteMaintenance
            else if (root.repairEditorState === portalSiteMaintenance)
                root.repairEditorState = normal

            if (!checker.recheckAwaited)
                return
            checker.recheckAwaited = false
            // Whatever the answers just set: a form that passes goes now.
            if (allDataCorrect())
                root.sendRepairNow()
            else
                root.repairEditorState = normal
        }

        function handleCheckFailed(errorCode, message) {
            if (!checker.recheckAwaited)
                return
            checker.recheckAwaited = false
            root.setNormalState()
            root.sendFailed(errorCode, message)
        }

        function handleSendableUpdated(sendable) {
            if (!sendable)
                root.repairEditorState = disableSend
            else if (root.repairEditorState === disableSend)
                root.repairEditorState = normal
        }
    }

    Binding {
        target: _private
        property: "maskState"
        value: root.repairEditorState
        when: root.expansion
        restoreMode: Binding.RestoreNone
    }

    URepairOrderChecker {
        id: checker
        objectName: "orderChecker"

        /// SEND asked for one more check; its maintenance list decides.
        property bool recheckAwaited: false
        property string portalStartTime: "00:00"
        property string portalEndTime: "00:00"

        onTroubleshootingSystemUnderMaintenance: function (start, end) {
            root.troubleshootingSystemUnderMaintenance(start, end)
        }
        onTroubleshootingSystemMaintenanceFinished: root.troubleshootingSystemMaintenanceFinished()
        onMaintenanceInfoUpdated: function (maintenanceInfoList) {
            _private.handleMaintenanceInfo(maintenanceInfoList)
        }
        onMaintenanceInfoFailed: function (errorCode, errorMessage) {
            _private.handleCheckFailed(errorCode, errorMessage)
        }
        onRepairOrderSendableUpdated: function (sendable) {
            _private.handleSendableUpdated(sendable)
        }
        onRecentRepairsListed: function (ids) {
            root.recentRepairsListed(ids)
        }
        onVerifyUrlFinished: function (isUrlAvailable, url) {
            _private.handleUrlVerified(isUrlAvailable, url)
        }
    }

    // Nothing under the editor takes the mouse.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Text {
        id: urlLabel
        x: 26
        font: _private.labelFont
        color: _private.labelColor
        anchors.top: parent.top
        anchors.topMargin: 28
        text: qsTr("Url")
    }

    UTextInput {
        id: urlInput
        objectName: "urlInput"
        x: 26
        width: 330
        height: 36
        radius: 3
        border.width: 1
        border.color: _private.fieldBorderColor
        font: _private.fieldFont
        textColor: _private.labelColor
        placeholderColor: "#919191"
        maximumLength: 64
        anchors.top: urlLabel.bottom
        anchors.topMargin: 10
        placeholder: qsTr("http://")
        KeyNavigation.tab: accountInput
        onTextChanged: _private.urlEdited = true
        onInputFocusChanged: _private.checkUrl()
    }

    Text {
        id: accountLabel
        x: 26
        font: _private.labelFont
        color: _private.labelColor
        anchors.top: urlInput.bottom
        anchors.topMargin: _private.sectionGap
        text: qsTr("Account")
    }

    UTextInput {
        id: accountInput
        objectName: "accountInput"
        x: 26
        width: 330
        height: 36
        radius: 3
        border.width: 1
        border.color: _private.fieldBorderColor
        font: _private.fieldFont
        textColor: _private.labelColor
        placeholderColor: "#919191"
        maximumLength: 64
        anchors.top: accountLabel.bottom
        anchors.topMargin: 10
        placeholder: qsTr("account")
        KeyNavigation.tab: emailInput
        onInputFocusChanged: _private.checkAccount()
    }

    Text {
        id: emailLabel
        x: 26
        font: _private.labelFont
        color: _private.labelColor
        anchors.top: accountInput.bottom
        anchors.topMargin: _private.sectionGap
        text: qsTr("E-mail")
    }

    UTextInput {
        id: emailInput
        objectName: "emailInput"
        x: 26
        width: 330
        height: 36
        radius: 3
        border.width: 1
        border.color: _private.fieldBorderColor
        font: _private.fieldFont
        textColor: _private.labelColor
        placeholderColor: "#919191"
        maximumLength: 64
        anchors.top: emailLabel.bottom
        anchors.topMargin: 10
        placeholder: qsTr("e-mail")
        errorMessage: qsTr("* E-mail format error.")
        KeyNavigation.tab: _private.categoryButton(0)
        onInputFocusChanged: _private.checkEmail()
    }

    Text {
        id: categoryLabel
        x: 26
        font: _private.labelFont
        color: _private.labelColor
        anchors.top: emailInput.bottom
        anchors.topMargin: _private.sectionGap
        text: qsTr("Category")
    }

    Text {
        id: categoryError
        objectName: "categoryError"
        anchors.left: categoryLabel.right
        anchors.leftMargin: 15
        anchors.verticalCenter: categoryLabel.verticalCenter
        text: qsTr("* Please select a problem category.")
        font.pixelSize: 15
        font.bold: true
        font.family: StyleConfig.fontFamily()
        color: StyleConfig.googleRed()
        visible: false
    }

    Row {
        id: categoryButtons
        x: 26
        anchors.top: categoryLabel.bottom
        anchors.topMargin: 10
        spacing: 5

        Repeater {
            id: categoryRepeater
            model: [
                { "number": 1, "text": qsTr("GameBlackScreen") },
                { "number": 2, "text": qsTr("UnableOpenPage") },
                { "number": 3, "text": qsTr("UnablePlayGame") },
                { "number": 4, "text": qsTr("Other") }
            ]

            UChoiceButton {
                required property int index
                required property var modelData

                // Chooses this problem category.
                function choose() {
                    root.category = modelData.number
                    _private.checkCategory()
                    _private.checkNarrative()
                }

                objectName: "categoryButton" + modelData.number
                height: 34
                text: modelData.text
                fontPixelSize: 17
                chosen: root.category === modelData.number
                // In order with a wrap; Tab leaves the last one for the games.
                KeyNavigation.tab: index === categoryRepeater.count - 1
                                   ? gameSelector : _private.categoryButton(index + 1)
                KeyNavigation.right: _private.categoryButton(index + 1)
                KeyNavigation.left: _private.categoryButton(index - 1)
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                onClicked: choose()
            }
        }
    }

    UGameItemsSelector {
        id: gameSelector
        objectName: "gameSelector"
        x: 26
        z: 1
        anchors.top: categoryButtons.bottom
        anchors.topMargin: _private.sectionGap
        titleText: qsTr("Game Type")
        titleTextColor: "#7D7D7D"
        titleTextFont.pixelSize: 18
        titleTextFont.bold: true
        titleTextFont.family: StyleConfig.fontFamily()
        KeyNavigation.tab: narrativeEdit
    }

    Text {
        id: narrativeLabel
        x: 26
        font: _private.labelFont
        color: _private.labelColor
        anchors.top: gameSelector.bottom
        anchors.topMargin: _private.sectionGap
        text: qsTr("Narrative")
    }

    UTextEdit {
        id: narrativeEdit
        objectName: "narrativeEdit"
        x: 26
        anchors.top: narrativeLabel.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        width: 330
        radius: 3
        border.width: 1
        border.color: _private.fieldBorderColor
        font: _private.fieldFont
        textColor: _private.labelColor
        errorMessage: qsTr("* Required field.")
        tabNavigationItem: urlInput
        onInputFocusChanged: _private.checkNarrative()
    }

    FontMetrics {
        id: narrativeMetrics
        font: narrativeEdit.font
    }

    UButton {
        id: sendButton
        objectName: "sendButton"
        anchors.right: parent.right
        anchors.rightMargin: 26
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        width: 94
        height: 34
        text: qsTr("SEND")
        fontPixelSize: 17
        color: StyleConfig.mainColor()
        hoverColor: "#058361"
        textColor: StyleConfig.textColorLight()
        textHoverColor: StyleConfig.textColorLight()
        onClicked: _private.handleSendClicked()
    }

    // Every state but the normal one covers the form with its reason.
    Image {
        id: stateMask
        objectName: "stateMask"
        // Above the game selector and its bubbles.
        z: 2
        anchors.fill: parent
        source: root.source
        visible: _private.maskState !== _private.normal

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }

        Column {
            anchors.centerIn: parent
            spacing: 15

            AnimatedImage {
                id: loadingImage
                objectName: "loadingImage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 50
                height: 50
                source: "qrc:/source/image/loading.gif"
                visible: false
                playing: visible
            }

            Text {
                id: remainingTimeText
                objectName: "remainingTimeText"
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 16
                font.bold: true
                font.family: StyleConfig.fontFamily()
                color: "#999999"
                visible: false
            }

            Text {
                id: stateText
                objectName: "stateText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, root.width - 40)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 23
                font.bold: true
                font.family: StyleConfig.fontFamily()
                color: "#727272"
            }

            Text {
                id: portalTimeText
                objectName: "portalTimeText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: checker.portalStartTime + " ~ " + checker.portalEndTime
                font.pixelSize: 23
                font.bold: true
                font.family: StyleConfig.fontFamily()
                color: "#CB5246"
                visible: false
            }
        }

        states: [
            State {
                name: "waiting"
                when: _private.maskState === _private.waiting
                PropertyChanges { target: stateText; text: qsTr("Wait for diagnosis finished.") }
                PropertyChanges { target: loadingImage; visible: true }
                PropertyChanges { target: remainingTimeText; visible: true }
            },
            State {
                name: "sending"
                when: _private.maskState === _private.sending
                PropertyChanges { target: stateText; text: qsTr("Repair is sending now...") }
                PropertyChanges { target: loadingImage; visible: true }
            },
            State {
                name: "disableSend"
                when: _private.maskState === _private.disableSend
                PropertyChanges { target: stateText; text: qsTr("You can't send repair order again for an hour.") }
            },
            State {
                name: "portalSiteMaintenance"
                when: _private.maskState === _private.portalSiteMaintenance
                PropertyChanges { target: stateText; text: qsTr("Portal site under maintenance:") }
                PropertyChanges { target: portalTimeText; visible: true }
            }
        ]
    }

    UButton {
        objectName: "closeButton"
        z: 2
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: 5
        text: ""
        iconSource: "qrc:/source/image/redCross.png"
        color: "#00000000"
        hoverColor: "#00000000"
        onClicked: root.closeButtonClicked()
    }
}
