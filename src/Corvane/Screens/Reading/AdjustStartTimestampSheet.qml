pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The small form that sets a transcript's start-timestamp offset: the offset
// as text (a C-locale number of seconds, at most a day either way), a switch
// for a preview of how the first three segment times move, and Cancel,
// Reset (stores 0) and Apply. It never touches the transcript: `applied`
// hands the value to the owner, at most once per opening.
StudioSheet {
    id: sheet

    property real initialOffset: 0
    property var previewSegments: []

    signal applied(real offset)

    readonly property var parsedDraft: ReadingFormat.parsedOffset(draftField.text)
    readonly property bool hasDraft: sheet.parsedDraft !== undefined
    readonly property real candidateOffset: sheet.hasDraft ? sheet.parsedDraft : sheet.initialOffset

    objectName: "startTimestampSheet"
    //% "Start Timestamp"
    title: qsTrId("transcript.startTimestamp.title")
    width: Math.max(360, implicitWidth)
    height: Math.max(280, implicitHeight)

    // Each opening starts from the stored offset with the preview hidden.
    onAboutToShow: {
        draftField.text = ReadingFormat.draftText(sheet.initialOffset)
        previewSwitch.checked = false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Label {
            //% "Offset"
            text: qsTrId("transcript.startTimestamp.composer.section")
            font.bold: true
        }
        RowLayout {
            spacing: 8
            Label {
                //% "Seconds"
                text: qsTrId("transcript.startTimestamp.composer.label")
            }
            TextField {
                id: draftField
                objectName: "offsetField"
                Layout.minimumWidth: 120
                Layout.fillWidth: true
                //% "0"
                placeholderText: qsTrId("transcript.startTimestamp.composer.placeholder")
                selectByMouse: true
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SystemColorToken.secondary
            //% "Seconds added to every segment time where the transcript shows it, up to a day either way."
            text: qsTrId("transcript.startTimestamp.composer.help")
        }
        StudioSwitch {
            id: previewSwitch
            objectName: "previewSwitch"
            //% "Preview"
            text: qsTrId("transcript.startTimestamp.preview.toggle")
        }
        ColumnLayout {
            objectName: "previewSection"
            visible: previewSwitch.checked && sheet.previewSegments.length > 0
            spacing: 4
            Label {
                //% "First segments"
                text: qsTrId("transcript.startTimestamp.preview.section")
                font.bold: true
            }
            Repeater {
                model: sheet.previewSegments.slice(0, 3)
                delegate: RowLayout {
                    id: previewRow
                    required property real modelData
                    objectName: "previewRow"
                    Label {
                        objectName: "previewRaw"
                        font.family: StudioFont.mono(13).family
                        color: SystemColorToken.secondary
                        text: ReadingFormat.time(previewRow.modelData)
                    }
                    StudioSymbol {
                        name: "arrow.right"
                        color: SystemColorToken.secondary
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "previewShifted"
                        font.family: StudioFont.mono(13).family
                        text: ReadingFormat.time(previewRow.modelData + sheet.candidateOffset)
                    }
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "cancelButton"
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: sheet.close()
        }
        Button {
            objectName: "resetButton"
            //% "Reset"
            text: qsTrId("transcript.startTimestamp.reset")
            enabled: sheet.initialOffset !== 0 || (sheet.hasDraft && sheet.parsedDraft !== 0)
            onClicked: {
                sheet.applied(0)
                sheet.close()
            }
        }
        Button {
            objectName: "applyButton"
            //% "Apply"
            text: qsTrId("transcript.startTimestamp.apply")
            enabled: sheet.hasDraft
            highlighted: true
            onClicked: {
                if (!sheet.hasDraft)
                    return
                sheet.applied(sheet.parsedDraft)
                sheet.close()
            }
        }
        Item {
            Layout.preferredWidth: 4
        }
    }
}
