pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The meeting-recording pane: the screen-recording permission row (with the
// one action that moves it forward) and the auto-stop delay after a
// meeting's scheduled end, five choices side by side. The restart row asks
// before it quits and reopens the application.
Item {
    id: pane

    required property RecordMeetingsViewModel viewModel
    property string title

    readonly property int status: pane.viewModel.status

    StudioSettingsPane {
        anchors.fill: parent
        visible: pane.viewModel.apps === null && pane.viewModel.calendars === null
        title: pane.title

        StudioSettingsSection {
            //% "Screen Recording"
            title: qsTrId("settings.recordMeetings.permission.section")
            //% "Recording a meeting captures the audio your meeting apps play, and reading their window titles tells which call is running. Both need screen recording."
            footer: qsTrId("settings.recordMeetings.permission.footer")

            // Not determined or denied: the status and its button side by side.
            RowLayout {
                id: permissionRow
                objectName: "permissionRow"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12
                visible: pane.status === RecordMeetingsViewModel.NotDetermined
                         || pane.status === RecordMeetingsViewModel.Denied

                readonly property bool denied: pane.status === RecordMeetingsViewModel.Denied

                StudioSymbol {
                    objectName: "permissionIcon"
                    name: permissionRow.denied ? "exclamationmark.triangle.fill" : "video.slash"
                    color: permissionRow.denied ? SystemColorToken.orange : StudioPalette.text
                }
                StudioText {
                    objectName: "permissionLabel"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(13)
                    color: permissionRow.denied ? SystemColorToken.orange : StudioPalette.text
                    text: permissionRow.denied
                        //% "Corvane may not record the screen, so meeting audio from other apps cannot be captured."
                        ? qsTrId("settings.recordMeetings.permission.denied")
                        //% "Screen recording has not been requested yet."
                        : qsTrId("settings.recordMeetings.permission.notDetermined")
                }
                CorvaneButton {
                    objectName: "permissionAction"
                    variant: CorvaneButton.Secondary
                    text: permissionRow.denied
                        //% "Open System Settings"
                        ? qsTrId("settings.recordMeetings.permission.openSettings")
                        //% "Request Access"
                        : qsTrId("settings.recordMeetings.permission.request")
                    onClicked: permissionRow.denied ? pane.viewModel.openSystemSettings() : pane.viewModel.requestPermission()
                }
            }

            RowLayout {
                objectName: "grantedRow"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12
                visible: pane.status === RecordMeetingsViewModel.Granted

                StudioSymbol {
                    name: "checkmark.circle.fill"
                    color: StudioPalette.green
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        objectName: "grantedLabel"
                        Layout.fillWidth: true
                        font: StudioFont.sans(13)
                        //% "Screen recording is allowed."
                        text: qsTrId("settings.recordMeetings.permission.granted")
                    }
                    StudioText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        //% "Corvane can capture the audio of your meeting apps."
                        text: qsTrId("settings.recordMeetings.permission.granted.subtitle")
                    }
                }
            }

            RowLayout {
                objectName: "restartRow"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12
                visible: pane.status === RecordMeetingsViewModel.RestartRequired

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13, Font.DemiBold)
                        //% "Restart Corvane to finish"
                        text: qsTrId("settings.recordMeetings.permission.restartRequired.title")
                    }
                    StudioText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(13)
                        color: SystemColorToken.secondary
                        //% "Screen recording was allowed. Corvane can use it once it has been opened again."
                        text: qsTrId("settings.recordMeetings.permission.restartRequired.body")
                    }
                }
                CorvaneButton {
                    objectName: "restartAction"
                    systemImage: "arrow.clockwise"
                    //% "Restart Now"
                    text: qsTrId("settings.recordMeetings.permission.restartNow")
                    onClicked: quitAndReopen.open()
                }
            }
        }

        StudioSettingsSection {
            objectName: "autoRecordSection"
            visible: pane.viewModel.offersAppRules || pane.viewModel.offersCalendarRules
            //% "Automatic Recording"
            title: qsTrId("settings.recordMeetings.autoRecord.section")
            //% "Choose which calendars' meetings and which meeting apps Corvane offers to record, and which it records without asking."
            footer: qsTrId("settings.recordMeetings.autoRecord.footer")

            CorvaneButton {
                objectName: "calendarsLink"
                Layout.fillWidth: true
                visible: pane.viewModel.offersCalendarRules
                variant: CorvaneButton.Secondary
                systemImage: "calendar"
                //% "Calendars…"
                text: qsTrId("settings.recordMeetings.calendars.link")
                onClicked: pane.viewModel.openCalendarRules()
            }
            CorvaneButton {
                objectName: "appsLink"
                Layout.fillWidth: true
                visible: pane.viewModel.offersAppRules
                variant: CorvaneButton.Secondary
                systemImage: "app.dashed"
                //% "Meeting Apps…"
                text: qsTrId("settings.recordMeetings.apps.link")
                onClicked: pane.viewModel.openAppRules()
            }
        }

        StudioSettingsSection {
            //% "Auto-Stop"
            title: qsTrId("settings.recordMeetings.autoStop.section")
            //% "A meeting from your calendar keeps recording this long after its scheduled end. A recording already running keeps the stop it was given."
            footer: qsTrId("settings.recordMeetings.autoStop.footer")

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    //% "Stop recording after the meeting ends"
                    text: qsTrId("settings.recordMeetings.autoStop.label")
                }
                Row {
                    objectName: "autoStopPicker"
                    spacing: 4
                    Accessible.role: Accessible.PageTabList
                    Accessible.name: qsTrId("settings.recordMeetings.autoStop.label")

                    Repeater {
                        model: [
                            //% "Immediately"
                            { seconds: 0, title: qsTrId("settings.recordMeetings.autoStop.option.immediately") },
                            //% "5 s"
                            { seconds: 5, title: qsTrId("settings.recordMeetings.autoStop.option.fiveSeconds") },
                            //% "10 s"
                            { seconds: 10, title: qsTrId("settings.recordMeetings.autoStop.option.tenSeconds") },
                            //% "20 s"
                            { seconds: 20, title: qsTrId("settings.recordMeetings.autoStop.option.twentySeconds") },
                            //% "30 s"
                            { seconds: 30, title: qsTrId("settings.recordMeetings.autoStop.option.thirtySeconds") }
                        ]
                        delegate: CorvaneButton {
                            required property var modelData
                            objectName: "autoStop" + modelData.seconds
                            readonly property bool selected: pane.viewModel.autoStopDelay === modelData.seconds
                            variant: selected ? CorvaneButton.Primary : CorvaneButton.Secondary
                            checkable: true
                            checked: selected
                            text: modelData.title
                            Accessible.role: Accessible.PageTab
                            onClicked: pane.viewModel.chooseAutoStopDelay(modelData.seconds)
                        }
                    }
                }
            }
        }
    }

    RecordMeetingsCalendarsPane {
        objectName: "calendarsPane"
        anchors.fill: parent
        visible: pane.viewModel.calendars !== null
        viewModel: pane.viewModel.calendars
        onBack: pane.viewModel.closeCalendarRules()
    }

    RecordMeetingsAppsPane {
        objectName: "appsPane"
        anchors.fill: parent
        visible: pane.viewModel.apps !== null
        viewModel: pane.viewModel.apps
        onBack: pane.viewModel.closeAppRules()
    }

    StudioAlert {
        id: quitAndReopen
        objectName: "quitAndReopenAlert"
        width: Math.min(420, pane.width - 40)
        //% "Quit and Reopen Corvane?"
        title: qsTrId("permissions.screenRecording.quitAndReopen.title")
        //% "Corvane closes and opens again so that screen recording takes effect. A recording in progress is stopped."
        message: qsTrId("permissions.screenRecording.quitAndReopen.body")

        CorvaneButton {
            objectName: "quitAndReopenLater"
            variant: CorvaneButton.Secondary
            //% "Later"
            text: qsTrId("permissions.screenRecording.quitAndReopen.actionLater")
            onClicked: quitAndReopen.close()
        }
        CorvaneButton {
            objectName: "quitAndReopenQuit"
            //% "Quit and Reopen"
            text: qsTrId("permissions.screenRecording.quitAndReopen.actionQuit")
            onClicked: {
                quitAndReopen.close();
                pane.viewModel.restartNow();
            }
        }
    }
}
