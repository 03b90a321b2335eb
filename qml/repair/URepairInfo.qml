import QtQuick 2.15
import ".."

// One repair order with its conversation.
UHelvanePage {
    id: root

    signal switchToRepairListPage()

    function settingRepair(repair) {
    }
}
