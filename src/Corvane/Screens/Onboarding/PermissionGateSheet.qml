pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The sheet in front of dictation or meeting capture until this desktop
// offers what the feature needs: where each requirement stands, how to fix a
// missing one, "Allow…" for what was never asked for, "Open Help" (asks
// first) and "Check Again" once asked; Done once all is
// there. A status that needs a restart offers Quit and Reopen, or Later.
// Each opening reads the statuses afresh.
StudioSheet {
    id: sheet

    property PermissionGateViewModel viewModel: null

    readonly property bool dictation: sheet.viewModel !== null
        && sheet.viewModel.gate === PermissionGateViewModel.InputMonitoring
    readonly property int status: sheet.viewModel ? sheet.viewModel.status : PermissionGateViewModel.NotGranted
    readonly property bool granted: sheet.status === PermissionGateViewModel.Granted
    readonly property bool restart: sheet.status === PermissionGateViewModel.RestartRequired

    objectName: "permissionGateSheet"
    width: 460
    onOpened: if (sheet.viewModel)
                  sheet.viewModel.check()

    function requirementTitle(kind) {
        //% "Keyboard (X11 RECORD and XTEST)"
        if (kind === "inputMonitoring") return qsTrId("permissions.inputMonitoring.requirement.keyboard")
        //% "Accessibility bus (AT-SPI)"
        if (kind === "accessibility") return qsTrId("permissions.inputMonitoring.requirement.accessibility")
        //% "Monitor of the output device"
        return qsTrId("permissions.screenRecording.requirement.monitor")
    }
    function requirementFix(kind) {
        //% "Log in to an X11 session (or run the app under XWayland); the dictation key is heard through the X server."
        if (kind === "inputMonitoring") return qsTrId("permissions.inputMonitoring.fix.keyboard")
        //% "Install and start at-spi2-core, or turn on assistive technologies in your desktop's accessibility settings."
        if (kind === "accessibility") return qsTrId("permissions.inputMonitoring.fix.accessibility")
        //% "Start PipeWire (with its PulseAudio service) or PulseAudio, and choose an output device in the sound settings."
        return qsTrId("permissions.screenRecording.fix.monitor")
    }

    ColumnLayout {
        width: parent.width
        spacing: 20

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            spacing: 8
            StudioSymbol {
                objectName: "gateSymbol"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                name: sheet.dictation ? "keyboard" : "rectangle.dashed.badge.record"
                size: 48
                color: StudioPalette.accent
            }
            StudioText {
                objectName: "gateTitle"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                font: StudioFont.sans(20, Font.DemiBold)
                text: sheet.dictation
                      //% "Dictation needs keyboard access"
                      ? qsTrId("permissions.inputMonitoring.title")
                      : sheet.restart
                        //% "Restart Corvane to record system audio"
                        ? qsTrId("permissions.screenRecording.quitAndReopen.title")
                        //% "Meeting capture needs system audio"
                        : qsTrId("permissions.screenRecording.title")
            }
        }
        StudioText {
            objectName: "gateBody"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: StudioPalette.textDim
            text: sheet.dictation
                  //% "Corvane listens for your dictation key in every app and types the text where you work. This desktop has to offer both of these:"
                  ? qsTrId("permissions.inputMonitoring.body")
                  : sheet.restart
                    //% "System audio becomes available to Corvane after it starts again."
                    ? qsTrId("permissions.screenRecording.quitAndReopen.body")
                    //% "To record the other side of a call, Corvane records what your speakers play through the audio server's monitor of the output device."
                    : qsTrId("permissions.screenRecording.body")
        }

        // Where each requirement stands, and how to fix a missing one.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            visible: !sheet.restart
            Repeater {
                model: sheet.viewModel ? sheet.viewModel.requirements : []
                delegate: RowLayout {
                    id: requirement
                    required property var modelData
                    readonly property bool ok: requirement.modelData.granted
                    // Never asked for: nothing is known of it yet, so nothing is missing.
                    readonly property bool unasked: !requirement.ok && !requirement.modelData.asked
                    objectName: "requirement_" + requirement.modelData.kind
                    Layout.fillWidth: true
                    spacing: 10
                    StudioSymbol {
                        Layout.alignment: Qt.AlignTop // qmllint disable
                        name: requirement.ok ? "checkmark.circle.fill"
                                             : requirement.unasked ? "questionmark.circle" : "exclamationmark.triangle"
                        size: 16
                        color: requirement.ok ? StudioPalette.green
                                              : requirement.unasked ? StudioPalette.textDim : SystemColorToken.orange
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            Layout.fillWidth: true
                            font: StudioFont.sans(13, Font.Medium)
                            text: sheet.requirementTitle(requirement.modelData.kind)
                        }
                        StudioText {
                            objectName: "requirementFix"
                            Layout.fillWidth: true
                            visible: !requirement.ok
                            wrapMode: Text.WordWrap
                            font: StudioFont.sans(12)
                            color: StudioPalette.textDim
                            text: requirement.unasked
                                  //% "Not allowed yet. Corvane checks it and records system audio only once you allow it."
                                  ? qsTrId("permissions.requirement.unasked")
                                  : sheet.requirementFix(requirement.modelData.kind)
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            spacing: 8

            RowLayout {
                objectName: "gateGranted"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: sheet.granted
                spacing: 6
                StudioSymbol {
                    name: "checkmark.circle.fill"
                    color: StudioPalette.green
                }
                StudioText {
                    color: StudioPalette.green
                    text: sheet.dictation
                          //% "Keyboard access is ready."
                          ? qsTrId("permissions.inputMonitoring.granted")
                          //% "System audio can be recorded."
                          : qsTrId("permissions.screenRecording.granted")
                }
            }
            CorvaneButton {
                objectName: "gateDone"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: sheet.granted
                //% "Done"
                text: qsTrId("common.done")
                onClicked: sheet.close()
            }
            CorvaneButton {
                objectName: "gateQuitAndReopen"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: sheet.restart
                systemImage: "arrow.clockwise.circle"
                //% "Quit and Reopen"
                text: qsTrId("permissions.screenRecording.quitAndReopen.actionQuit")
                onClicked: sheet.viewModel.quitAndReopen()
            }
            CorvaneButton {
                objectName: "gateLater"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: sheet.restart
                variant: CorvaneButton.Secondary
                //% "Later"
                text: qsTrId("permissions.screenRecording.quitAndReopen.actionLater")
                onClicked: sheet.close()
            }
            CorvaneButton {
                objectName: "gateOpenSettings"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: !sheet.granted && !sheet.restart
                systemImage: "gear"
                // Named by what it does: it asks for what was never asked
                // for, and opens the help only for what is still missing.
                text: sheet.dictation
                      //% "Enable and Open Help"
                      ? qsTrId("permissions.inputMonitoring.openSystemSettings")
                      : sheet.viewModel && sheet.viewModel.needsAsking
                        //% "Allow System Audio"
                        ? qsTrId("permissions.screenRecording.allow")
                        //% "Open Help"
                        : qsTrId("permissions.screenRecording.openSystemSettings")
                onClicked: sheet.viewModel.requestOrOpenSettings()
            }
            CorvaneButton {
                objectName: "gateRecheck"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                // A check of what was never asked for would read the same.
                visible: !sheet.granted && !sheet.restart && sheet.viewModel !== null && !sheet.viewModel.needsAsking
                enabled: sheet.viewModel !== null && !sheet.viewModel.isChecking
                variant: CorvaneButton.Secondary
                systemImage: "arrow.clockwise"
                text: sheet.dictation
                      //% "Check Again"
                      ? qsTrId("permissions.inputMonitoring.recheck")
                      //% "Check Again"
                      : qsTrId("permissions.screenRecording.recheck")
                onClicked: sheet.viewModel.check()
            }
        }
    }
}
