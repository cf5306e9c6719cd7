import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The first-run walk-through in the main window: what this computer offers
// (each capability with what to do when it is missing), then the model
// picker. It goes on to the picker by itself when the audio steps are
// satisfied; the picker's Skip, Done or its own close after the first
// install ends the walk-through. Drawn in the screen frame without its
// header (the walk-through has its own, with the steps), over the window's
// background.
StudioScreen {
    id: onboarding

    required property OnboardingViewModel viewModel

    showsHeader: false
    screenModel: onboarding.viewModel
    Component.onCompleted: onboarding.viewModel.recheck()

    // Return goes on from the capabilities with whatever is missing.
    Shortcut {
        sequence: "Return"
        enabled: onboarding.viewModel.stage === OnboardingViewModel.Capabilities
        onActivated: onboarding.viewModel.continueToModel()
    }

    // Where the walk-through stands: the machine's check, the model, done
    // (never reached here: finishing leaves onboarding).
    readonly property bool onModelStep: onboarding.viewModel.stage === OnboardingViewModel.Model

    RowLayout {
        id: header
        objectName: "onboardingHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 52
        anchors.leftMargin: 72
        anchors.rightMargin: 72
        spacing: 16

        Item {
            Layout.fillWidth: true
        }
        CorvaneMark {
            size: 34
        }
        OnboardingStepIndicator {
            objectName: "onboardingSteps"
            steps: [{
                    //% "COMPUTER"
                    "label": qsTrId("onboarding.steps.permissions"),
                    "state": onboarding.onModelStep ? OnboardingStepIndicator.Done : OnboardingStepIndicator.Active
                }, {
                    //% "MODEL"
                    "label": qsTrId("onboarding.steps.model"),
                    "state": onboarding.onModelStep ? OnboardingStepIndicator.Active : OnboardingStepIndicator.Pending
                }, {
                    //% "DONE"
                    "label": qsTrId("onboarding.steps.done"),
                    "state": OnboardingStepIndicator.Pending
                }]
        }
    }

    BusyIndicator {
        objectName: "onboardingChecking"
        anchors.centerIn: parent
        running: onboarding.viewModel.stage === OnboardingViewModel.Checking
        visible: running
    }

    ColumnLayout {
        objectName: "onboardingCapabilities"
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 640)
        visible: onboarding.viewModel.stage === OnboardingViewModel.Capabilities
        spacing: 16

        StudioText {
            //% "WELCOME"
            text: qsTrId("onboarding.capabilities.eyebrow")
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.accent
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.serif(32)
            tracking: -0.6
            //% "Let's check what this computer offers"
            text: qsTrId("onboarding.capabilities.headline")
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(15)
            color: StudioPalette.textDim
            //% "Corvane records through your audio server. Nothing here needs a permission prompt; a missing piece only has to be installed or started."
            text: qsTrId("onboarding.capabilities.subtitle")
        }

        Repeater {
            model: onboarding.viewModel.steps
            // Each capability as a permission row: ready ones with the green
            // check, missing ones with the warning badge and what to install
            // or start. There is nothing to grant here, only to set up.
            delegate: StudioPermissionRow {
                id: stepRow
                required property int index
                // The step's roles: key, title, hint, satisfied, required.
                required property var model
                objectName: "capability_" + stepRow.model.key
                Layout.fillWidth: true
                stepIndex: stepRow.index + 1
                totalSteps: onboarding.viewModel.steps.count // qmllint disable
                systemImage: ({
                        "microphone": "mic",
                        "systemAudio": "speaker.wave.2",
                        "accessibility": "character.cursor.ibeam",
                        "keyboard": "keyboard"
                    })[stepRow.model.key] ?? "checklist"
                title: stepRow.model.required ? stepRow.model.title
                                              //% "%1 (optional)"
                                              : qsTrId("onboarding.step.optional").arg(stepRow.model.title)
                bodyText: stepRow.model.satisfied ? "" : stepRow.model.hint
                state: stepRow.model.satisfied ? StudioPermissionRow.Done : StudioPermissionRow.Missing
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "onboardingRecheck"
                enabled: !onboarding.viewModel.isChecking
                //% "Check Again"
                text: qsTrId("onboarding.capabilities.recheck")
                onClicked: onboarding.viewModel.recheck()
            }
            Button {
                objectName: "onboardingContinue"
                highlighted: true
                //% "Continue"
                text: qsTrId("onboarding.capabilities.continue")
                onClicked: onboarding.viewModel.continueToModel()
            }
        }
    }

    ModelPickerView {
        objectName: "onboardingModelStep"
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: onboarding.viewModel.stage === OnboardingViewModel.Model
        viewModel: onboarding.viewModel.models
        closesWindow: false
        onDismissed: onboarding.viewModel.finish()
    }
}
