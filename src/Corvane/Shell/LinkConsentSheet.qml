import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Shell

// The question a link that transcribes or exports waits on: what it asks
// for, which file or transcript, and that links can come from anywhere;
// Deny (where the keyboard starts, and what Escape does) and Allow. Shown
// while the view model asks, one question at a time.
StudioSheet {
    id: sheet

    required property LinkConsentViewModel consent

    objectName: "linkConsentSheet"
    width: 440
    title: sheet.consent.title
    onOpened: deny.forceActiveFocus()
    // A page made behind the question (at launch, when links ask first)
    // takes the keyboard as it appears: the question takes it back.
    onActiveFocusChanged: {
        if (sheet.opened && !sheet.activeFocus)
            Qt.callLater(sheet.takeKeyboardBack)
    }
    function takeKeyboardBack() {
        if (sheet.opened && !sheet.activeFocus)
            deny.forceActiveFocus()
    }
    onRejected: sheet.consent.deny()
    // The next question, when one waits behind the one just answered.
    onClosed: Qt.callLater(sheet.follow)
    Component.onCompleted: sheet.follow()

    // Opened and closed here rather than bound: a sheet closed by Escape
    // would drop a binding on its visibility.
    readonly property bool asking: sheet.consent.asking
    onAskingChanged: sheet.follow()

    function follow() {
        if (sheet.consent.asking && !sheet.visible)
            sheet.open()
        else if (!sheet.consent.asking && sheet.visible)
            sheet.close()
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 10

        StudioText {
            objectName: "linkConsentSubject"
            Layout.fillWidth: true
            wrapMode: Text.WrapAnywhere
            font: StudioFont.mono(12)
            color: StudioPalette.text
            text: sheet.consent.subject
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            text: sheet.consent.kind === LinkConsentViewModel.Transcribe
                  //% "Links can come from any website or program. Allow only a link you opened yourself: the file is transcribed into your library."
                  ? qsTrId("links.consent.transcribe.message")
                  //% "Links can come from any website or program. Allow only a link you opened yourself: the transcript's note is written into your vault."
                  : qsTrId("links.consent.export.message")
        }
        StudioText {
            objectName: "linkConsentWaiting"
            Layout.fillWidth: true
            visible: sheet.consent.waiting > 0
            font: StudioFont.sans(12)
            color: StudioPalette.textFaint
            //% "%n more link(s) waiting"
            text: qsTrId("links.consent.waiting", sheet.consent.waiting)
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 20

        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 8

            CorvaneButton {
                id: deny
                objectName: "linkConsentDeny"
                variant: CorvaneButton.Secondary
                //% "Deny"
                text: qsTrId("links.consent.deny")
                onClicked: sheet.consent.deny()
            }
            CorvaneButton {
                objectName: "linkConsentAllow"
                variant: CorvaneButton.Primary
                //% "Allow"
                text: qsTrId("links.consent.allow")
                onClicked: sheet.consent.allow()
            }
        }
    }
}
