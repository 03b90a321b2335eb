import QtQuick 2.15
import QtQuick.XmlListModel 2.0
import "../components"

// The speed-test nodes, measured one after the other. The list drives the
// run on its current row: it asks for a node's test (taskStarted) and takes
// the speed test's reports through the functions below; the run ends with
// speedDiagnoseFinished.
Rectangle {
    id: root

    /// Number of nodes.
    readonly property alias count: listView.count
    /// Seconds of one node's test.
    property real totalTestTime: 30
    /// Time left in the run, "mm : ss".
    property string remainingTime: "00 : 00"
    /// True from the start of a run until its data are kept.
    property bool started: false

    signal taskStarted(string url)
    signal speedDiagnoseFinished()

    function clearResult() {
        // A row not made yet starts clear.
        for (var i = 0; i < count; ++i) {
            var row = listView.itemAtIndex(i)
            if (row)
                row.clearData()
        }
        listView.currentIndex = 0
    }

    // Starts the current row's test; asked for before the node list has been
    // read and its rows made, the run starts as soon as they are.
    function startSpeedDiagnose() {
        if (!_private.rowsReady()) {
            _private.startWhenRead = true
            return
        }
        var row = _private.currentRow()
        if (!row) {
            speedDiagnoseFinished()
            return
        }
        _private.remainingMs = (totalTestTime * 1000 + 1000) * (count - listView.currentIndex)
        row.expand()
        taskStarted(row.url)
    }

    function downloadSpeedTestStarted() {
        var row = _private.reportedRow()
        if (!row)
            return
        row.updateChartBps(0)
        countdown.start()
    }

    function notifyCurrentDownloadBps(bps) {
        var row = _private.reportedRow()
        if (row)
            row.updateChartBps(bps)
    }

    function downloadSpeedTestFinished(averageBps) {
        _private.endTest(averageBps)
    }

    function downloadSpeedTestError(errorCode, errorMessage) {
        _private.endTest(0)
    }

    // The accessors reach a row without moving the run's current row.
    function setTaskChartData(index, array) {
        listView.itemAtIndex(index).setDataToChartArray(array)
    }

    function setTaskAverageBps(index, bps) {
        listView.itemAtIndex(index).setAverageBps(bps)
    }

    function getTaskAverageBps(index) {
        return listView.itemAtIndex(index).averageBps || undefined
    }

    function getTaskTitle(index) {
        return listView.itemAtIndex(index).titleText || undefined
    }

    function getTaskArray(index) {
        return listView.itemAtIndex(index).getChartArray()
    }

    color: "#5D5C61"

    QtObject {
        id: _private

        property bool startWhenRead: false
        /// Rows made so far: the view makes those outside its area later.
        property int madeRows: 0
        /// The countdown of the run, in milliseconds.
        property int remainingMs: 0

        // The row a speed-test report belongs to; none outside a run, where
        // a report can only be the late end of a test this list did not ask
        // for.
        function reportedRow() {
            return root.started ? currentRow() : null
        }

        // The view sets its currentItem only at its next layout.
        function currentRow() {
            return listView.itemAtIndex(listView.currentIndex)
        }

        function rowsReady() {
            if (nodes.status === XmlListModel.Loading || nodes.status === XmlListModel.Null)
                return false
            return nodes.status !== XmlListModel.Ready || madeRows >= nodes.count
        }

        function startPending() {
            if (!startWhenRead || !rowsReady())
                return
            startWhenRead = false
            root.clearResult()
            root.startSpeedDiagnose()
        }

        onMadeRowsChanged: startPending()

        function endTest(averageBps) {
            var row = reportedRow()
            if (!row)
                return
            row.showResult(averageBps)
            resultShown.start()
            countdown.stop()
        }

        function nextRow() {
            if (listView.currentIndex < root.count - 1) {
                ++listView.currentIndex
                nextTask.start()
            } else {
                listView.currentIndex = -1
                root.speedDiagnoseFinished()
            }
        }

        // Shows the list from that fraction of its whole height.
        function scrollTo(position) {
            var top = Math.min(position * listView.contentHeight, listView.contentHeight - listView.height)
            listView.contentY = listView.originY + Math.max(0, top)
        }

        function twoDigits(number) {
            return number < 10 ? "0" + number : String(number)
        }

        function tick() {
            remainingMs = Math.max(0, remainingMs - 1000)
            var minutes = Math.floor(remainingMs / 60000)
            var seconds = Math.round((remainingMs / 1000) % 60)
            root.remainingTime = twoDigits(minutes) + " : " + twoDigits(seconds)
        }
    }

    XmlListModel {
        id: nodes
        source: "qrc:/network/nodeDomain.xml"
        query: "/nodes/item"

        XmlRole { name: "title"; query: "title/string()" }
        XmlRole { name: "place"; query: "place/string()" }
        XmlRole { name: "domainName"; query: "domainName/string()" }

        onStatusChanged: _private.startPending()
    }

    ListView {
        id: listView
        objectName: "listView"
        anchors.fill: parent
        clip: true
        model: nodes
        // Every row stays alive: the accessors and the run rely on it.
        cacheBuffer: 2000000000
        spacing: 1
        maximumFlickVelocity: 2 * height

        delegate: USpeedDiagnosticTask {
            required property string title
            required property string domainName

            width: ListView.view.width
            titleText: title
            url: "http://" + domainName + "/helvane/dd64.zip"
            chartArrayLength: root.totalTestTime
            rightPadding: scrollBar.width + scrollBar.anchors.rightMargin
            onUnexpanded: _private.nextRow()
            Component.onCompleted: ++_private.madeRows
            Component.onDestruction: --_private.madeRows
        }
    }

    UScrollBar {
        id: scrollBar
        objectName: "scrollBar"
        anchors.right: parent.right
        anchors.rightMargin: 2
        y: 0
        width: 7
        height: parent.height
        position: listView.visibleArea.yPosition
        pageSize: listView.visibleArea.heightRatio
        opacity: listView.moving ? 1 : 0
        // Faded out, it must not take the list's clicks.
        visible: opacity > 0
        onDrag: _private.scrollTo((orgY + dY - offsetY - 1) / height)

        Behavior on opacity { NumberAnimation { duration: 400 } }
    }

    Timer {
        id: countdown
        objectName: "countdown"
        interval: 1000
        repeat: true
        onTriggered: _private.tick()
    }

    // How long a node's result shows before the row closes.
    Timer {
        id: resultShown
        interval: 1250
        onTriggered: {
            var row = _private.currentRow()
            if (row)
                row.unexpand()
        }
    }

    Timer {
        id: nextTask
        interval: 1000
        onTriggered: root.startSpeedDiagnose()
    }
}
