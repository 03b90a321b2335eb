import QtQuick 2.15
import Core 1.0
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
        if (!item)
            return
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
        messageBox.showAsk(qsTr("Do you want to use last diagnostic?"))
        messageBox.okClicked.connect(useLastDiagnostic)
        messageBox.cancelClicked.connect(unuseLastDiagnostic)
        messageBox.okButtonText = qsTr("Yes")
        messageBox.cancelButtonText = qsTr("No")
    }

    function useLastDiagnostic() {
        uRepairEditor.dataReady = true
        messageBox.showMessage(qsTr("Skipped diagnostic step, please send repair order."))
        messageBox.cancelClicked.connect(showRepairEditorAfterMessageBoxHide)
        root.loadLastDiagnostic()
        disconnectUseLastDiagnostic()
    }

    function unuseLastDiagnostic() {
        messageBox.showMessage(qsTr("Diagnosis has been restarted."))
        messageBox.cancelClicked.connect(showRepairEditorAfterMessageBoxHide)
        uRepairEditor.clear()
        root.startDiagnosis()
        disconnectUseLastDiagnostic()
    }

    function disconnectUseLastDiagnostic() {
        messageBox.okClicked.disconnect(useLastDiagnostic)
        messageBox.cancelClicked.disconnect(unuseLastDiagnostic)
    }

    function showRepairEditorAfterMessageBoxHide() {
        uRepairEditor.show()
        messageBox.cancelClicked.disconnect(showRepairEditorAfterMessageBoxHide)
    }

    // OK of the too-old box and of the close warning.
    function confirmCloseApplication() {
        disconnectCloseApplication()
        helvaneController.handleAllowCloseApplication()
    }

    function disconnectCloseApplication() {
        messageBox.okClicked.disconnect(confirmCloseApplication)
        messageBox.cancelClicked.disconnect(disconnectCloseApplication)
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
        /// The diagnosis data of the next repair order.
        property var rawMap: ({})
        /// The loaded ticket page and ticket list page; null when gone.
        property Item repairInfoPage: null
        property Item repairListPage: null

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
        property bool show: false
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

            property bool expansion: false

            function show() {
                mask.show = true
                expansion = true
            }

            function hide() {
                if (!expansion)
                    return
                mask.show = false
                expansion = false
            }

            x: expansion ? 0 : -width
            width: root.width / 2
            height: root.height
            onCloseButtonClicked: hide()
            onRepairSending: show()
            onSendRepair: repairInfo.sendRepair()
            onSendFailed: function (errorCode, message) { messageBox.showMessage(message) }
            onTroubleshootingSystemUnderMaintenance: {
                repairInfo.startMaintenanceTime = start
                repairInfo.endMaintenanceTime = end
                mainLoader.loadPage("qrc:/UMaintenancePage.qml", "right")
            }
            onTroubleshootingSystemMaintenanceFinished: mainLoader.loadPage("qrc:/UMainPage.qml", "left")

            Behavior on x { NumberAnimation { duration: 250 } }
        }
    }

    UMessageBox {
        id: messageBox
        objectName: "messageBox"

        function show(message) {
            mask.show = true
            visible = true
            text = message
            uRepairEditor.expansion = false
            showWarningIcon = false
        }

        function showMessage(message) {
            showLoadingImage = false
            okButtonVisible = false
            cancelButtonVisible = true
            cancelButtonText = qsTr("BACK")
            show(message)
        }

        function showWarning(message) {
            showMessage(message)
            showWarningIcon = true
        }

        function showAsk(message) {
            showLoadingImage = false
            okButtonVisible = true
            cancelButtonVisible = true
            okButtonText = qsTr("OK")
            cancelButtonText = qsTr("CANCEL")
            show(message)
        }

        function showloading(message) {
            showLoadingImage = true
            show(message)
        }

        anchors.centerIn: parent
        visible: false
        showWarningIcon: false
        // Runs before every handler connected later.
        onCancelClicked: {
            visible = false
            if (!uRepairEditor.expansion)
                mask.show = false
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
            uRepairEditor.setNormalState()
            uRepairEditor.hide()
            uRepairEditor.clear()
            root.clearDiagnosisData()
            messageBox.visible = false
            mainLoader.loadPage("qrc:/repair/URepairInfo.qml", "left")
            repairInfo.loadRepairToRepairInfoPage(repairItem)
            // A new ticket blocks the next one for a while.
            uRepairEditor.setDisableSendState()
        }
        function onError(errorCode, message) {
            if (errorCode !== 3003)
                uRepairEditor.setNormalState()
            messageBox.showMessage(message)
            if (errorCode === 503)
                mainLoader.loadPage("qrc:/UMainPage.qml", "right")
        }
    }

    Connections {
        target: helvaneController
        function onInquireMinimumVersionSupportSucceed(minimumVersion) {
            if (helvaneController.convertToVersionNumber(helvaneController.version())
                    >= helvaneController.convertToVersionNumber(minimumVersion))
                return
            messageBox.showLoadingImage = false
            messageBox.okButtonVisible = true
            messageBox.cancelButtonVisible = false
            messageBox.okButtonText = qsTr("OK")
            messageBox.show(qsTr("Helvane version is too old, please download the latest version."))
            messageBox.okClicked.connect(root.confirmCloseApplication)
        }
        function onInquireMinimumVersionSupportFailed(code, message) {
            reinquiryTimer.start()
        }
        function onSendShowCloseWarning() {
            messageBox.showAsk(qsTr("You have unresolved repair orders, do you want to close Helvane?"))
            messageBox.okClicked.connect(root.confirmCloseApplication)
            messageBox.cancelClicked.connect(root.disconnectCloseApplication)
        }
    }
}
