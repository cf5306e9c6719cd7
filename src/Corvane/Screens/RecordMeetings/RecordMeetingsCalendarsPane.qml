pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The per-calendar auto-record rules, pushed over the meeting-recording pane:
// until the calendar folder can be read a callout says so and offers to look
// again; then one row per calendar (its colour, title and account) with the
// rule switch and, below, the always-record switch. Rules that cannot be read
// lock every switch and the error shows above the rows. The folder the
// calendars are read from is shown at the top with a button to choose it.
StudioSettingsPane {
    id: pane
    //% "Calendars"
    title: qsTrId("settings.recordMeetings.calendars.title")

    property RecordMeetingsCalendarsViewModel viewModel: null
    signal back

    readonly property bool granted: pane.viewModel !== null && pane.viewModel.permissionGranted
    readonly property bool unlocked: pane.granted && pane.viewModel.rulesReadable

    FolderDialog {
        id: folderDialog
        objectName: "calendarFolderDialog"
        //% "Choose the Calendar Folder"
        title: qsTrId("settings.recordMeetings.calendars.folder.dialogTitle")
        onAccepted: pane.viewModel.chooseCalendarFolder(folderDialog.selectedFolder)
    }

    CorvaneButton {
        objectName: "calendarsBack"
        variant: CorvaneButton.Secondary
        systemImage: "chevron.left"
        //% "Meeting Recording"
        text: qsTrId("settings.recordMeetings.apps.back")
        onClicked: pane.back()
    }

    StudioSettingsSection {
        objectName: "calendarFolderGroup"
        visible: pane.viewModel !== null && pane.viewModel.canChooseFolder
        //% "Calendar Folder"
        title: qsTrId("settings.recordMeetings.calendars.folder.section")

        RowLayout {
            objectName: "calendarFolderRow"
            Layout.fillWidth: true
            spacing: 8
            StudioSymbol {
                name: "folder"
                size: 14
                color: pane.granted ? StudioPalette.accent : SystemColorToken.orange
            }
            StudioText {
                objectName: "calendarFolderPath"
                Layout.fillWidth: true
                font: StudioFont.sans(12)
                color: SystemColorToken.secondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
                text: pane.viewModel !== null && pane.viewModel.calendarFolder.length > 0
                    ? pane.viewModel.calendarFolder
                    //% "No folder chosen"
                    : qsTrId("settings.recordMeetings.calendars.folder.none")
            }
            CorvaneButton {
                objectName: "chooseCalendarFolder"
                variant: CorvaneButton.Secondary
                //% "Choose…"
                text: qsTrId("settings.recordMeetings.calendars.folder.choose")
                onClicked: folderDialog.open()
            }
        }
    }

    StudioSettingsSection {
        objectName: "calendarAccessCallout"
        visible: pane.viewModel !== null && !pane.granted

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 8

            RowLayout {
                spacing: 6
                StudioSymbol {
                    name: "exclamationmark.triangle.fill"
                    color: SystemColorToken.orange
                }
                StudioText {
                    font: StudioFont.sans(13)
                    color: SystemColorToken.orange
                    //% "No calendar folder can be read"
                    text: qsTrId("permissions.calendar.required")
                }
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Corvane reads your calendars from a folder of .ics files that a sync tool keeps up to date. Once that folder can be read, your calendars are listed here."
                text: qsTrId("permissions.calendar.body")
            }
            CorvaneButton {
                objectName: "checkCalendarAccess"
                variant: CorvaneButton.Secondary
                //% "Check Again"
                text: qsTrId("permissions.calendar.checkAgain")
                onClicked: pane.viewModel.requestPermission()
            }
        }
    }

    StudioText {
        objectName: "calendarsError"
        Layout.fillWidth: true
        visible: pane.viewModel !== null && pane.viewModel.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
        text: pane.viewModel ? pane.viewModel.errorMessage : ""
    }

    StudioSettingsSection {
        visible: pane.granted
        //% "Calendars"
        title: qsTrId("settings.recordMeetings.calendars.section")

        StudioText {
            objectName: "calendarsEmpty"
            Layout.fillWidth: true
            visible: pane.viewModel !== null && pane.viewModel.rows.count === 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(12)
            color: SystemColorToken.secondary
            //% "The calendar folder holds no calendars."
            text: qsTrId("settings.recordMeetings.calendars.empty")
        }

        Repeater {
            objectName: "calendarRows"
            model: pane.viewModel ? pane.viewModel.rows : null

            delegate: ColumnLayout {
                id: row
                required property string calendarID
                required property string title
                required property string sourceTitle
                required property string colorHex
                required property bool ruleEnabled
                required property bool alwaysRecord

                objectName: "calendarRow-" + row.calendarID
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Rectangle {
                        objectName: "calendarColor"
                        implicitWidth: 10
                        implicitHeight: 10
                        radius: 5
                        color: row.colorHex.length > 0 ? row.colorHex : SystemColorToken.secondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            objectName: "calendarTitle"
                            Layout.fillWidth: true
                            font: StudioFont.sans(13)
                            text: row.title
                        }
                        StudioText {
                            Layout.fillWidth: true
                            visible: row.sourceTitle.length > 0
                            font: StudioFont.sans(11)
                            color: SystemColorToken.secondary
                            text: row.sourceTitle
                        }
                    }
                    StudioSwitch {
                        objectName: "calendarRuleSwitch"
                        enabled: pane.unlocked
                        checked: row.ruleEnabled
                        //% "Record this calendar's meetings"
                        Accessible.name: qsTrId("settings.recordMeetings.calendars.row.enabled")
                        onToggled: {
                            pane.viewModel.setEnabled(row.calendarID, checked);
                            checked = Qt.binding(() => row.ruleEnabled);
                        }
                    }
                }
                StudioSwitch {
                    objectName: "calendarAlwaysRecordSwitch"
                    Layout.leftMargin: 18
                    enabled: pane.unlocked && row.ruleEnabled
                    checked: row.alwaysRecord
                    font.pixelSize: 11
                    //% "Always record without asking"
                    text: qsTrId("settings.recordMeetings.apps.row.alwaysRecord")
                    onToggled: {
                        pane.viewModel.setAlwaysRecord(row.calendarID, checked);
                        checked = Qt.binding(() => row.alwaysRecord);
                    }
                }
            }
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(12)
            color: StudioPalette.textDim
            //% "Until a calendar is switched on here, Corvane watches every calendar. After that it watches only the calendars switched on, offers to record their meetings, or records them at once when always-record is on."
            text: qsTrId("settings.recordMeetings.calendars.footer")
        }
    }
}
