import QtQuick 2.15
import "helvane_style.js" as StyleConfig

// The base of every page. A page changes page only through switchPage; the
// frame connects it to its page loader.
Rectangle {
    id: root

    signal switchPage(string nextPage, string direction)

    color: StyleConfig.backgroundColorBase()
}
