import QtQuick 2.15
import UDownload 1.0
import UScreenshotControler 1.0
import "../helvane_style.js" as StyleConfig
import "toolfunctions.js" as Tools
import "clauselines.js" as ClauseLines

// Remote support asked for by the service: explains it, downloads and runs
// the remote-support program, and after a run of its own captures the
// program's window. Reports the download's outcome and the picture's path.
Rectangle {
    id: root

    /// The program's download address; without one nothing is fetched.
    property string url: ""
    /// Download without waiting for a click.
    property bool autoDownload: false
    /// Run the program once it is present, then capture its window.
    property bool autoExecute: false
    property bool autoScreenShot: false
    /// The program's expected MD5 digest.
    property string fileHash
    /// The requirement has been answered already.
    property bool isFinished: false

    /// The download's outcome as a short JSON text.
    signal downloadFinished(string result)
    /// The window picture's path, or "" when none was taken.
    signal teamviewerScreenShotFinished(string path)

    function start() {
        if (isFinished) {
            executeTip.text = qsTr("Remote is Finished")
            controlButton.visible = false
            executeTip.visible = true
            return
        }
        _private.carryingOut = true
        if (download.isFileExist(url)) {
            _private.executeState()
            handleDownloadFinished('{"timeused": 0, "retry": 0,"success": true}')
        } else if (autoDownload) {
            _private.downloadingState()
            download.start(url)
        }
    }

    function handleDownloadFinished(result) {
        if (!isFinished)
            downloadFinished(result)
    }

    width: 750
    // Taller only when the explanation needs it.
    implicitHeight: Math.max(420, box.y + box.height + 27)
    height: implicitHeight
    color: "#FBFBFB"
    radius: 10

    Component.onCompleted: {
        if (isFinished && download.isFileExist(url))
            _private.executeState()
    }

    QtObject {
        id: _private

        /// Space kept free at the panel's right edge.
        readonly property int edge: 10

        /// This panel carries the requirement out: its own report answers
        /// the requirement, and a copy fetched after a failed run still runs.
        property bool carryingOut: false

        // Texts shown as styled text keep their own < and &.
        function escaped(text) {
            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        }

        function readyState() {
            controlButton.canExecute = false
            controlButton.canCancel = false
            controlButton.enabled = true
            controlButton.visible = true
            executeTip.visible = false
            tipText.text = ""
            controlButton.text = qsTr("Download")
        }

        function downloadingState() {
            tipText.text = ""
            controlButton.canCancel = true
            controlButton.text = qsTr("Cancel download")
        }

        function executeState() {
            if (controlButton.canExecute)
                return
            controlButton.visible = true
            controlButton.canExecute = true
            controlButton.text = qsTr("Execute")
            controlButton.enabled = true
            if (root.autoExecute && carryingOut) {
                controlButton.enabled = false
                download.executeFile(root.url)
                controlButton.visible = false
                executeTip.visible = true
                capture.start()
            }
        }

        function closeProgressBar() {
            progressBar.visible = false
            progressBar.fraction = 0
        }

        function handleControlClicked() {
            if (controlButton.canExecute) {
                controlButton.enabled = false
                controlButton.visible = false
                executeTip.visible = true
                download.executeFile(root.url)
            } else if (controlButton.canCancel) {
                download.cancel()
                closeProgressBar()
                readyState()
            } else {
                downloadingState()
                download.start(root.url)
            }
        }

        function handleError(errorCode) {
            if (errorCode === UDownload.FileAlreadyExist) {
                executeState()
                return
            }
            closeProgressBar()
            readyState()
            tipText.text = qsTr("An error occurred,please re-download")
            if (download.retryDownloadTimes === download.maxDownloadTimes) {
                root.handleDownloadFinished('{"timeused": 0,"retry":' + download.retryDownloadTimes
                                            + ',"success": false}')
            } else if (download.retryDownloadTimes < download.maxDownloadTimes) {
                ++download.retryDownloadTimes
                downloadingState()
                download.start(root.url)
            }
        }
    }

    UDownload {
        id: download
        objectName: "download"

        /// Repeats of a failed download so far, and the most allowed.
        property int retryDownloadTimes: 0
        property int maxDownloadTimes: 3

        fileHash: root.fileHash
        onSuccess: function (timeused) {
            tipText.text = qsTr("Download finish")
            _private.executeState()
            root.handleDownloadFinished('{"timeused":' + timeused + ',"retry":' + retryDownloadTimes
                                        + ',"success": true}')
        }
        // Some errors come during the call that caused them (a start that
        // fails at once, a file of another digest); like later ones, they
        // are handled once the step under way has finished.
        onError: function (errorCode, errorMessage) {
            Qt.callLater(_private.handleError, errorCode)
        }
        onProgress: function (percentage) {
            progressBar.visible = true
            progressBar.fraction = Tools.keepDecimals(percentage, 2)
            tipText.text = Math.round(progressBar.fraction * 100) + "%"
        }
    }

    UScreenshotControler {
        id: capture
        objectName: "capture"
        onTeamviewerScreenShotFinished: function (path) {
            root.teamviewerScreenShotFinished(path)
        }
    }

    Image {
        id: demo
        objectName: "demo"
        x: 20
        y: 20
        height: 380
        fillMode: Image.PreserveAspectFit
        source: "qrc:/source/image/teamviewerDemo.png"
    }

    Text {
        objectName: "title"
        x: demo.x + demo.paintedWidth + 35
        y: 60
        text: qsTr("Remote service has been provided")
        font.pixelSize: 26
        font.bold: true
        font.family: StyleConfig.fontFamily()
        color: "#A57704"
    }

    // The explanation wraps inside the panel; a part of one line stands 30
    // below the part before.
    Column {
        id: explanation
        x: 350
        y: 115
        width: root.width - x - _private.edge

        Repeater {
            model: [
                { "name": "explanation1", "styled": false,
                  "text": qsTr("After the download is complete, then click execution, the software will generate a set of ID and password") },
                // The three parts in one flow, the codes to give in bold orange.
                { "name": "explanation2", "styled": true,
                  "text": _private.escaped(qsTr("if you need the remote service, please"))
                          + " <b><font color=\"#FF7D16\">" + _private.escaped(qsTr("ID and password")) + "</font></b> "
                          + _private.escaped(qsTr("provide to us")) },
                { "name": "explanation4", "styled": false,
                  "text": qsTr("Later the program will help you deal with the problem remotely via a secure connection") }
            ]

            Text {
                required property var modelData

                objectName: modelData.name
                width: explanation.width
                height: Math.max(30, implicitHeight)
                textFormat: modelData.styled ? Text.StyledText : Text.PlainText
                text: modelData.styled ? modelData.text
                                       : ClauseLines.laidOut(modelData.text, width, explanationMetrics)
                wrapMode: Text.Wrap
                font: explanationMetrics.font
                color: "#80879A"
            }
        }
    }

    FontMetrics {
        id: explanationMetrics
        font.pixelSize: 18
        font.family: StyleConfig.fontFamily()
    }

    Rectangle {
        id: box
        objectName: "box"
        x: demo.x + demo.paintedWidth + 20
        y: Math.max(demo.y + demo.height - 7 - height, explanation.y + explanation.height + 10)
        // Within the panel, its frame and button clear of the edge.
        width: Math.min(400, root.width - x - _private.edge)
        height: 140
        color: "transparent"
        border.color: "#DCE2E4"
        radius: 5

        Image {
            objectName: "icon"
            width: 90
            height: 90
            source: "qrc:/source/image/teamviewer-icon200x200.png"
            smooth: true
        }

        Text {
            x: 120
            y: 35
            text: qsTr("Teamviewer Remote")
            font.pixelSize: 22
            font.family: StyleConfig.fontFamily()
            color: "#80879A"
        }

        Rectangle {
            id: progressBar
            objectName: "progressBar"

            /// The part downloaded, 0 to 1.
            property real fraction: 0

            anchors.horizontalCenter: parent.horizontalCenter
            y: 85
            width: parent.width - 30
            height: 9
            color: "#FFFFFF"
            border.color: "#DCE2E4"
            visible: false

            Rectangle {
                objectName: "progressFill"
                x: 1
                anchors.verticalCenter: parent.verticalCenter
                width: (progressBar.width - 2) * progressBar.fraction
                height: 6
                color: "#3AA4DE"

                Behavior on width { NumberAnimation { duration: 200 } }
            }
        }

        Text {
            id: tipText
            objectName: "tipText"
            x: 15
            anchors.top: progressBar.bottom
            anchors.topMargin: 10
            font.pixelSize: 18
            font.family: StyleConfig.fontFamily()
            color: "#80879A"
        }

        UButton {
            id: controlButton
            objectName: "controlButton"

            property bool canExecute: false
            property bool canCancel: false

            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            height: 30
            text: qsTr("Download")
            fontPixelSize: 16
            color: "#07A479"
            hoverColor: "#017261"
            textColor: StyleConfig.textColorLight()
            textHoverColor: StyleConfig.textColorLight()
            onClicked: _private.handleControlClicked()
        }

        Text {
            id: executeTip
            objectName: "executeTip"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            text: qsTr("Remote has been executed")
            font.pixelSize: 18
            font.family: StyleConfig.fontFamily()
            color: "#80879A"
            visible: false
        }
    }
}
