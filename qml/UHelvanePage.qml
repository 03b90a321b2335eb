import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// The base of every page. A page changes page only through switchPage; the
// frame connects it to its page loader.
Rectangle {
    id: root

    /// The page is the one on show; the page loader sets it.
    property bool shown: false
    /// The page must stay loaded even off-screen (work under way).
    property bool keepLoaded: false

    signal switchPage(string nextPage, string direction)

    color: StyleConfig.backgroundColorBase()
}
