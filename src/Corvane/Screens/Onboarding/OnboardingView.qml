pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem
import Corvane.Screens

// The first-run walk-through in the main window: the texts of the current
// step on the left, on the right one row per capability (each with its own
// grant; skip in the footer passes the current one by) and then the speech
// models; the streaming model's background download in the footer. Return
// presses the control the keyboard is on, and skips the current step only
// while no control has the focus. Everything the flow decides is the view
// model's.
// Drawn in the screen frame without its header (the walk-through brings its
// own, with the steps) over the window's background; the frame shows the
// view model's errors.
StudioScreen {
    id: onboarding

    required property OnboardingViewModel viewModel

    showsHeader: false
    screenModel: onboarding.viewModel

    readonly property bool onModelStep: onboarding.viewModel.flowStep === OnboardingViewModel.Model
    readonly property int step: onboarding.viewModel.currentStep
    property bool hasAppeared: false

    focus: true

    Component.onCompleted: {
        onboarding.hasAppeared = true
        onboarding.forceActiveFocus()
        onboarding.viewModel.appear()
    }

    // A window coming back to the front (after the user connected a
    // microphone or started the audio server elsewhere) checks again.
    readonly property bool windowActive: onboarding.Window.active
    onWindowActiveChanged: {
        if (onboarding.windowActive)
            onboarding.viewModel.repollOnForeground()
    }

    // Return reaches the screen when the focused control does not take it
    // itself: a focused button is pressed, as Space would; with no control
    // focused it passes the current step by, as the footer's skip does.
    Keys.onReturnPressed: event => onboarding.pressReturn(event)
    Keys.onEnterPressed: event => onboarding.pressReturn(event)

    function pressReturn(event) {
        const button = onboarding.Window.activeFocusItem as T.AbstractButton
        if (button) {
            if (button.enabled)
                button.clicked()
        } else {
            onboarding.skipCurrent()
        }
        event.accepted = true
    }

    function skipCurrent() {
        if (onboarding.onModelStep)
            onboarding.viewModel.finishModelStep(true)
        else
            onboarding.viewModel.skip(onboarding.viewModel.currentStep)
    }

    // What assistive technologies announce: a row turned done, the model step.
    Item {
        objectName: "onboardingAnnouncement"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: onboarding.viewModel.announcement
    }

    // Shown once the walk-through has faded in all the way: what a driver of
    // the program waits for before it takes a picture.
    Item {
        objectName: "onboardingFadedIn"
        visible: stack.opacity >= 1
    }

    ColumnLayout {
        id: stack
        anchors.centerIn: parent
        width: Math.min(parent.width, 1280)
        height: Math.min(parent.height, 840)
        spacing: 0
        opacity: onboarding.hasAppeared ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: StudioMotion.duration(300)
            }
        }

        RowLayout {
            objectName: "onboardingHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 72
            Layout.rightMargin: 72
            Layout.topMargin: 52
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
                        //% "PERMISSIONS"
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

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 32
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 72
            Layout.rightMargin: 72
            spacing: 28

            ColumnLayout {
                objectName: "onboardingText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop // qmllint disable
                spacing: 24

                StudioText {
                    objectName: "onboardingEyebrow"
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.accent
                    text: onboarding.onModelStep
                          //% "ON-DEVICE TRANSCRIPTION"
                          ? qsTrId("onboarding.model.eyebrow")
                          : onboarding.step === OnboardingViewModel.Microphone
                            //% "STEP 1 · MICROPHONE"
                            ? qsTrId("onboarding.permissions.eyebrow.step1")
                            : onboarding.step === OnboardingViewModel.ScreenRecording
                              //% "STEP 2 · SYSTEM AUDIO"
                              ? qsTrId("onboarding.permissions.eyebrow.step2")
                              //% "STEP 3 · ACCESSIBILITY"
                              : qsTrId("onboarding.permissions.eyebrow.step3")
                }
                StudioText {
                    objectName: "onboardingHeadline"
                    Layout.fillWidth: true
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    font: StudioFont.serif(52)
                    tracking: -1
                    readonly property string prefix: onboarding.onModelStep
                        //% "Pick a model to "
                        ? qsTrId("onboarding.model.headline.prefix")
                        : onboarding.step === OnboardingViewModel.Microphone
                          //% "Let Corvane "
                          ? qsTrId("onboarding.permissions.headline.step1.prefix")
                          : onboarding.step === OnboardingViewModel.ScreenRecording
                            //% "Hear both sides of "
                            ? qsTrId("onboarding.permissions.headline.step2.prefix")
                            //% "Type where "
                            : qsTrId("onboarding.permissions.headline.step3.prefix")
                    readonly property string emphasis: onboarding.onModelStep
                        //% "transcribe here"
                        ? qsTrId("onboarding.model.headline.emphasis")
                        : onboarding.step === OnboardingViewModel.Microphone
                          //% "hear you"
                          ? qsTrId("onboarding.permissions.headline.step1.emphasis")
                          : onboarding.step === OnboardingViewModel.ScreenRecording
                            //% "a call"
                            ? qsTrId("onboarding.permissions.headline.step2.emphasis")
                            //% "you work"
                            : qsTrId("onboarding.permissions.headline.step3.emphasis")
                    text: prefix + "<i><font color=\"" + StudioPalette.accent + "\">" + emphasis + "</font></i>"
                }
                StudioText {
                    objectName: "onboardingSubhead"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(16.5)
                    tracking: -0.1
                    lineHeightMultiple: 1.25
                    color: StudioPalette.textDim
                    text: onboarding.onModelStep
                          //% "Speech models run on this computer. Download one now, or later in Settings → Local Models."
                          ? qsTrId("onboarding.model.subtitle")
                          : onboarding.step === OnboardingViewModel.Microphone
                            //% "Corvane records your voice through the audio server (PipeWire or PulseAudio). Nothing is recorded until you start a recording."
                            ? qsTrId("onboarding.permissions.subhead.step1")
                            : onboarding.step === OnboardingViewModel.ScreenRecording
                              //% "To record meetings, Corvane also records what your speakers play, through the audio server's monitor of your output device."
                              ? qsTrId("onboarding.permissions.subhead.step2")
                              //% "Dictation types into other apps through the accessibility bus."
                              : qsTrId("onboarding.permissions.subhead.step3")
                }
                StudioBulletList {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    //% "Audio and transcripts stay on this computer unless you send them somewhere."
                    items: [qsTrId("onboarding.permissions.trust.localFirst"),
                        //% "You can change each of these later in Settings."
                        qsTrId("onboarding.permissions.trust.revoke")]
                }
            }

            // The capabilities, one row each.
            ColumnLayout {
                objectName: "onboardingPermissions"
                Layout.preferredWidth: 540
                Layout.maximumWidth: 540
                Layout.alignment: Qt.AlignTop // qmllint disable
                visible: !onboarding.onModelStep
                spacing: 12

                StudioPermissionRow {
                    objectName: "permissionRow_microphone"
                    Layout.fillWidth: true
                    stepIndex: 1
                    totalSteps: 3
                    systemImage: "mic.fill"
                    //% "Microphone"
                    title: qsTrId("onboarding.permissions.row.microphone.title")
                    bodyText: onboarding.viewModel.micState === OnboardingViewModel.PreDenied
                              //% "No microphone was found. Start the audio server (PipeWire with its PulseAudio service, or PulseAudio) and connect a microphone, then grant again."
                              ? qsTrId("onboarding.permissions.row.microphone.fix")
                              //% "Records your voice for memos, meetings and dictation."
                              : qsTrId("onboarding.permissions.row.microphone.body")
                    state: onboarding.viewModel.micState
                    passedOver: onboarding.step !== OnboardingViewModel.Microphone
                    onGrant: onboarding.viewModel.grant(OnboardingViewModel.Microphone)
                }
                StudioPermissionRow {
                    objectName: "permissionRow_screenRecording"
                    Layout.fillWidth: true
                    stepIndex: 2
                    totalSteps: 3
                    systemImage: "speaker.wave.2"
                    //% "System audio"
                    title: qsTrId("onboarding.permissions.row.screenRecording.title")
                    bodyText: onboarding.viewModel.screenState === OnboardingViewModel.PreDenied
                              //% "The output device's monitor cannot be recorded. Start PipeWire or PulseAudio and choose an output device in the sound settings, then grant again."
                              ? qsTrId("onboarding.permissions.row.screenRecording.fix")
                              //% "Records the other side of a call from what your speakers play."
                              : qsTrId("onboarding.permissions.row.screenRecording.body")
                    state: onboarding.viewModel.screenState
                    onGrant: onboarding.viewModel.grant(OnboardingViewModel.ScreenRecording)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8
                    StudioSymbol {
                        Layout.alignment: Qt.AlignTop // qmllint disable
                        name: "info.circle"
                        size: 12
                        color: StudioPalette.textFaint
                        Accessible.ignored: true
                    }
                    StudioText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(12)
                        color: StudioPalette.textFaint
                        //% "Nothing here asks for a password: a step is ready when the audio server offers what it needs."
                        text: qsTrId("onboarding.permissions.screenCapture.note")
                    }
                }
            }

            // The speech models.
            ColumnLayout {
                objectName: "onboardingModelStep"
                Layout.preferredWidth: 540
                Layout.maximumWidth: 540
                Layout.alignment: Qt.AlignTop // qmllint disable
                visible: onboarding.onModelStep
                spacing: 8

                Repeater {
                    model: onboarding.viewModel.models.catalogRows
                    delegate: ModelPickerRow {
                        id: modelRow
                        Layout.fillWidth: true
                        onDownloadRequested: onboarding.viewModel.models.download(modelRow.variantId)
                        onCancelRequested: onboarding.viewModel.models.cancelDownload(modelRow.variantId)
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 32
        }

        RowLayout {
            objectName: "onboardingFooter"
            Layout.fillWidth: true
            Layout.leftMargin: 72
            Layout.rightMargin: 72
            Layout.topMargin: 22
            Layout.bottomMargin: 24
            spacing: 16

            // The texts give way (cut at their end) where the footer is
            // short of room; the skip control always shows whole.
            StudioText {
                objectName: "onboardingFooterHint"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                font: StudioFont.sans(12)
                color: StudioPalette.textFaint
                text: onboarding.onModelStep
                      //% "You can add or remove models later in Settings."
                      ? qsTrId("onboarding.model.footer.hint")
                      //% "You can check these again later in Settings."
                      : qsTrId("onboarding.permissions.footer.settingsHint")
            }
            RowLayout {
                objectName: "streamingModelStatus"
                Layout.leftMargin: 8
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                spacing: 8
                visible: onboarding.viewModel.prefetchLine !== OnboardingViewModel.Hidden
                Rectangle {
                    implicitWidth: 5
                    implicitHeight: 5
                    radius: 2.5
                    color: onboarding.viewModel.prefetchLine === OnboardingViewModel.Ready ? StudioPalette.accent
                                                                                           : StudioPalette.textFaint
                    Accessible.ignored: true
                }
                StudioText {
                    objectName: "streamingModelStatusText"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    elide: Text.ElideRight
                    font: StudioFont.sans(12)
                    color: StudioPalette.textFaint
                    text: onboarding.viewModel.prefetchLine === OnboardingViewModel.Preparing
                          //% "Preparing the live-captions model…"
                          ? qsTrId("onboarding.streamingModel.preparing")
                          : onboarding.viewModel.prefetchLine === OnboardingViewModel.Downloading
                            //% "Downloading the live-captions model… %1%"
                            ? qsTrId("onboarding.streamingModel.downloading").arg(onboarding.viewModel.prefetchPercent)
                            //% "Live-captions model ready"
                            : qsTrId("onboarding.streamingModel.ready")
                }
            }
            Item {
                Layout.fillWidth: true
            }
            AbstractButton {
                id: skipButton
                objectName: "onboardingSkip"
                Layout.minimumWidth: implicitWidth
                hoverEnabled: true
                leftPadding: 8
                rightPadding: 8
                contentItem: StudioText {
                    text: onboarding.onModelStep
                          //% "Skip for now"
                          ? qsTrId("onboarding.modelPicker.skip")
                          //% "Skip"
                          : qsTrId("onboarding.permissions.button.skip")
                    font: StudioFont.sans(13)
                    color: skipButton.hovered ? StudioPalette.text : StudioPalette.textDim
                }
                onClicked: onboarding.skipCurrent()

                StudioFocusRing {
                    controlRadius: StudioMetrics.radiusControl
                    visible: skipButton.visualFocus
                }
            }
        }
    }
}
