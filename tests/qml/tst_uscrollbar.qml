import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

SpyTestCase {
    id: testCase
    name: "UScrollBar"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: barComponent
        UScrollBar {}
    }

    Component {
        id: belowComponent
        MouseArea { width: 20; height: 200 }
    }

    function test_sliderGeometry_data() {
        return [
            { tag: "vertical top", orientation: Qt.Vertical, position: 0, pageSize: 0.25,
              slider: Qt.rect(1, 1, 7, 50) },
            { tag: "vertical middle", orientation: Qt.Vertical, position: 0.5, pageSize: 0.25,
              slider: Qt.rect(1, 101, 7, 50) },
            { tag: "horizontal", orientation: Qt.Horizontal, position: 0.25, pageSize: 0.5,
              slider: Qt.rect(51, 1, 100, 7) }
        ]
    }

    function test_sliderGeometry(data) {
        var size = data.orientation === Qt.Vertical ? { width: 7, height: 200 } : { width: 200, height: 7 }
        var bar = createTemporaryObject(barComponent, testCase, {
            orientation: data.orientation, position: data.position, pageSize: data.pageSize,
            width: size.width, height: size.height })
        var slider = findChild(bar, "slider")
        compare(Qt.rect(slider.x, slider.y, slider.width, slider.height), data.slider)
        compare(slider.radius, 3.5)
    }

    // A press beside the slider goes to what lies below the bar.
    function test_pressOutsideSliderPassesThrough() {
        var below = createTemporaryObject(belowComponent, testCase)
        var pressed = spy(below, "pressed")
        var bar = createTemporaryObject(barComponent, testCase, { width: 20, height: 200, position: 0, pageSize: 0.25 })
        var drags = spy(bar, "drag")

        mousePress(bar, 10, 150)
        mouseMove(bar, 10, 160, -1, Qt.LeftButton)
        mouseRelease(bar, 10, 160)
        compare(pressed.count, 1)
        compare(drags.count, 0)

        mousePress(bar, 10, 20)
        mouseRelease(bar, 10, 20)
        compare(pressed.count, 1)
    }

    // Bar 200 high, slider 50 high at y 51, pressed 10 below its top.
    function test_drag_data() {
        return [
            { tag: "inside", to: 100, dY: 39 },
            { tag: "up to the top", to: 11, dY: -50 },
            { tag: "beyond the top", to: -40, dY: 10 - 61 },
            { tag: "beyond the bottom", to: 400, dY: 200 - 61 - (50 - 10) },
            { tag: "just inside the bottom", to: 158, dY: 97 }
        ]
    }

    function test_drag(data) {
        var bar = createTemporaryObject(barComponent, testCase, { width: 20, height: 200, position: 0.25, pageSize: 0.25 })
        var drags = spy(bar, "drag")
        var slider = findChild(bar, "slider")
        compare(slider.y, 51)

        mousePress(bar, 10, 61)
        mouseMove(bar, 10, data.to, -1, Qt.LeftButton)
        mouseRelease(bar, 10, data.to)

        verify(drags.count > 0)
        var args = drags.signalArguments[drags.count - 1]
        compare(args[0], 10)   // orgX
        compare(args[1], 61)   // orgY
        compare(args[3], data.dY)
        compare(args[4], 9)    // offsetX
        compare(args[5], 10)   // offsetY
        var top = args[1] + args[3] - args[5]
        verify(top >= 0)
        verify(top + slider.height - 1 <= bar.height - 1)
    }
}
