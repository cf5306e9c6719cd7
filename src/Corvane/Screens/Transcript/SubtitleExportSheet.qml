pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The subtitle export sheet: the format (SRT or VTT), the source language
// (always written) and the target languages to translate into, the folder
// the files go to, the run's progress and its error. Open while the export
// menu holds a sheet state; Cancel and a successful export drop it, a failed
// export keeps the sheet open with the reason so it can be tried again.
StudioSheet {
    id: sheet

    property TranscriptExportViewModel exports: null
    readonly property SubtitleExportViewModel vm: sheet.exports ? sheet.exports.subtitleExport : null
    readonly property bool exporting: sheet.vm !== null && sheet.vm.isExporting

    objectName: "subtitleExportSheet"
    width: Math.min(580, Math.max(520, parent ? parent.width - 40 : 580))
    height: Math.min(Math.max(500, implicitHeight), parent ? parent.height - 40 : 500)
    padding: 0
    closePolicy: sheet.exporting ? Popup.NoAutoClose : Popup.CloseOnEscape
    visible: sheet.vm !== null
    onClosed: sheet.exports?.closeSubtitleExport()

    // A run that ends without an error closes the sheet.
    onExportingChanged: {
        if (!sheet.exporting && sheet.vm !== null && sheet.vm.lastError === ""
                && sheet.vm.lastWrittenFiles.length > 0)
            sheet.close()
    }

    FolderDialog {
        id: folderDialog
        objectName: "subtitleFolderDialog"
        //% "Choose…"
        acceptLabel: qsTrId("translation.export.subtitles.destination.choose")
        onAccepted: sheet.vm?.chooseDestination(folderDialog.selectedFolder)
    }

    header: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 6
            StudioSymbol {
                name: "captions.bubble"
                color: SystemColorToken.primary
                size: 15
                Accessible.ignored: true
            }
            StudioText {
                objectName: "subtitleSheetTitle"
                Layout.fillWidth: true
                font: StudioFont.sans(15, Font.DemiBold)
                color: SystemColorToken.primary
                //% "Export Subtitles"
                text: qsTrId("translation.export.subtitles.title")
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
    }

    component SectionCaption: StudioText {
        font: StudioFont.sans(11, Font.DemiBold)
        color: SystemColorToken.secondary
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 20

            Item {
                Layout.preferredHeight: 0
            }

            ColumnLayout {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                SectionCaption {
                    //% "Format"
                    text: qsTrId("translation.export.subtitles.format.label").toUpperCase()
                }
                RowLayout {
                    spacing: 16
                    StudioRadioButton {
                        objectName: "formatSrt"
                        //% "SubRip (.srt)"
                        text: qsTrId("translation.export.subtitles.format.srt")
                        checked: sheet.vm !== null && sheet.vm.format === "srt"
                        onToggled: if (checked && sheet.vm) sheet.vm.format = "srt"
                    }
                    StudioRadioButton {
                        objectName: "formatVtt"
                        //% "WebVTT (.vtt)"
                        text: qsTrId("translation.export.subtitles.format.vtt")
                        checked: sheet.vm !== null && sheet.vm.format === "vtt"
                        onToggled: if (checked && sheet.vm) sheet.vm.format = "vtt"
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 4
                SectionCaption {
                    Layout.bottomMargin: 4
                    //% "Languages"
                    text: qsTrId("translation.export.subtitles.languages.label").toUpperCase()
                }
                RowLayout {
                    Layout.fillWidth: true
                    StudioCheckBox {
                        objectName: "sourceLanguage"
                        checked: true
                        enabled: false
                        text: sheet.vm ? sheet.vm.sourceLanguageDisplayName : ""
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    StudioText {
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        //% "Source, always exported"
                        text: qsTrId("translation.export.subtitles.source.suffix")
                    }
                }
                StudioText {
                    objectName: "noTranslationProvider"
                    Layout.fillWidth: true
                    visible: sheet.vm !== null && !sheet.vm.hasTranslationProvider
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(12)
                    color: SystemColorToken.secondary
                    //% "No translation provider is set up. Add a DeepL key in Settings, or install a speech model to translate into English."
                    text: qsTrId("translation.export.subtitles.noProvider")
                }
                // The targets wrap in rows: one per line would not fit the
                // sheet with a provider's full list.
                Flow {
                    objectName: "targetLanguages"
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: sheet.vm ? sheet.vm.targets : null
                        delegate: StudioCheckBox {
                            required property string code
                            required property string label
                            required property bool selected
                            objectName: "target_" + code
                            text: label
                            checked: selected
                            onToggled: sheet.vm?.toggleTarget(code)
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                SectionCaption {
                    //% "Destination"
                    text: qsTrId("translation.export.subtitles.destination.label").toUpperCase()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    StudioText {
                        objectName: "destinationText"
                        Layout.fillWidth: true
                        readonly property bool unset: sheet.vm === null || sheet.vm.destination === ""
                        elide: Text.ElideLeft
                        maximumLineCount: 1
                        font: unset ? StudioFont.sans(13) : StudioFont.mono(13)
                        color: unset ? SystemColorToken.secondary : SystemColorToken.primary
                        //% "No folder chosen"
                        text: unset ? qsTrId("translation.export.subtitles.destination.unset") : sheet.vm.destination
                    }
                    CorvaneButton {
                        objectName: "chooseFolderButton"
                        variant: CorvaneButton.Secondary
                        text: qsTrId("translation.export.subtitles.destination.choose")
                        enabled: !sheet.exporting
                        onClicked: {
                            folderDialog.currentFolder = sheet.vm.documentsFolder
                            folderDialog.open()
                        }
                    }
                }
            }

            RowLayout {
                objectName: "statusRow"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                visible: sheet.vm !== null && sheet.vm.statusText !== ""
                BusyIndicator {
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    visible: sheet.exporting
                    running: sheet.exporting
                }
                StudioSymbol {
                    visible: !sheet.exporting
                    name: "checkmark.circle"
                    color: SystemColorToken.accent
                }
                StudioText {
                    objectName: "statusText"
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    text: sheet.vm ? sheet.vm.statusText : ""
                }
            }

            RowLayout {
                objectName: "errorRow"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                visible: sheet.vm !== null && sheet.vm.lastError !== ""
                StudioSymbol {
                    name: "exclamationmark.triangle"
                    color: SystemColorToken.red
                }
                StudioText {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(11)
                    color: SystemColorToken.red
                    text: sheet.vm ? sheet.vm.lastError : ""
                }
            }

            Item {
                Layout.preferredHeight: 0
            }
        }
    }

    footer: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "subtitleCancelButton"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                enabled: !sheet.exporting
                onClicked: sheet.close()
            }
            CorvaneButton {
                objectName: "subtitleExportButton"
                //% "Export"
                text: qsTrId("translation.export.subtitles.export")
                enabled: sheet.vm !== null && sheet.vm.canExport
                onClicked: sheet.vm.startExport()
            }
        }
    }
}
