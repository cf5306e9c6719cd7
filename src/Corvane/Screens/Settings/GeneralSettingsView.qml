import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The general pane: one group, the update checks (check now, and the switch
// for automatic checks), with its footer below the card.
StudioSettingsPane {
    id: pane

    required property UpdatesSettingsViewModel viewModel

    StudioSettingsSection {
        //% "Updates"
        title: qsTrId("general.section.updates")
        //% "Corvane reads its update feed once a day while automatic checks are on. Nothing is downloaded or installed without you."
        footer: qsTrId("updates.section.checks.footer")
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "updatesCheckNow"
                variant: CorvaneButton.Secondary
                systemImage: "arrow.triangle.2.circlepath"
                //% "Check for Updates Now"
                text: qsTrId("updates.checkNow")
                enabled: pane.viewModel.hasUpdater && !pane.viewModel.busy
                onClicked: pane.viewModel.checkForUpdatesNow()
            }
            BusyIndicator {
                objectName: "updatesChecking"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                visible: pane.viewModel.checkOutcome === UpdatesSettingsViewModel.Checking
                running: visible
            }
            Item {
                Layout.fillWidth: true
            }
        }
        // What the last check asked for here came to.
        StudioText {
            objectName: "updatesCheckMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(13)
            color: pane.viewModel.checkOutcome === UpdatesSettingsViewModel.Failed ? SystemColorToken.red
                : pane.viewModel.checkOutcome === UpdatesSettingsViewModel.NewerAvailable ? StudioPalette.accent
                : SystemColorToken.secondary
            text: pane.viewModel.checkMessage
        }
        StudioText {
            objectName: "updatesLastChecked"
            Layout.fillWidth: true
            visible: pane.viewModel.hasUpdater
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            text: isNaN(pane.viewModel.lastCheckedAt.getTime())
                //% "Never checked"
                ? qsTrId("updates.lastCheck.never")
                //% "Last checked: %1"
                : qsTrId("updates.lastCheck.at").arg(pane.viewModel.lastCheckedAt.toLocaleString(Qt.locale(), "d MMM yyyy HH:mm"))
        }
        StudioSwitch {
            objectName: "updatesAutomaticallyCheck"
            Layout.fillWidth: true
            //% "Check for updates automatically"
            text: qsTrId("updates.automaticallyCheck")
            checked: pane.viewModel.automaticallyChecksForUpdates
            onToggled: pane.viewModel.automaticallyChecksForUpdates = checked
        }
    }
}
