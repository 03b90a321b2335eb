import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// Two Loaders that take turns: the next page is loaded into the one that is
// not on show and slides in while the other slides out. The page left behind
// stays loaded off-screen until its Loader takes another page.
Rectangle {
    id: root

    /// The page the first Loader shows at start.
    property string firstPage
    /// The Loader that takes the next page.
    property Loader nextLoader: secondLoader

    signal animationStop()
    signal sourceChanged(url source, Item item)

    function preloadPage(page) {
        _private.setSource(nextLoader, page)
    }

    // "left" brings the page in from the right, "right" from the left.
    function loadPage(nextPage, direction) {
        var shown = nextLoader === firstLoader ? secondLoader : firstLoader
        if (String(shown.source) === String(nextPage))
            return
        _private.setSource(nextLoader, nextPage)

        var distance = direction === "right" ? -width : width
        _private.place(nextLoader, distance)
        _private.slide(nextLoader, 0)
        _private.slide(shown, -distance)
        nextLoader = shown
    }

    // Connects signal to handler for as long as page stays in its Loader.
    function connectWhileLoaded(page, signal, handler) {
        var loader = page === firstLoader.item ? firstLoader : secondLoader
        signal.connect(handler)
        loader.connections.push({ "signal": signal, "handler": handler })
    }

    color: StyleConfig.backgroundColorBase()
    clip: true

    // Objects that outlive the loader would call into its dead pages.
    Component.onDestruction: {
        _private.disconnectPage(firstLoader)
        _private.disconnectPage(secondLoader)
    }

    QtObject {
        id: _private

        // A Loader given the page it already has keeps it and reports
        // nothing; one given another page first drops the old page's
        // connections, which would otherwise outlive it.
        function setSource(loader, page) {
            if (String(loader.source) === String(page))
                return
            disconnectPage(loader)
            loader.source = page
        }

        function disconnectPage(loader) {
            var connections = loader.connections
            loader.connections = []
            for (var i = 0; i < connections.length; ++i)
                connections[i].signal.disconnect(connections[i].handler)
        }

        function place(loader, x) {
            loader.slideAnimation.enabled = false
            loader.x = x
        }

        function slide(loader, x) {
            loader.slideAnimation.enabled = true
            loader.x = x
        }
    }

    Loader {
        id: firstLoader
        objectName: "firstLoader"

        property var connections: []
        property alias slideAnimation: firstSlide

        width: root.width
        height: root.height
        // Off-screen, the page is hidden: it then leaves what it draws alone,
        // which would otherwise cost the window frames.
        visible: x > -root.width && x < root.width
        source: root.firstPage
        onSourceChanged: root.sourceChanged(source, item)

        Behavior on x {
            id: firstSlide
            enabled: false
            NumberAnimation {
                duration: 250
                onRunningChanged: {
                    if (!running)
                        root.animationStop()
                }
            }
        }
    }

    Loader {
        id: secondLoader
        objectName: "secondLoader"

        property var connections: []
        property alias slideAnimation: secondSlide

        x: root.width
        width: root.width
        height: root.height
        visible: x > -root.width && x < root.width
        onSourceChanged: root.sourceChanged(source, item)

        Behavior on x {
            id: secondSlide
            enabled: false
            NumberAnimation { duration: 250 }
        }
    }

    // Mid-slide, clicks would reach pages on their way in or out.
    MouseArea {
        objectName: "slideBlocker"
        anchors.fill: parent
        enabled: firstLoader.x !== 0 && secondLoader.x !== 0
        hoverEnabled: enabled
    }
}
