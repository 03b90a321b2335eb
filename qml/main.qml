import QtQuick 2.15
import Core 1.0
import UErrorCode 1.0
import URepairController 1.0
import "components"

// The frame every page lives in: the sliding page loader, the dimming mask,
// the repair editor panel, the one message box of the program, the speed
// test and the frame's state. It wires each page as it is loaded.
Item {
    id: root

    property URepairController uRepairController: repairController
    /// Milliseconds before a failed minimum-version inquiry is asked again.
    property int reinquiryInterval: 30000

    signal loadLastDiagnostic()
    signal startDiagnosis()
    signal checkDiagnosisData()
    signal clearDiagnosisData()

    // Connects what a page offers and needs for as long as it stays loaded.
    function pageInitialize(source, item) {
        uNetworkDiagnostic.stopDownloadSpeedTest()
        var wire = function (signal, handler) {
            mainLoader.connectWhileLoaded(item, signal, handler)
        }
        switch (String(source)) {
        case "qrc:/UMainPage.qml":
            wire(item.switchToDiagnosisPage, root.checkDiagnosisData)
            wire(item.switchToRepairListPage, repairInfo.handleSwitchToRepairListPage)
            break
        case "qrc:/UMaintenancePage.qml":
            item.setMaintenanceTimeText(repairInfo.startMaintenanceTime, repairInfo.endMaintenanceTime)
            wire(uRepairEditor.troubleshootingSystemUnderMaintenance, item.setMaintenanceTimeText)
            break
        case "qrc:/UDiagnosisPage.qml":
            item.taskTestTime = uNetworkDiagnostic.totalTestTime / 1000 + 1
            wire(item.diagnoseFinished, repairInfo.handleDiagnoseFinished)
            wire(item.showRepairEditor, uRepairEditor.show)
            wire(item.startDownloadSpeedTest, uNetworkDiagnostic.startDownloadSpeedTest)
            wire(item.remainingTimeStringChecked, uRepairEditor.updateRemainingTimeString)
            wire(uNetworkDiagnostic.downloadSpeedTestStarted, item.downloadSpeedTestStarted)
            wire(uNetworkDiagnostic.notifyCurrentDownloadBps, item.notifyCurrentDownloadBps)
            wire(uNetworkDiagnostic.downloadSpeedTestFinished, item.downloadSpeedTestFinished)
            wire(uNetworkDiagnostic.downloadSpeedTestError, item.downloadSpeedTestError)
            wire(item.diagnosisDataChecked, root.showDiagnosisMessageIfNeed)
            wire(root.checkDiagnosisData, item.checkDiagnosisData)
            wire(root.startDiagnosis, item.startDiagnosis)
            wire(root.loadLastDiagnostic, item.loadDiagnostic)
            wire(root.clearDiagnosisData, item.clearDiagnostic)
            break
        case "qrc:/repair/URepairList.qml":
            repairInfo.repairListPage = item
            item.theCountRepairCanShowed = uRepairController.repairItemsLengthLimit
            wire(item.showDetailedInfo, repairInfo.loadRepairToRepairInfoPage)
            wire(item.findSingleRepair, uRepairController.getRepair)
            wire(uRepairController.getRepairSuccess, item.handleGetSignalRepairSuccess)
            wire(uRepairController.getRepairFail, item.handleGetSignalRepairFail)
            wire(mainLoader.animationStop, item.enableListview)
            break
        case "qrc:/repair/URepairInfo.qml":
            repairInfo.repairInfoPage = item
            wire(item.switchToRepairListPage, repairInfo.handleSwitchToRepairListPage)
            break
        }
        wire(item.switchPage, mainLoader.loadPage)
    }

    // The diagnosis page's answer to "Start Diagnosis": run one, or ask
    // whether the kept one will do.
    function showDiagnosisMessageIfNeed(hasDiagnosisData) {
        if (!hasDiagnosisData) {
            uRepairEditor.dataReady = false
            uRepairEditor.show()
            root.startDiagnosis()
            return
        }
        messageBox.showAsk(qsTr("Do you want to use last diagnostic?"), useLastDiagnostic, unuseLastDiagnostic,
                           qsTr("Yes"), qsTr("No"))
    }

    function useLastDiagnostic() {
        uRepairEditor.dataReady = true
        messageBox.showMessage(qsTr("Skipped diagnostic step, please send repair order."), uRepairEditor.show)
        root.loadLastDiagnostic()
    }

    function unuseLastDiagnostic() {
        messageBox.showMessage(qsTr("Diagnosis has been restarted."), uRepairEditor.show)
        uRepairEditor.clear()
        root.startDiagnosis()
    }

    // OK of the too-old box and of the close warning.
    function confirmCloseApplication() {
        helvaneController.handleAllowCloseApplication()
    }

    // A copy, so that adding to it leaves the diagnosis page's map alone.
    function copyOfMap(map) {
        var copy = {}
        for (var key in map)
            copy[key] = map[key]
        return copy
    }

    width: 1024
    height: 768

    Component.onCompleted: helvaneController.inquireMinimumVersionSupport()

    BorderImage {
        anchors.fill: mainLoader
        anchors.margins: -6
        source: "qrc:/source/image/shadow.png"
        border { left: 10; top: 10; right: 10; bottom: 10 }
        smooth: true
    }

    QtObject {
        id: repairInfo
        objectName: "repairInfo"

        property string startMaintenanceTime: "00:00"
        property string endMaintenanceTime: "00:00"
        /// The service said it is under maintenance: its page is on show.
        property bool serviceUnderMaintenance: false
        /// The diagnosis data of the next repair order.
        property var rawMap: ({})
        /// The loaded ticket page and ticket list page; null when gone.
        property Item repairInfoPage: null
        property Item repairListPage: null
        /// The error the controller reports next is the filing's.
        property bool filingFailed: false
        /// Numbers of tickets found filed, to be told of when no other box is up.
        property var receivedTickets: []

        function handleDiagnoseFinished(map) {
            rawMap = map
            uRepairEditor.dataReady = true
            if (!uRepairEditor.expansion && !messageBox.visible)
                uRepairEditor.show()
        }

        function handleSwitchToRepairListPage() {
            // Tickets filed or looked up first do not stand for the stored ones.
            if (!uRepairController.storedRepairsLoaded)
                uRepairController.getRepairs()
            else
                handleGetRepairListSuccess()
        }

        function handleGetRepairListSuccess() {
            if (!repairListPage)
                return
            var items = uRepairController.repairItems
            var list = []
            for (var i = 0; i < items.length; ++i)
                list.push(items[i])
            repairListPage.appendRepairFromList(list)
        }

        // One box at a time: a question on show keeps its answers.
        function tellReceivedTicket() {
            if (messageBox.visible || receivedTickets.length === 0)
                return
            var id = receivedTickets[0]
            receivedTickets = receivedTickets.slice(1)
            messageBox.showMessage(qsTr("Your ticket %1 was received").arg(id))
        }

        function loadRepairToRepairInfoPage(repair) {
            if (repairInfoPage)
                repairInfoPage.settingRepair(repair)
        }

        function sendRepair() {
            var map = root.copyOfMap(rawMap)
            map["dns"] = {
                "current": {
                    "preferred": uNetworkDiagnostic.getDnsServer(UNetworkDiagnostic.Preferred),
                    "alternate": uNetworkDiagnostic.getDnsServer(UNetworkDiagnostic.Alternate)
                }
            }
            map["timestamp"] = Math.round(Date.now() / 1000)
            rawMap = map
            uRepairController.addRepair(uRepairEditor.category, uRepairEditor.gameCategory,
                                        uRepairEditor.email, uRepairEditor.narrative,
                                        uRepairEditor.account, uRepairEditor.url, rawMap)
        }
    }

    UNetworkDiagnostic {
        id: uNetworkDiagnostic
        objectName: "networkDiagnostic"
        limitDownloadBps: 2.0 * (1024 * 1024)
        currentBpsNotifyInterval: 200
        totalTestTime: 6000
    }

    UHelvanePageLoader {
        id: mainLoader
        objectName: "mainLoader"
        anchors.fill: parent
        firstPage: "qrc:/UMainPage.qml"
        onSourceChanged: root.pageInitialize(source, item)
        Component.onCompleted: preloadPage("qrc:/UDiagnosisPage.qml")
    }

    Rectangle {
        id: mask
        objectName: "mask"

        /// On while the editor is expanded or a message box is up.
        readonly property bool show: uRepairEditor.expansion || messageBox.visible
        property real showOpacity: 0.8

        signal hide()

        anchors.fill: parent
        color: "#1E1E1E"
        opacity: show ? showOpacity : 0
        // At opacity 0 it would still take every click in the window.
        visible: opacity > 0
        onHide: uRepairEditor.hide()

        Behavior on opacity { NumberAnimation { duration: 250 } }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: mask.hide()
        }
    }

    Item {
        anchors.fill: parent
        clip: true

        URepairEditor {
            id: uRepairEditor
            objectName: "repairEditor"

            // Nothing is used behind the too-old box, nor while the service
            // is under maintenance.
            function show() {
                if (!messageBox.versionGate && !repairInfo.serviceUnderMaintenance)
                    expansion = true
            }

            function hide() {
                expansion = false
            }

            expansion: false
            x: expansion ? 0 : -width
            width: root.width / 2
            height: root.height
            onCloseButtonClicked: hide()
            onRepairSending: show()
            onSendRepair: repairInfo.sendRepair()
            onSendFailed: function (errorCode, message) { messageBox.showMessage(message) }
            onRecentRepairsListed: function (ids) { uRepairController.recoverRecentRepairs(ids) }
            onTroubleshootingSystemUnderMaintenance: {
                repairInfo.startMaintenanceTime = start
                repairInfo.endMaintenanceTime = end
                repairInfo.serviceUnderMaintenance = true
                hide()
                mainLoader.loadPage("qrc:/UMaintenancePage.qml", "right")
            }
            onTroubleshootingSystemMaintenanceFinished: {
                repairInfo.serviceUnderMaintenance = false
                mainLoader.loadPage("qrc:/UMainPage.qml", "left")
            }

            Behavior on x { NumberAnimation { duration: 250 } }
        }
    }

    UMessageBox {
        id: messageBox
        objectName: "messageBox"

        /// The too-old box is up: it stays until the program closes, and
        /// no other box takes its place.
        property bool versionGate: false
        // What OK and the other button do for the box on show. Each box
        // brings its own; a box that replaces it or goes drops them.
        property var okHandler: null
        property var cancelHandler: null

        // onOk and onCancel are optional: a box without them only goes away.
        function show(message, onOk, onCancel) {
            if (versionGate)
                return
            okHandler = onOk || null
            cancelHandler = onCancel || null
            visible = true
            text = message
            uRepairEditor.expansion = false
            showWarningIcon = false
        }

        function hide() {
            if (versionGate)
                return
            visible = false
            okHandler = null
            cancelHandler = null
        }

        function showMessage(message, onBack) {
            if (versionGate)
                return
            showLoadingImage = false
            okButtonVisible = false
            cancelButtonVisible = true
            cancelButtonText = qsTr("BACK")
            show(message, null, onBack)
        }

        function showWarning(message) {
            showMessage(message)
            showWarningIcon = true
        }

        // The answers' texts are optional: "OK" and "CANCEL" by default.
        function showAsk(message, onOk, onCancel, okText, cancelText) {
            if (versionGate)
                return
            showLoadingImage = false
            okButtonVisible = true
            cancelButtonVisible = true
            okButtonText = okText || qsTr("OK")
            cancelButtonText = cancelText || qsTr("CANCEL")
            show(message, onOk, onCancel)
        }

        function showloading(message) {
            if (versionGate)
                return
            showLoadingImage = true
            show(message)
        }

        function showVersionGate() {
            if (versionGate)
                return
            showLoadingImage = false
            okButtonVisible = true
            cancelButtonVisible = false
            okButtonText = qsTr("OK")
            show(qsTr("Helvane version is too old, please download the latest version."), root.confirmCloseApplication)
            versionGate = true
        }

        anchors.centerIn: parent
        visible: false
        showWarningIcon: false
        onVisibleChanged: {
            if (!visible)
                Qt.callLater(repairInfo.tellReceivedTicket)
        }
        onOkClicked: {
            if (okHandler)
                okHandler()
        }
        // The box goes first; its answer may bring the next one.
        onCancelClicked: {
            var answer = cancelHandler
            hide()
            if (answer)
                answer()
        }
    }

    Timer {
        id: reinquiryTimer
        interval: root.reinquiryInterval
        onTriggered: helvaneController.inquireMinimumVersionSupport()
    }

    Connections {
        target: root.uRepairController
        function onGetRepairListSuccess() {
            repairInfo.handleGetRepairListSuccess()
        }
        function onAddRepairSuccess(repairItem) {
            // Put away first: the editor slides out as it was.
            uRepairEditor.hide()
            uRepairEditor.setNormalState()
            uRepairEditor.clear()
            root.clearDiagnosisData()
            messageBox.hide()
            mainLoader.loadPage("qrc:/repair/URepairInfo.qml", "left")
            repairInfo.loadRepairToRepairInfoPage(repairItem)
            // A new ticket blocks the next one for a while.
            uRepairEditor.setDisableSendState()
        }
        // A ticket filed here whose answer never came: it is listed now.
        function onRepairRecovered(repairItem) {
            repairInfo.receivedTickets = repairInfo.receivedTickets.concat([repairItem.id])
            repairInfo.tellReceivedTicket()
            if (uRepairController.storedRepairsLoaded)
                repairInfo.handleGetRepairListSuccess()
        }
        // The controller reports a failed filing just before its error.
        function onAddRepairFail() {
            repairInfo.filingFailed = true
        }
        // Only the filing's own failure gives the form back: errors of
        // look-ups, event fetches and comments leave the editor as it is.
        function onError(errorCode, message) {
            if (repairInfo.filingFailed && errorCode !== UErrorCode.TicketNotFound)
                uRepairEditor.setNormalState()
            repairInfo.filingFailed = false
            messageBox.showMessage(message)
            if (errorCode === UErrorCode.ServiceMaintenance)
                mainLoader.loadPage("qrc:/UMainPage.qml", "right")
        }
    }

    Connections {
        target: helvaneController
        function onInquireMinimumVersionSupportSucceed(minimumVersion) {
            if (helvaneController.isOlderThan(minimumVersion))
                messageBox.showVersionGate()
        }
        function onInquireMinimumVersionSupportFailed(code, message) {
            reinquiryTimer.start()
        }
        function onSendShowCloseWarning() {
            messageBox.showAsk(qsTr("You have unresolved repair orders, do you want to close Helvane?"),
                               root.confirmCloseApplication)
        }
    }
}
