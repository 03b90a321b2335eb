import QtQuick 2.15
import QtTest 1.2

// A TestCase that makes signal spies lasting for one test function.
TestCase {
    id: root

    // A spy on target's signal of that name, released when the test ends.
    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
    }

    Component {
        id: spyComponent
        ReleasingSignalSpy {}
    }
}
