pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The per-application auto-record rules, pushed over the meeting-recording
// pane: while screen recording is not allowed a callout asks for it and the
// rows are dimmed and locked; each row shows the application's icon (or a
// placeholder), its name and id, the rule switch and, below, the
// always-record switch. Rules that cannot be read lock every switch and
// the error shows above the rows.
StudioSettingsPane {
    id: pane
    //% "Meeting Apps"
    title: qsTrId("settings.recordMeetings.apps.title")

    property RecordMeetingsAppsViewModel viewModel: null
    signal back

    readonly property bool granted: pane.viewModel !== null && pane.viewModel.permissionGranted
    readonly property bool unlocked: pane.granted && pane.viewModel.rulesReadable

    CorvaneButton {
        objectName: "appsBack"
        variant: CorvaneButton.Secondary
        systemImage: "chevron.left"
        //% "Meeting Recording"
        text: qsTrId("settings.recordMeetings.apps.back")
        onClicked: pane.back()
    }

    StudioSettingsSection {
        objectName: "screenRecordingCallout"
        visible: !pane.granted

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
                    //% "Screen recording is required"
                    text: qsTrId("settings.recordMeetings.apps.screenRecordingRequired")
                }
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Corvane reads the call windows of your meeting apps to know when a call starts. Allow screen recording to change these rules."
                text: qsTrId("settings.recordMeetings.apps.screenRecordingBody")
            }
            CorvaneButton {
                objectName: "grantScreenRecording"
                variant: CorvaneButton.Secondary
                //% "Allow Screen Recording…"
                text: qsTrId("settings.recordMeetings.apps.grantScreenRecording")
                onClicked: screenRecordingGate.open()
            }
        }
    }

    StudioText {
        objectName: "appsError"
        Layout.fillWidth: true
        visible: pane.viewModel !== null && pane.viewModel.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
        text: pane.viewModel ? pane.viewModel.errorMessage : ""
    }

    StudioSettingsSection {
        //% "Applications"
        title: qsTrId("settings.recordMeetings.apps.section")

        Repeater {
            objectName: "appRows"
            model: pane.viewModel ? pane.viewModel.rows : null

            delegate: ColumnLayout {
                id: row
                required property string bundleID
                required property string displayName
                required property string subtitle
                required property string icon
                required property bool ruleEnabled
                required property bool alwaysRecord

                objectName: "appRow-" + row.bundleID
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 4
                opacity: pane.granted ? 1 : 0.5

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Item {
                        implicitWidth: 24
                        implicitHeight: 24
                        Image {
                            id: appIcon
                            objectName: "appIcon"
                            anchors.fill: parent
                            // An icon name no installed theme has draws
                            // the placeholder, not an empty square.
                            visible: row.icon.length > 0 && status !== Image.Error
                            source: row.icon.length > 0 ? "image://corvane.appicon/48/" + row.icon : ""
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                        StudioSymbol {
                            objectName: "appPlaceholder"
                            anchors.centerIn: parent
                            visible: !appIcon.visible
                            name: "questionmark.app.dashed"
                            size: 16
                            color: SystemColorToken.secondary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            objectName: "appName"
                            Layout.fillWidth: true
                            font: StudioFont.sans(13)
                            text: row.displayName
                        }
                        StudioText {
                            objectName: "appSubtitle"
                            Layout.fillWidth: true
                            font: StudioFont.sans(11)
                            color: SystemColorToken.secondary
                            text: row.subtitle
                        }
                    }
                    StudioSwitch {
                        objectName: "ruleSwitch"
                        enabled: pane.unlocked
                        checked: row.ruleEnabled
                        //% "Record this app's calls"
                        Accessible.name: qsTrId("settings.recordMeetings.apps.row.enabled")
                        onToggled: {
                            pane.viewModel.setEnabled(row.bundleID, checked);
                            checked = Qt.binding(() => row.ruleEnabled);
                        }
                    }
                }
                StudioSwitch {
                    objectName: "alwaysRecordSwitch"
                    Layout.leftMargin: 40
                    enabled: pane.unlocked && row.ruleEnabled
                    checked: row.alwaysRecord
                    font.pixelSize: 11
                    //% "Always record without asking"
                    text: qsTrId("settings.recordMeetings.apps.row.alwaysRecord")
                    onToggled: {
                        pane.viewModel.setAlwaysRecord(row.bundleID, checked);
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
            //% "When a call starts in an app that is switched on, Corvane offers to record it, or records it at once when always-record is on."
            text: qsTrId("settings.recordMeetings.apps.footer")
        }
    }

    // What recording system audio needs; the permission is read again when
    // the sheet closes, however it closes.
    PermissionGateSheet {
        id: screenRecordingGate
        viewModel: pane.viewModel ? pane.viewModel.screenRecordingGate : null
        onClosed: if (pane.viewModel)
                      pane.viewModel.refreshPermissionStatus()
    }
}
