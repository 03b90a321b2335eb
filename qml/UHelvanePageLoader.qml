import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// Loaders that take turns: the next page is loaded into one that is not on
// show and slides in while the page on show slides out. A page left behind
// stays loaded off-screen until its Loader takes another page; a page that
// must stay loaded (a diagnosis under way) is never replaced: the next page
// goes into a spare Loader then. A page is wired (sourceChanged) once it
// exists: a page preloaded in the background reports when it is done.
Rectangle {
    id: root

    /// The page the first Loader shows at start.
    property string firstPage
    /// The Loader that takes the next page, unless its page must stay.
    property UPageSlot nextLoader: secondLoader
    /// The Loader on show.
    property UPageSlot shownLoader: firstLoader

    signal animationStop()
    signal sourceChanged(url source, Item item)

    // In the background: the page on show keeps drawing meanwhile.
    function preloadPage(page) {
        nextLoader.asynchronous = true
        _private.setSource(nextLoader, page)
    }

    // "left" brings the page in from the right, "right" from the left.
    function loadPage(nextPage, direction) {
        var shown = shownLoader
        if (String(shown.source) === String(nextPage))
            return
        var incoming = _private.loaderFor(nextPage)
        _private.setSource(incoming, nextPage)
        // The user waits for this page: one still loading in the background
        // is finished now rather than sliding in empty.
        incoming.asynchronous = false

        var distance = direction === "right" ? -width : width
        _private.place(incoming, distance)
        shownLoader = incoming
        nextLoader = shown
        _private.slide(incoming, 0)
        _private.slide(shown, -distance)
    }

    // Connects signal to handler for as long as page stays in its Loader.
    function connectWhileLoaded(page, signal, handler) {
        var loader = _private.loaders().filter(function (each) { return each.item === page })[0]
        signal.connect(handler)
        loader.connections.push({ "signal": signal, "handler": handler })
    }

    color: StyleConfig.backgroundColorBase()
    clip: true

    // Objects that outlive the loader would call into its dead pages.
    Component.onDestruction: _private.loaders().forEach(_private.disconnectPage)

    QtObject {
        id: _private

        function loaders() {
            return [firstLoader, secondLoader, spareLoader]
        }

        function mustStay(loader) {
            return loader.item !== null && loader.item.keepLoaded
        }

        // A page left behind comes back as it is; otherwise the next Loader
        // takes the page, or a spare one when its page must stay.
        function loaderFor(page) {
            var free = loaders().filter(function (loader) { return loader !== root.shownLoader })
            var holding = free.filter(function (loader) { return String(loader.source) === String(page) })
            if (holding.length > 0)
                return holding[0]
            if (!mustStay(root.nextLoader))
                return root.nextLoader
            return free.filter(function (loader) { return !mustStay(loader) })[0]
        }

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
            loader.sliding = false
            loader.x = x
        }

        function slide(loader, x) {
            loader.sliding = true
            loader.x = x
        }

        // A slide ends when the page coming in stands in place.
        function slideEnded(loader) {
            if (loader.shown)
                root.animationStop()
        }
    }

    UPageSlot {
        id: firstLoader
        objectName: "firstLoader"
        width: root.width
        height: root.height
        shown: root.shownLoader === firstLoader
        source: root.firstPage
        onLoaded: root.sourceChanged(source, item)
        onSlideEnded: _private.slideEnded(firstLoader)
    }

    UPageSlot {
        id: secondLoader
        objectName: "secondLoader"
        x: root.width
        width: root.width
        height: root.height
        shown: root.shownLoader === secondLoader
        onLoaded: root.sourceChanged(source, item)
        onSlideEnded: _private.slideEnded(secondLoader)
    }

    UPageSlot {
        id: spareLoader
        objectName: "spareLoader"
        x: root.width
        width: root.width
        height: root.height
        shown: root.shownLoader === spareLoader
        onLoaded: root.sourceChanged(source, item)
        onSlideEnded: _private.slideEnded(spareLoader)
    }

    // Mid-slide, clicks would reach pages on their way in or out.
    MouseArea {
        objectName: "slideBlocker"
        anchors.fill: parent
        enabled: firstLoader.x !== 0 && secondLoader.x !== 0 && spareLoader.x !== 0
        hoverEnabled: enabled
    }
}
