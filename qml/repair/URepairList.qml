import QtQuick 2.15
import ".."

// The user's recent repair orders and the search by number.
UHelvanePage {
    id: root

    /// The most rows the list keeps.
    property int theCountRepairCanShowed: 5

    signal showDetailedInfo(var repair)
    signal findSingleRepair(var repairId)

    function appendRepairFromList(repairList) {
    }

    function handleGetSignalRepairSuccess(repairItem) {
    }

    function handleGetSignalRepairFail() {
    }

    function enableListview() {
    }
}
