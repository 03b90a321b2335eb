import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"

TestCase {
    id: testCase
    name: "USpeechBubbles"
    width: 320
    height: 220
    visible: true
    when: windowShown

    Rectangle {
        id: scene
        width: 320
        height: 220
        color: "#2040A0"
    }

    Component {
        id: bubbleComponent
        USpeechBubbles {
            x: 40
            y: 50
            color: "#FFF0C0"
            borderColor: "#804000"

            Rectangle {
                objectName: "child"
                x: 20
                y: 20
                width: 30
                height: 30
                color: "#00A000"
            }
        }
    }

    function near(actual, expected) {
        var wanted = Qt.darker(expected, 1.0)
        return Math.abs(actual.r - wanted.r) < 0.02 && Math.abs(actual.g - wanted.g) < 0.02
                && Math.abs(actual.b - wanted.b) < 0.02
    }

    function pixelIs(image, x, y, colour) {
        var actual = image.pixel(x, y)
        if (!near(actual, colour))
            console.log("pixel", x, y, "is", actual, "not", colour)
        return near(actual, colour)
    }

    // Bubble 200 x 100, pointer side 20.
    function test_pointerPlacement_data() {
        return [
            { tag: "top", x: 90, y: -19, rotation: 0 },
            { tag: "right", x: 199, y: 40, rotation: 90 },
            { tag: "bottom", x: 90, y: 99, rotation: 180 },
            { tag: "left", x: -19, y: 40, rotation: 270 }
        ]
    }

    function test_pointerPlacement(data) {
        var bubble = createTemporaryObject(bubbleComponent, scene, { trianglePosition: data.tag })
        var pointer = findChild(bubble, "pointer")
        compare(pointer.width, 20)
        compare(pointer.height, 20)
        compare(pointer.x, data.x)
        compare(pointer.y, data.y)
        compare(pointer.rotation, data.rotation)
    }

    function test_pointerFollowsSize() {
        var bubble = createTemporaryObject(bubbleComponent, scene, { trianglePosition: "right", triangleSize: 10 })
        bubble.height = 60
        var pointer = findChild(bubble, "pointer")
        compare(pointer.y, 25)
        compare(pointer.width, 10)
    }

    function test_pointerPixels() {
        var bubble = createTemporaryObject(bubbleComponent, scene, { trianglePosition: "right" })
        waitForRendering(scene)
        var image
        // The bubble spans x 40..239 and y 50..149; the pointer's base lies on
        // its right border at x 239, its tip near x 258, centred on y 100.
        tryVerify(function () {
            image = grabImage(scene)
            return pixelIs(image, 248, 100, bubble.color)
        }, 5000)
        verify(pixelIs(image, 239, 100, bubble.color))
        verify(pixelIs(image, 239, 70, bubble.borderColor))
        verify(pixelIs(image, 248, 88, scene.color))
        verify(pixelIs(image, 248, 112, scene.color))
        verify(pixelIs(image, 263, 100, scene.color))
        verify(pixelIs(image, 70, 80, "#00A000"))
        verify(pixelIs(image, 120, 120, bubble.color))
    }

    function test_shadowOnlyWhenNearlyOpaque_data() {
        return [
            { tag: "opaque", opacity: 1, shown: true },
            { tag: "above 0.9", opacity: 0.95, shown: true },
            { tag: "0.9", opacity: 0.9, shown: false },
            { tag: "faded out", opacity: 0, shown: false }
        ]
    }

    function test_shadowOnlyWhenNearlyOpaque(data) {
        var bubble = createTemporaryObject(bubbleComponent, scene, { opacity: data.opacity })
        var shadow = findChild(bubble, "shadow")
        compare(shadow.visible, data.shown)
        compare(Qt.rect(shadow.x, shadow.y, shadow.width, shadow.height), Qt.rect(-6, -3, 213, 110))
    }
}
