import QtQuick 2.15
import QtQml 2.15
import URemoteSupportRun 1.0
import "../helvane_style.js" as StyleConfig
import "toolfunctions.js" as Tools
import "clauselines.js" as ClauseLines

// Remote support asked for by the service: explains it, names the program's
// file and its host, and shows and drives the run that downloads the
// remote-support program, runs it when the user presses "Execute" and, where
// the service asked for a run, captures the program's window. Reports the
// download's outcome and the picture's path.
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
    /// The run shown: one that outlives the panel, or, when none is given,
    /// the panel's own.
    property URemoteSupportRun run: null

    /// The download's outcome as a short JSON text.
    signal downloadFinished(string result)
    /// The window picture's path, or "" when none was taken.
    signal teamviewerScreenShotFinished(string path)

    function start() {
        run.start()
    }

    width: 750
    // Taller only when the explanation needs it.
    implicitHeight: Math.max(420, box.y + box.height + 27)
    height: implicitHeight
    color: "#FBFBFB"
    radius: 10

    Component.onCompleted: {
        if (!run)
            run = ownRun.createObject(root)
        run.offerPresentProgram()
    }

    Component {
        id: ownRun
        URemoteSupportRun {}
    }

    // What the row sets goes to the run, and stays there when the panel goes.
    Binding { target: root.run; property: "url"; value: root.url; restoreMode: Binding.RestoreNone }
    Binding { target: root.run; property: "fileHash"; value: root.fileHash; restoreMode: Binding.RestoreNone }
    Binding { target: root.run; property: "autoDownload"; value: root.autoDownload; restoreMode: Binding.RestoreNone }
    Binding { target: root.run; property: "autoExecute"; value: root.autoExecute; restoreMode: Binding.RestoreNone }
    Binding { target: root.run; property: "finished"; value: root.isFinished; restoreMode: Binding.RestoreNone }

    Connections {
        target: root.run
        function onDownloadFinished(result) {
            root.downloadFinished(result)
        }
        function onTeamviewerScreenShotFinished(path) {
            root.teamviewerScreenShotFinished(path)
        }
    }

    QtObject {
        id: _private

        /// Space kept free at the panel's right edge.
        readonly property int edge: 10

        readonly property int phase: root.run ? root.run.phase : URemoteSupportRun.Ready
        /// The part downloaded, 0 to 1.
        readonly property real fraction: root.run && root.run.progressShown
                                         ? Tools.keepDecimals(root.run.progress, 2) : 0

        // Texts shown as styled text keep their own < and &.
        function escaped(text) {
            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        }

        function tipText() {
            switch (root.run ? root.run.tip : URemoteSupportRun.NoTip) {
            case URemoteSupportRun.Percent:
                return Math.round(fraction * 100) + "%"
            case URemoteSupportRun.DownloadFinish:
                return qsTr("Download finish")
            case URemoteSupportRun.DownloadError:
                return qsTr("An error occurred,please re-download")
            case URemoteSupportRun.AddressRefused:
                return qsTr("Download refused: not a secure address")
            default:
                return ""
            }
        }

        // The program as it will be run: its file and where it comes from.
        function sourceText() {
            return qsTr("File %1 from %2").arg("<b>" + escaped(root.run.fileName) + "</b>")
                                           .arg("<b>" + escaped(root.run.host) + "</b>")
        }

        function buttonText() {
            switch (phase) {
            case URemoteSupportRun.Downloading:
                return qsTr("Cancel download")
            case URemoteSupportRun.Execute:
                return qsTr("Execute")
            default:
                return qsTr("Download")
            }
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
    // below the part before. The program's file and host close it.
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

        Text {
            objectName: "source"
            width: explanation.width
            height: Math.max(30, implicitHeight)
            visible: root.run !== null && root.run.fileName !== ""
            textFormat: Text.StyledText
            text: visible ? _private.sourceText() : ""
            wrapMode: Text.Wrap
            font: explanationMetrics.font
            color: "#80879A"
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
            readonly property real fraction: _private.fraction

            anchors.horizontalCenter: parent.horizontalCenter
            y: 85
            width: parent.width - 30
            height: 9
            color: "#FFFFFF"
            border.color: "#DCE2E4"
            visible: root.run !== null && root.run.progressShown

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
            text: _private.tipText()
            font.pixelSize: 18
            font.family: StyleConfig.fontFamily()
            color: "#80879A"
        }

        UButton {
            id: controlButton
            objectName: "controlButton"

            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            height: 30
            visible: _private.phase !== URemoteSupportRun.Executed && _private.phase !== URemoteSupportRun.Answered
                     && _private.phase !== URemoteSupportRun.Refused
            text: _private.buttonText()
            fontPixelSize: 16
            color: "#07A479"
            hoverColor: "#017261"
            textColor: StyleConfig.textColorLight()
            textHoverColor: StyleConfig.textColorLight()
            onClicked: root.run.pressControl()
        }

        Text {
            id: executeTip
            objectName: "executeTip"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            text: _private.phase === URemoteSupportRun.Answered ? qsTr("Remote is Finished")
                                                                : qsTr("Remote has been executed")
            font.pixelSize: 18
            font.family: StyleConfig.fontFamily()
            color: "#80879A"
            visible: !controlButton.visible && _private.phase !== URemoteSupportRun.Refused
        }
    }
}
