import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The first screen of a memo: an eyebrow, the headline, the title field
// and Start recording; below them the other ways in: an audio file (chosen,
// or dropped anywhere on the screen) to transcribe instead of recording, and
// the meeting link on the clipboard; or the memo is scheduled as a calendar
// event for later (a sheet). A failed paste shows its reason in a
// banner until dismissed or tried again; an import shows that it runs and,
// when the file cannot be transcribed, why.
Rectangle {
    id: newMemo

    required property VoiceMemoFlowViewModel viewModel
    property bool isDropTargeted: false

    color: StudioPalette.background

    // The title is what a new memo asks for first.
    onVisibleChanged: if (newMemo.visible) titleField.forceActiveFocus()
    Component.onCompleted: if (newMemo.visible) titleField.forceActiveFocus()

    // The soft accent glow behind the content.
    Rectangle {
        anchors.centerIn: parent
        width: 640
        height: 640
        radius: 320
        opacity: 0.06
        color: StudioPalette.accent
        Accessible.ignored: true
    }

    // A message under the actions: an exclamation mark, the text (wrapped,
    // never cut), and a dismiss button when `dismissible`.
    component MemoBanner: Rectangle {
        id: banner

        property string text
        property bool dismissible: true
        signal dismissed

        implicitHeight: bannerRow.implicitHeight + 20
        radius: 9
        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.25)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: banner.text

        // A row, not a layout: its parts stand at the top when the text wraps.
        Row {
            id: bannerRow
            x: 14
            y: 10
            width: banner.width - 14 - 8
            spacing: 10
            StudioSymbol {
                id: bannerSymbol
                name: "exclamationmark.circle.fill"
                size: 13
                color: StudioPalette.accent
            }
            StudioText {
                objectName: "bannerText"
                width: bannerRow.width - bannerSymbol.width - bannerRow.spacing
                       - (banner.dismissible ? bannerDismiss.width + bannerRow.spacing : 0)
                text: banner.text
                wrapMode: Text.Wrap
                font: StudioFont.sans(12)
                color: StudioPalette.text
                Accessible.ignored: true
            }
            AbstractButton {
                id: bannerDismiss
                objectName: "bannerDismiss"
                visible: banner.dismissible
                padding: 4
                //% "Dismiss"
                Accessible.name: qsTrId("voiceMemo.pasteLink.dismiss")
                contentItem: StudioSymbol {
                    name: "xmark"
                    size: 10
                    weight: StudioSymbol.Bold
                    color: StudioPalette.textDim
                }
                onClicked: banner.dismissed()
            }
        }
    }

    // One of the actions under the title card: its symbol and text in textDim.
    component TertiaryAction: AbstractButton {
        id: action

        property string symbol

        padding: 2
        contentItem: RowLayout {
            spacing: 6
            StudioSymbol {
                name: action.symbol
                size: 12
                color: action.hovered ? StudioPalette.text : StudioPalette.textDim
            }
            StudioText {
                text: action.Accessible.name
                font: StudioFont.sans(12)
                color: action.hovered ? StudioPalette.text : StudioPalette.textDim
            }
        }
        background: null
        StudioFocusRing {
            controlRadius: 4
            visible: action.visualFocus
        }
    }

    FileDialog {
        id: audioChooser
        objectName: "newMemoAudioChooser"
        //% "Choose an audio file to transcribe"
        title: qsTrId("voiceMemo.new.fileChooser.title")
        fileMode: FileDialog.OpenFile
        // The screen may be built before it is in a window; the chooser
        // then follows the window it lands in.
        parentWindow: newMemo.Window.window
        //% "Audio files (*.wav *.m4a *.mp3 *.aac *.ogg *.opus)"
        nameFilters: [qsTrId("voiceMemo.new.fileChooser.audioFilter")]
        onAccepted: newMemo.viewModel.importFile(audioChooser.selectedFile)
    }

    // The schedule sheet, open while the memo holds its model.
    VoiceMemoScheduleSheet {
        vm: newMemo.viewModel.scheduleViewModel
    }

    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            newMemo.isDropTargeted = drag.hasUrls
            drag.accepted = drag.hasUrls
        }
        onExited: newMemo.isDropTargeted = false
        onDropped: drop => {
            newMemo.isDropTargeted = false
            if (!drop.hasUrls || drop.urls.length === 0)
                return
            newMemo.viewModel.importFile(drop.urls[0])
            drop.accept()
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 160, 640)
        spacing: 0

        RowLayout {
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            Layout.bottomMargin: 14
            spacing: 6
            Rectangle {
                width: 7
                height: 7
                radius: 3.5
                color: StudioPalette.accent
            }
            StudioText {
                font: StudioFont.mono(11)
                tracking: 1.4
                color: StudioPalette.accent
                //% "Voice memo"
                text: qsTrId("voiceMemo.new.eyebrow").toUpperCase()
            }
        }
        StudioText {
            objectName: "newMemoHeadline"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            font: StudioFont.serif(56)
            color: StudioPalette.text
            //% "Say it "
            text: qsTrId("voiceMemo.new.headline.prefix") + "<i><span style=\"color:" + StudioPalette.accent + "\">"
                  //% "out loud"
                  + qsTrId("voiceMemo.new.headline.accent") + "</span></i>"
                  //% "."
                  + qsTrId("voiceMemo.new.headline.suffix")
            //% "Say it out loud."
            Accessible.name: qsTrId("voiceMemo.new.headline.accessibilityLabel")
        }
        StudioText {
            Layout.fillWidth: true
            Layout.topMargin: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(14)
            color: StudioPalette.textDim
            //% "Record a thought, a meeting recap or an interview. Mark the moments that matter while you talk."
            text: qsTrId("voiceMemo.new.subtitle")
        }

        Rectangle {
            objectName: "newMemoTitleCard"
            Layout.fillWidth: true
            Layout.topMargin: 28
            implicitHeight: card.implicitHeight + 8
            radius: 12
            color: StudioPalette.surface
            border.width: newMemo.isDropTargeted ? 1.5 : 1
            border.color: newMemo.isDropTargeted ? StudioPalette.accent : StudioPalette.borderHi

            RowLayout {
                id: card
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                spacing: 8

                StudioText {
                    font: StudioFont.mono(10)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                    Accessible.ignored: true
                    //% "Title"
                    text: qsTrId("voiceMemo.new.titleField.label").toUpperCase()
                }
                TextField {
                    id: titleField
                    objectName: "newMemoTitleField"
                    Layout.fillWidth: true
                    font: StudioFont.sans(15)
                    color: StudioPalette.text
                    //% "Untitled memo"
                    placeholderText: qsTrId("voiceMemo.new.titleField.placeholder")
                    Accessible.name: qsTrId("voiceMemo.new.titleField.label")
                    text: newMemo.viewModel.recordingName
                    onTextEdited: newMemo.viewModel.recordingName = titleField.text
                    background: null
                }
                AbstractButton {
                    id: startButton
                    objectName: "newMemoStart"
                    enabled: !newMemo.viewModel.isStarting
                    //% "Start recording"
                    Accessible.name: qsTrId("voiceMemo.new.startButton")
                    //% "Starts recording from the chosen microphone"
                    Accessible.description: qsTrId("voiceMemo.new.startButton.accessibilityHint")
                    onClicked: newMemo.viewModel.start()
                    implicitWidth: startButton.contentItem.implicitWidth + 30
                    leftPadding: 15
                    rightPadding: 15
                    implicitHeight: 40
                    opacity: enabled ? 1 : 0.6
                    background: Rectangle {
                        radius: 9
                        color: StudioPalette.accent
                    }
                    contentItem: RowLayout {
                            spacing: 8
                            Rectangle {
                                width: 9
                                height: 9
                                radius: 4.5
                                color: StudioPalette.background
                            }
                            StudioText {
                                font: StudioFont.sans(14, Font.DemiBold)
                                color: StudioPalette.background
                                text: startButton.Accessible.name
                            }
                        }

                }
            }
        }
        RowLayout {
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            Layout.topMargin: 22
            spacing: 24

            TertiaryAction {
                objectName: "newMemoChooseFile"
                symbol: "folder"
                //% "Or drop an audio file here to transcribe it"
                Accessible.name: qsTrId("voiceMemo.new.tertiary.dropFile")
                //% "Chooses an audio file to transcribe instead of recording"
                Accessible.description: qsTrId("voiceMemo.new.tertiary.dropFile.accessibilityHint")
                onClicked: audioChooser.open()
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 12
                color: StudioPalette.border
                Accessible.ignored: true
            }
            TertiaryAction {
                objectName: "newMemoPasteLink"
                symbol: "envelope"
                //% "Paste meeting link"
                Accessible.name: qsTrId("voiceMemo.new.tertiary.pasteLink")
                //% "Opens the meeting link on the clipboard"
                Accessible.description: qsTrId("voiceMemo.new.tertiary.pasteLink.accessibilityHint")
                onClicked: newMemo.viewModel.pasteLink()
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 12
                color: StudioPalette.border
                Accessible.ignored: true
            }
            TertiaryAction {
                objectName: "newMemoSchedule"
                symbol: "clock"
                //% "Schedule"
                Accessible.name: qsTrId("voiceMemo.new.tertiary.schedule")
                //% "Adds the memo to your calendar for later"
                Accessible.description: qsTrId("voiceMemo.new.tertiary.schedule.accessibilityHint")
                onClicked: newMemo.viewModel.openSchedule()
            }
        }

        MemoBanner {
            objectName: "newMemoPasteLinkError"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: opacity > 0
            opacity: newMemo.viewModel.pasteLinkErrorText.length > 0 ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: StudioMotion.reduced ? 1 : 180
                }
            }
            text: newMemo.viewModel.pasteLinkErrorText
            onDismissed: newMemo.viewModel.dismissPasteLinkError()
        }

        // An imported file runs through the pipeline before the transcript
        // opens; until then the screen says so.
        RowLayout {
            objectName: "newMemoImporting"
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            Layout.topMargin: 14
            visible: newMemo.viewModel.isTranscribing
            spacing: 8
            BusyIndicator {
                implicitWidth: 16
                implicitHeight: 16
                running: parent.visible
            }
            StudioText {
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                //% "Transcribing the file…"
                text: qsTrId("voiceMemo.new.importing")
            }
        }
        // A start refused because another recording holds the microphone,
        // or one the microphone itself refused (with the recorder's reason).
        MemoBanner {
            objectName: "newMemoCaptureError"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: newMemo.viewModel.captureErrorText.length > 0
            text: newMemo.viewModel.captureErrorDetail.length > 0
                  ? newMemo.viewModel.captureErrorText + "\n" + newMemo.viewModel.captureErrorDetail
                  : newMemo.viewModel.captureErrorText
            onDismissed: newMemo.viewModel.clearCaptureError()
        }
        MemoBanner {
            objectName: "newMemoImportError"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: !newMemo.viewModel.isTranscribing && newMemo.viewModel.transcriptionErrorText.length > 0
            dismissible: false
            text: newMemo.viewModel.transcriptionErrorText
        }
    }
}
