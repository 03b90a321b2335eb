import QtQuick 2.15
import Canvas 1.0 as C
import "toolfunctions.js" as Tools

// A pie that covers what lies beneath it and shrinks second by second; while
// it counts, clicks do not get through.
C.Canvas {
    id: root

    /// Seconds the mask counts down from.
    property real cooldownTime: 10
    /// True while the mask lets input through.
    property bool cooldownFinished: true
    /// Seconds left; changes are animated, so the pie shrinks smoothly.
    property real count: 0

    function startCount() {
        countAnimation.enabled = false
        _private.left = cooldownTime
        count = _private.left
        countAnimation.enabled = true
        cooldownFinished = false
        ticker.restart()
    }

    visible: !cooldownFinished
    onCountChanged: requestPaint()
    onCooldownTimeChanged: requestPaint()
    onPaint: {
        var context = getContext("2d")
        context.clearRect(0, 0, width, height)
        if (root.cooldownTime <= 0)
            return
        // Half the diagonal: a ring of that width around half that radius
        // reaches every corner.
        var r = Math.sqrt(Math.pow(width / 2, 2) + Math.pow(height / 2, 2))
        context.beginPath()
        context.lineWidth = r
        context.arc(width / 2, height / 2, r / 2, Tools.degreeToRadian(0, 90),
                    Tools.degreeToRadian(360 * root.count / root.cooldownTime, 90), true)
        context.stroke()
    }

    QtObject {
        id: _private
        // Where count is heading; the animation may not have reached it yet.
        property real left: 0
    }

    Behavior on count {
        id: countAnimation
        NumberAnimation { duration: 1000 }
    }

    Timer {
        id: ticker
        interval: 1000
        repeat: true
        onTriggered: {
            if (_private.left >= 1) {
                _private.left -= 1
                root.count = _private.left
            } else {
                stop()
                root.cooldownFinished = true
            }
        }
    }

    // Takes the clicks meant for what lies beneath while the mask counts.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
}
