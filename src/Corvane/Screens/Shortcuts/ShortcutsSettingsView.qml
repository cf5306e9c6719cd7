pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The shortcuts pane: the scripts the app ships for the command line and the
// session bus (title, what it does, a button that opens it with the
// desktop's default application), then one row per global chord the app
// listens for (title, what it does, the chord and a button that records a
// new one). A recorded chord is in force at once; a refused key or a chord
// that could not be saved is explained under the rows.
StudioSettingsPane {
    id: pane

    required property ShortcutsSettingsViewModel viewModel

    StudioSettingsSection {
        objectName: "appShortcutsSection"
        //% "App Shortcuts"
        title: qsTrId("settings.shortcuts.appShortcuts.section")

        StudioText {
            objectName: "appShortcutsEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: pane.viewModel.appShortcuts.count === 0
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "No scripts are installed with this copy of Corvane."
            text: qsTrId("settings.shortcuts.appShortcuts.empty")
        }
        Repeater {
            objectName: "appShortcutRows"
            model: pane.viewModel.appShortcuts

            delegate: RowLayout {
                id: script
                required property string shortcutId
                required property string title
                required property string summary

                objectName: "appShortcutRow-" + script.shortcutId
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13)
                        text: script.title
                    }
                    StudioText {
                        Layout.fillWidth: true
                        visible: script.summary.length > 0
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        text: script.summary
                    }
                }
                CorvaneButton {
                    objectName: "appShortcutOpen-" + script.shortcutId
                    variant: CorvaneButton.Secondary
                    //% "Open"
                    text: qsTrId("settings.shortcuts.appShortcuts.button.add")
                    Accessible.name: text + " " + script.title
                    onClicked: pane.viewModel.openAppShortcut(script.shortcutId)
                }
            }
        }
    }
    StudioText {
        objectName: "appShortcutsFooter"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        //% "Scripts that drive the running Corvane from a terminal or another program over the session bus. Open one to read it, run it or copy it where you keep your own."
        text: qsTrId("settings.shortcuts.appShortcuts.footer")
    }

    StudioText {
        objectName: "shortcutsError"
        Layout.fillWidth: true
        visible: pane.viewModel.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
        text: pane.viewModel.errorMessage
    }

    StudioSettingsSection {
        //% "Global Shortcuts"
        title: qsTrId("settings.shortcuts.global.section")

        Repeater {
            objectName: "shortcutRows"
            model: pane.viewModel.shortcuts

            delegate: ColumnLayout {
                id: row
                required property string shortcutId
                required property string title
                required property string description
                required property string chord
                required property bool listening

                objectName: "shortcutRow-" + row.shortcutId
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    ColumnLayout {
                        // Takes the width the field leaves: two filling
                        // items shared the row by their wrapped texts' widths,
                        // which never settled near the wrapping point.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0
                        spacing: 4
                        StudioText {
                            Layout.fillWidth: true
                            font: StudioFont.sans(13)
                            text: row.title
                        }
                        StudioText {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font: StudioFont.sans(11)
                            color: SystemColorToken.secondary
                            text: row.description
                        }
                    }
                    KeystrokeCaptureField {
                        objectName: "shortcutField-" + row.shortcutId
                        Layout.fillWidth: false
                        Layout.preferredWidth: 320
                        chord: row.chord
                        onChordCaptured: storageString => pane.viewModel.record(row.shortcutId, storageString)
                        onChordRefused: pane.viewModel.refuse(row.shortcutId)
                        onIsRecordingChanged: if (isRecording) pane.viewModel.beginRecording(row.shortcutId)
                    }
                }
                StudioText {
                    objectName: "shortcutRefused-" + row.shortcutId
                    Layout.fillWidth: true
                    visible: pane.viewModel.refusedShortcut === row.shortcutId
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(12)
                    color: SystemColorToken.orange
                    //% "Use a shortcut with Ctrl, Alt or Super, so it does not take keys away from typing."
                    text: qsTrId("settings.shortcuts.global.refused")
                }
                StudioText {
                    objectName: "shortcutOff-" + row.shortcutId
                    Layout.fillWidth: true
                    visible: !row.listening
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(12)
                    color: SystemColorToken.secondary
                    //% "Switched off in the Dictation settings: this shortcut does nothing until it is switched on."
                    text: qsTrId("settings.shortcuts.global.off")
                }
            }
        }
    }
    StudioText {
        objectName: "shortcutsFooter"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        //% "Click a shortcut to record a new key combination. Global shortcuts work even when Corvane is in the background."
        text: qsTrId("settings.shortcuts.global.footer")
    }
}
