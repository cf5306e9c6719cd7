import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The general pane: one group, the update checks (check now, and the switch
// for automatic checks), with its footer in the secondary style.
Item {
    id: pane

    required property UpdatesSettingsViewModel viewModel
    property string title

    SettingsForm {
        anchors.fill: parent
        title: pane.title

        SettingsGroup {
            //% "Updates"
            title: qsTrId("general.section.updates")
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
                Item {
                    Layout.fillWidth: true
                }
            }
            StudioSwitch {
                objectName: "updatesAutomaticallyCheck"
                Layout.fillWidth: true
                //% "Check for updates automatically"
                text: qsTrId("updates.automaticallyCheck")
                checked: pane.viewModel.automaticallyChecksForUpdates
                onToggled: pane.viewModel.automaticallyChecksForUpdates = checked
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Corvane reads its update feed once a day while automatic checks are on. Nothing is downloaded or installed without you."
                text: qsTrId("updates.section.checks.footer")
            }
        }
    }
}
