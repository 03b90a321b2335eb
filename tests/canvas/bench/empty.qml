import QtQuick 2.15

// The same scene without canvases: the cost of a frame by itself.
Figures {
}
