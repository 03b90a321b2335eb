import QtQuick 2.15
import "qrc:/"

// Stands in for each page the frame loads (see PageProbeInterceptor): it
// offers every member the frame wires to any of them and records each call
// with testSupport, so that a test can count how often the frame's wiring
// reaches a page, dropped pages included.
UHelvanePage {
    id: root

    property int taskTestTime
    property int theCountRepairCanShowed

    signal switchToDiagnosisPage()
    signal switchToRepairListPage()
    signal diagnoseFinished(var rawMap)
    signal showRepairEditor()
    signal startDownloadSpeedTest(string url)
    signal remainingTimeStringChecked(string timeString)
    signal diagnosisDataChecked(bool hasData)
    signal showDetailedInfo(var repair)
    signal findSingleRepair(var repairId)

    function record(name, args) {
        testSupport.recordProbeCall(name, Array.prototype.slice.call(args))
    }

    function setMaintenanceTimeText(start, end) { record("setMaintenanceTimeText", arguments) }
    function downloadSpeedTestStarted() { record("downloadSpeedTestStarted", arguments) }
    function notifyCurrentDownloadBps(bps) { record("notifyCurrentDownloadBps", arguments) }
    function downloadSpeedTestFinished(averageBps) { record("downloadSpeedTestFinished", arguments) }
    function downloadSpeedTestError() { record("downloadSpeedTestError", arguments) }
    function checkDiagnosisData() { record("checkDiagnosisData", arguments) }
    function startDiagnosis() { record("startDiagnosis", arguments) }
    function loadDiagnostic() { record("loadDiagnostic", arguments) }
    function clearDiagnostic() { record("clearDiagnostic", arguments) }
    function appendRepairFromList(repairList) { record("appendRepairFromList", arguments) }
    function handleGetSignalRepairSuccess(repairItem) { record("handleGetSignalRepairSuccess", arguments) }
    function handleGetSignalRepairFail() { record("handleGetSignalRepairFail", arguments) }
    function enableListview() { record("enableListview", arguments) }
    function settingRepair(repair) { record("settingRepair", arguments) }
}
