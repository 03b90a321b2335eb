import QtQuick 2.15
import Core 1.0

// The machine's figures and the speed test against the node list; its
// result is the diagnosis data a repair order carries.
UHelvanePage {
    id: root

    /// Seconds per node.
    property int taskTestTime: 10

    signal showRepairEditor()
    signal diagnoseFinished(var rawMap)
    signal startDownloadSpeedTest(string url)
    signal diagnosisDataChecked(bool hasData)
    signal remainingTimeStringChecked(string timeString)

    function downloadSpeedTestStarted() {
    }

    function notifyCurrentDownloadBps(bps) {
    }

    function downloadSpeedTestFinished(averageBps) {
    }

    function downloadSpeedTestError() {
    }

    function startDiagnosis() {
    }

    function checkDiagnosisData() {
        diagnosisDataChecked(Object.keys(collector.diagnosisData()).length > 0)
    }

    function loadDiagnostic() {
        var kept = collector.diagnosisData()
        if (Object.keys(kept).length > 0)
            diagnoseFinished(kept)
    }

    function clearDiagnostic() {
        collector.clearDiagnosisData()
    }

    USystemInfoCollector {
        id: collector
    }
}
