import QtQuick 2.15

// The remote-support panel's outside face; the panel itself comes with the
// ticket editor's work.
Item {
    id: root

    property string url
    property bool autoDownload: false
    property bool autoExecute: false
    property bool autoScreenShot: false
    property string fileHash
    property bool isFinished: false

    signal downloadFinished(var result)
    signal teamviewerScreenShotFinished(var path)

    function start() {
    }

    function handleDownloadFinished(result) {
    }

    width: 750
    height: 420
}
