import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

TestCase {
    id: testCase
    name: "UTitleBar"
    width: 1024
    height: 100
    visible: true
    when: windowShown

    UTitleBar {
        id: bar
    }

    ReleasingSignalSpy {
        id: backClicks
        target: bar
        signalName: "backButtonClicked"
    }

    function test_backButton() {
        compare(bar.width, 1024)
        compare(bar.height, 48)
        var back = findChild(bar, "backButton")
        compare(Qt.rect(back.x, back.y, back.width, back.height), Qt.rect(0, 0, 86, 48))
        compare(findChild(back, "icon").width, 35)
        verify(!findChild(back, "label").visible)
        compare(String(back.color), "#07a479")

        mouseMove(back, 40, 24)
        mouseClick(back, 40, 24)
        compare(backClicks.count, 1)
        tryVerify(function () { return String(back.color) === "#017261" })
    }
}
