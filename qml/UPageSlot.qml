import QtQuick 2.15
import QtQml 2.15

// One place of the page loader: the page it holds, the connections made for
// that page, and its slide.
Loader {
    id: root

    /// The page here is the one on show.
    property bool shown: false
    /// A change of x slides the page in or out rather than placing it.
    property bool sliding: false
    /// The connections made for the page; they go with it.
    property var connections: []

    signal slideEnded()

    // Off-screen, the page is hidden: it then leaves what it draws alone,
    // which would otherwise cost the window frames.
    visible: x > -width && x < width

    Behavior on x {
        enabled: root.sliding
        NumberAnimation {
            duration: 250
            onRunningChanged: {
                if (!running)
                    root.slideEnded()
            }
        }
    }

    // The page knows whether it is on show.
    Binding {
        target: root.item
        property: "shown"
        value: root.shown
        when: root.item !== null
        restoreMode: Binding.RestoreNone
    }
}
