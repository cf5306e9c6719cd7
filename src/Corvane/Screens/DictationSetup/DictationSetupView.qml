pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem
import Corvane.Screens

// The dictation setup wizard: the current page on the left with the step
// indicator and Back / Next (Finish on the last page) below it, a picture
// (the practice pane on the last page) on the right, and a close button in
// the top-right corner. Return goes on while the page allows it, Escape
// closes; neither while a shortcut is being recorded.
Rectangle {
    id: wizard

    required property DictationSetupViewModel viewModel
    property string title

    readonly property int step: wizard.viewModel.step
    readonly property bool lastStep: wizard.step === DictationSetupViewModel.TryItOut
    readonly property bool recordingChord: wizard.viewModel.keyStep.isRecordingChord

    function closeWindow() {
        if (wizard.Window.window)
            wizard.Window.window.close()
    }
    function primaryAction() {
        if (wizard.lastStep)
            wizard.viewModel.finish()
        else
            wizard.viewModel.next()
    }

    implicitWidth: 880
    implicitHeight: 520
    color: SystemColorToken.windowBackground

    Component.onCompleted: wizard.viewModel.appear()

    readonly property bool dismissed: wizard.viewModel.dismissed
    onDismissedChanged: if (wizard.dismissed) wizard.closeWindow()

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: wizard.viewModel.canAdvance && !wizard.recordingChord
        onActivated: wizard.primaryAction()
    }
    Shortcut {
        sequences: ["Escape"]
        enabled: !wizard.recordingChord
        onActivated: wizard.viewModel.close()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.fillHeight: true
            spacing: 0

            Item {
                id: pages
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 32
                Layout.bottomMargin: 20

                WelcomeStepPage {
                    objectName: "welcomePage"
                    anchors.fill: parent
                    visible: wizard.step === DictationSetupViewModel.Welcome
                }
                PermissionsStepPage {
                    objectName: "permissionsPage"
                    anchors.fill: parent
                    visible: wizard.step === DictationSetupViewModel.Permissions
                    step: wizard.viewModel.permissions
                }
                KeyStepPage {
                    objectName: "keyPage"
                    anchors.fill: parent
                    visible: wizard.step === DictationSetupViewModel.DictationKey
                    step: wizard.viewModel.keyStep
                }
                TryItOutStepPage {
                    objectName: "tryItOutPage"
                    anchors.fill: parent
                    visible: wizard.lastStep
                    step: wizard.viewModel.tryItOut
                }
            }
            WizardStepDots {
                objectName: "stepIndicator"
                Layout.fillWidth: true
                count: 4
                current: wizard.step
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 12
                Layout.bottomMargin: 12

                CorvaneButton {
                    objectName: "backButton"
                    visible: wizard.step !== DictationSetupViewModel.Welcome
                    variant: CorvaneButton.Secondary
                    //% "Back"
                    text: qsTrId("common.back")
                    onClicked: wizard.viewModel.back()
                }
                Item {
                    Layout.fillWidth: true
                }
                CorvaneButton {
                    objectName: "primaryButton"
                    enabled: wizard.viewModel.canAdvance
                    //% "Finish"
                    readonly property string finishText: qsTrId("dictation.setup.tryItOut.finishButton")
                    //% "Next"
                    readonly property string nextText: qsTrId("common.next")
                    text: wizard.lastStep ? finishText : nextText
                    onClicked: wizard.primaryAction()
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            WizardIllustration {
                objectName: "welcomeIllustration"
                anchors.fill: parent
                visible: wizard.step === DictationSetupViewModel.Welcome
                backSymbol: "keyboard"
                frontSymbol: "mic"
            }
            WizardIllustration {
                objectName: "permissionsIllustration"
                anchors.fill: parent
                visible: wizard.step === DictationSetupViewModel.Permissions
                backSymbol: "lock.shield"
                frontSymbol: "mic"
                backDx: -28
                backDy: 8
                frontDx: 36
                frontDy: -24
            }
            WizardIllustration {
                objectName: "keyIllustration"
                anchors.fill: parent
                visible: wizard.step === DictationSetupViewModel.DictationKey
                backSymbol: "keyboard"
                backSize: 200
                backDy: 0
            }
            TryItOutPane {
                objectName: "tryItOutPane"
                anchors.fill: parent
                visible: wizard.lastStep
                runtime: wizard.viewModel.runtime
            }
        }
    }

    T.AbstractButton {
        id: closeButton
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        padding: 12
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        //% "Close"
        text: qsTrId("dictation.setup.close.accessibilityLabel")
        Accessible.name: closeButton.text
        contentItem: StudioSymbol {
            name: "xmark.circle.fill"
            size: 22
            color: Qt.rgba(1, 1, 1, 0.85)
        }
        onClicked: wizard.viewModel.close()
    }
}
