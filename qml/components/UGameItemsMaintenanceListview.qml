import QtQuick 2.15

// The games under maintenance, one row each with its estimated time. The
// list takes the size of its rows.
ListView {
    id: root

    function appendMaintenanceInfo(gameItem, maintenanceTime) {
        rows.append({ "gameItem": gameItem, "maintenanceTime": maintenanceTime })
    }

    function clear() {
        rows.clear()
    }

    // The widest row, from the texts it shows.
    function widestRow() {
        var widest = 0
        for (var i = 0; i < rows.count; ++i) {
            var row = rows.get(i)
            var texts = [row.gameItem, _private.maintenanceText, _private.estimatedText, row.maintenanceTime]
            var rowWidth = 3 * spacing
            for (var t = 0; t < texts.length; ++t)
                rowWidth += Math.ceil(metrics.advanceWidth(texts[t]))
            widest = Math.max(widest, rowWidth)
        }
        return widest
    }

    interactive: false
    spacing: 10
    model: rows

    QtObject {
        id: _private

        readonly property string maintenanceText: qsTr("maintenance")
        readonly property string estimatedText: qsTr("estimated time")
        readonly property int rowHeight: Math.ceil(metrics.height)

        function measureWidth() {
            if (rows.count > 0)
                root.width = root.widestRow()
        }
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 14
        font.bold: true
    }

    // The model's count changes at once; the view's waits for its layout.
    // Rows come one by one: the width is measured once, after the last.
    ListModel {
        id: rows

        onCountChanged: {
            if (count === 0)
                return
            root.height = count * _private.rowHeight + (count - 1) * root.spacing
            Qt.callLater(_private.measureWidth)
        }
    }

    delegate: Row {
        id: row

        required property string gameItem
        required property string maintenanceTime

        height: _private.rowHeight
        spacing: root.spacing

        Text {
            text: row.gameItem
            font: metrics.font
            color: "#525252"
        }

        Text {
            text: _private.maintenanceText
            font: metrics.font
            color: "#CB5246"
        }

        Text {
            text: _private.estimatedText
            font: metrics.font
            color: "#525252"
        }

        Text {
            text: row.maintenanceTime
            font: metrics.font
            color: "#CB5246"
        }
    }
}
