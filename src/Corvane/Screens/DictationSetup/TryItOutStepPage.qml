pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The wizard's last page: the key to hold and the attempts still to make
// while practice can run; otherwise why it cannot, what fixes it, and a way
// to skip practice.
Item {
    id: page

    required property DictationTryItOutStep step

    readonly property int gate: page.step.gate
    readonly property bool open: gate === DictationTryItOutStep.Real
    readonly property bool resolving: gate === DictationTryItOutStep.Resolving
    readonly property string keyLabel: page.step.runtime ? page.step.runtime.keyLabel : ""

    //% "Try it out"
    readonly property string practiceTitle: qsTrId("dictation.setup.tryItOut.title")

    readonly property string gateTitle: {
        switch (page.gate) {
        case DictationTryItOutStep.NeedsMicPermission:
            //% "Microphone access needed"
            return qsTrId("dictation.tryItOut.gate.micPermission.title")
        case DictationTryItOutStep.MissingModel:
            //% "Download the live model first"
            return qsTrId("dictation.tryItOut.gate.missingModel.title")
        case DictationTryItOutStep.UnsupportedHost:
            //% "Live preview isn't available"
            return qsTrId("dictation.tryItOut.gate.unsupportedHost.title")
        case DictationTryItOutStep.CloudPreviewUnavailable:
            //% "No live preview for cloud dictation"
            return qsTrId("dictation.tryItOut.gate.cloudPreviewUnavailable.title")
        case DictationTryItOutStep.HotkeyUnavailable:
            //% "The key can't be heard here"
            return qsTrId("dictation.tryItOut.gate.hotkeyUnavailable.title")
        default:
            return page.practiceTitle
        }
    }
    readonly property string gateBody: {
        switch (page.gate) {
        case DictationTryItOutStep.Real:
            //% "Hold %1 and say a sentence. Let go to see how fast you spoke."
            return qsTrId("dictation.setup.tryItOut.body").arg(page.keyLabel)
        case DictationTryItOutStep.NeedsMicPermission:
            //% "Allow Corvane to use the microphone to practise. You can also skip practice and finish."
            return qsTrId("dictation.tryItOut.gate.micPermission.body")
        case DictationTryItOutStep.MissingModel:
            //% "Practice previews your words with the %1 model, which is not installed yet. %2"
            return qsTrId("dictation.tryItOut.gate.missingModel.body").arg(page.step.modelName).arg("")
        case DictationTryItOutStep.UnsupportedHost:
            //% "This computer can't run the live speech model. Dictation itself still works."
            return qsTrId("dictation.tryItOut.gate.unsupportedHost.body")
        case DictationTryItOutStep.CloudPreviewUnavailable:
            //% "Dictation uses %1, which transcribes after you let go, so there is nothing to preview here."
            return qsTrId("dictation.tryItOut.gate.cloudPreviewUnavailable.body").arg(page.step.providerName)
        case DictationTryItOutStep.HotkeyUnavailable:
            //% "Corvane can't listen to the keyboard in this session (keyboard listening needs an X11 session). You can finish without practising."
            return qsTrId("dictation.tryItOut.gate.hotkeyUnavailable.body")
        default:
            return ""
        }
    }
    readonly property string attemptsText: {
        switch (page.step.attemptsLeft) {
        case 3:
            //% "Three tries to go"
            return qsTrId("dictation.setup.tryItOut.attemptsRemaining.three")
        case 2:
            //% "Two tries to go"
            return qsTrId("dictation.setup.tryItOut.attemptsRemaining.two")
        case 1:
            //% "One more try"
            return qsTrId("dictation.setup.tryItOut.attemptsRemaining.one")
        default:
            return ""
        }
    }

    Column {
        width: page.width
        spacing: 20

        WizardStepHeader {
            objectName: "tryItOutHeader"
            width: parent.width
            title: page.gateTitle
            body: page.gateBody
        }
        BusyIndicator {
            objectName: "gateResolving"
            visible: page.resolving
            running: visible
            width: 24
            height: 24
        }
        Rectangle {
            objectName: "practiceKeyCap"
            visible: page.open
            width: 72
            height: 48
            radius: 8
            color: SystemColorToken.controlBackground
            Accessible.role: Accessible.StaticText
            Accessible.name: page.keyLabel

            StudioText {
                anchors.centerIn: parent
                text: page.keyLabel
                font: StudioFont.sans(13, Font.Medium)
                color: SystemColorToken.primary
            }
        }
        StudioText {
            objectName: "previewHint"
            visible: page.gate === DictationTryItOutStep.MissingModel
            width: parent.width
            wrapMode: Text.WordWrap
            //% "Install it in Settings → Local Models, then come back to practise."
            text: qsTrId("dictation.tryItOut.gate.missingModel.previewHint")
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
        }
        CorvaneButton {
            objectName: "openMicrophoneSettings"
            visible: page.gate === DictationTryItOutStep.NeedsMicPermission
            width: Math.max(200, implicitWidth)
            //% "Open Sound Settings"
            text: qsTrId("dictation.tryItOut.gate.micPermission.openSettings")
            onClicked: page.step.openMicrophoneSettings()
        }
        CorvaneButton {
            objectName: "openDictationSettings"
            visible: page.gate === DictationTryItOutStep.CloudPreviewUnavailable && page.step.canOpenSettings
            variant: CorvaneButton.Secondary
            //% "Open Dictation Settings"
            text: qsTrId("dictation.tryItOut.gate.cloudPreviewUnavailable.openSettings")
            onClicked: page.step.openDictationSettings()
        }
    }

    // The last item sits at the bottom of the page.
    StudioText {
        objectName: "attemptsLeft"
        anchors.bottom: parent.bottom
        visible: page.open && text.length > 0
        text: page.attemptsText
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
    }
    CorvaneButton {
        objectName: "skipPractice"
        anchors.bottom: parent.bottom
        visible: !page.open && !page.resolving
        //% "Skip Practice"
        text: qsTrId("dictation.tryItOut.gate.skip")
        onClicked: page.step.skip()
    }
}
