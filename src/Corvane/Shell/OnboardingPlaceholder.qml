import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.Shell

// First run: the permissions walk-through comes with its own screen; until
// then this says so and lets the user go on to the library.
Item {
    id: onboarding

    required property AppRootViewModel viewModel

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        Label {
            Layout.fillWidth: true
            font.bold: true
            font.pixelSize: 22
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            //% "Welcome to Corvane"
            text: qsTrId("onboarding.welcome.title")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            opacity: 0.7
            //% "Corvane turns what you record into a searchable library of transcripts. The permissions walk-through is not available yet."
            text: qsTrId("onboarding.welcome.body")
        }
        Button {
            objectName: "onboardingContinue"
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            //% "Continue"
            text: qsTrId("onboarding.welcome.continue")
            onClicked: onboarding.viewModel.completeOnboarding()
        }
    }
}
