import QtQuick 2.15
import QtTest 1.2

// A SignalSpy that lets go of its target when it goes. Qt's own keeps its
// connection, and a target that outlives it, such as the context objects,
// then calls into a destroyed spy.
SignalSpy {
    Component.onDestruction: target = null
}
