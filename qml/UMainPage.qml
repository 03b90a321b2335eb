import QtQuick 2.15
import "components"

// The start page: a diagnosis or the user's repair orders.
UHelvanePage {
    id: root

    signal switchToDiagnosisPage()
    signal switchToRepairListPage()

    component StartButton: UButton {
        width: 276
        height: 96
        radius: 8
        border.width: 1
        border.color: "#B3FFFFFF"
        fontPixelSize: 25
        bold: true
        textColor: "#FFFFFF"
        textHoverColor: "#FFFFFF"
    }

    Image {
        anchors.fill: parent
        source: "qrc:/source/image/main_bg.jpg"
    }

    UPageTitle {
        id: title
        objectName: "title"
        text: qsTr("Zarvo Diagnosis Tool")
    }

    Row {
        objectName: "buttonRow"
        anchors.top: title.bottom
        anchors.topMargin: 22
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 28

        StartButton {
            objectName: "startDiagnosisButton"
            text: qsTr("Start Diagnosis")
            color: "#46CE95"
            hoverColor: "#07A479"
            iconSource: "qrc:/source/image/startDetectionIcon.png"
            onClicked: {
                root.switchPage("qrc:/UDiagnosisPage.qml", "left")
                diagnosisDelay.start()
            }
        }

        StartButton {
            objectName: "repairInquiryButton"
            text: qsTr("Repair Inquiry")
            color: "#4FC3D3"
            hoverColor: "#3AA4DE"
            iconSource: "qrc:/source/image/repairInquiryIcon.png"
            onClicked: {
                root.switchPage("qrc:/repair/URepairList.qml", "left")
                root.switchToRepairListPage()
            }
        }
    }

    // The diagnosis page is asked once it has slid in.
    Timer {
        id: diagnosisDelay
        interval: 250
        onTriggered: root.switchToDiagnosisPage()
    }
}
