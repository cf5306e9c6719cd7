import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The first screen of a memo: an eyebrow, the headline, the title field
// and Start recording. A file dropped anywhere on the screen is transcribed
// instead of recording.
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
        StudioText {
            Layout.fillWidth: true
            Layout.topMargin: 22
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(12)
            color: StudioPalette.textDim
            //% "Or drop an audio file here to transcribe it"
            text: qsTrId("voiceMemo.new.tertiary.dropFile")
        }
    }
}
