import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

// The cool-down mask over a button: its count, its pie and the clicks it
// holds back. Its pixels are checked on X11.
SpyTestCase {
    id: testCase
    name: "UCooldownMask"
    width: 300
    height: 200
    visible: true
    when: windowShown

    property int clicks: 0

    Rectangle {
        id: button
        width: 140
        height: 60
        color: "white"

        MouseArea {
            anchors.fill: parent
            onClicked: ++testCase.clicks
        }

        UCooldownMask {
            id: mask
            anchors.fill: parent
            cooldownTime: 3
        }
    }

    // The share of the button the pie covers, over a grid of points.
    function covered() {
        var image = grabImage(button)
        var dark = 0
        var total = 0
        for (var x = 2; x < button.width; x += 6) {
            for (var y = 2; y < button.height; y += 6) {
                ++total
                if (image.red(x, y) < 128)
                    ++dark
            }
        }
        return dark / total
    }

    function init() {
        clicks = 0
    }

    function test_countsDown() {
        var counts = []
        var record = function () { counts.push(mask.count) }
        mask.countChanged.connect(record)
        var finished = spy(mask, "cooldownFinishedChanged")
        mask.startCount()
        compare(mask.count, 3)
        compare(mask.cooldownFinished, false)
        verify(mask.visible)
        finished.clear()
        tryCompare(mask, "cooldownFinished", true, 10000)
        mask.countChanged.disconnect(record)
        compare(finished.count, 1)
        tryCompare(mask, "count", 0)
        // Down from 3 through every second, never back up.
        for (var second = 2; second >= 1; --second) {
            verify(counts.some(function (count) { return Math.abs(count - second) < 0.2 }),
                   "passed " + second + ": " + counts)
        }
        for (var i = 1; i < counts.length; ++i)
            verify(counts[i] <= counts[i - 1], "at " + i + ": " + counts[i - 1] + " then " + counts[i])
        verify(!mask.visible)
    }

    function test_pie() {
        mask.startCount()
        waitForRendering(button)
        verify(covered() > 0.95, "covered at the start: " + covered())
        tryVerify(function () { return mask.count > 1.4 && mask.count < 1.6 }, 5000)
        var half = covered()
        verify(half > 0.3 && half < 0.7, "covered half way: " + half)
        tryVerify(function () { return mask.count < 0.25 }, 5000)
        var end = covered()
        verify(end < 0.15, "covered near the end: " + end)
        tryCompare(mask, "cooldownFinished", true, 5000)
        waitForRendering(button)
        compare(covered(), 0)
    }

    function test_clicksHeldBack() {
        mask.startCount()
        mouseClick(button)
        compare(clicks, 0)
        tryCompare(mask, "cooldownFinished", true, 10000)
        mouseClick(button)
        compare(clicks, 1)
    }
}
