import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The privacy pane: the switch that keeps diagnostic reports, their number,
// the folder that holds them and an e-mail to support about the newest.
StudioSettingsPane {
    id: pane

    required property PrivacySettingsViewModel viewModel

    Component.onCompleted: pane.viewModel.appear()

    StudioSettingsSection {
        //% "Diagnostics"
        title: qsTrId("settings.privacy.section.diagnostics")
        //% "When Corvane ends unexpectedly, a report of the run is saved on this computer. Nothing is sent unless you e-mail it."
        footer: qsTrId("settings.privacy.shareToggle.footer")
        StudioSwitch {
            objectName: "privacyShare"
            Layout.fillWidth: true
            //% "Keep diagnostic reports"
            text: qsTrId("settings.privacy.shareToggle.label")
            checked: pane.viewModel.shareEnabled
            onToggled: pane.viewModel.shareEnabled = checked
        }
    }

    StudioSettingsSection {
        //% "Reports"
        title: qsTrId("settings.privacy.section.reports")
        //% "The e-mail names the newest report's file, which is shown in your file manager so you can attach it."
        footer: qsTrId("settings.privacy.section.reports.footer")
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 8
            StudioSymbol {
                name: "tray.full"
                size: 14
                color: StudioPalette.accent
            }
            StudioText {
                objectName: "privacyReportCount"
                Layout.fillWidth: true
                //% "%n saved report(s)"
                text: qsTrId("settings.privacy.reportsCount.format", pane.viewModel.reportCount)
                font: StudioFont.sans(13)
                color: StudioPalette.text
            }
            Button {
                objectName: "privacyShowFolder"
                //% "Show in Folder"
                text: qsTrId("settings.privacy.showFolder.button")
                onClicked: pane.viewModel.showFolder()
            }
        }
        Button {
            objectName: "privacyEmailLatest"
            enabled: pane.viewModel.reportCount > 0
            //% "E-mail Latest Report…"
            text: qsTrId("settings.privacy.emailLatest.button")
            onClicked: pane.viewModel.emailLatestReport()
        }
    }
}
