import QtQuick 2.15
import URepairOrderChecker 1.0

// The form in which the user files a repair order.
Image {
    id: root

    property string url
    property string account
    property string email
    property string narrative
    /// The problem category; -1 when none is chosen.
    property int category: -1
    /// The game category; -1 when none is chosen.
    property int gameCategory: -1
    /// The diagnosis data to send exists.
    property bool dataReady: false
    /// 0 normal, 3 no new order allowed for now.
    property int repairEditorState: 0

    signal closeButtonClicked()
    signal repairSending()
    signal sendRepair()
    signal troubleshootingSystemUnderMaintenance(string start, string end)
    signal troubleshootingSystemMaintenanceFinished()

    function setNormalState() {
        if (repairEditorState !== 3)
            repairEditorState = 0
    }

    function setDisableSendState() {
        repairEditorState = 3
    }

    function clear() {
        url = ""
        account = ""
        email = ""
        narrative = ""
        dataReady = false
        category = -1
        gameCategory = -1
        setNormalState()
    }

    function updateRemainingTimeString(timeString) {
    }

    URepairOrderChecker {
        objectName: "orderChecker"
        onTroubleshootingSystemUnderMaintenance: root.troubleshootingSystemUnderMaintenance(start, end)
        onTroubleshootingSystemMaintenanceFinished: root.troubleshootingSystemMaintenanceFinished()
    }
}
