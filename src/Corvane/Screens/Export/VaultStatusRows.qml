pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The vault's status as the settings panes show it: a symbol and the
// vault's name (or that none is chosen, or that it is unavailable), and
// below it the folder's path or why it cannot be used.
ColumnLayout {
    id: rows

    property int vaultState: ExportSettingsViewModel.Unconfigured
    property string vaultName
    property string vaultPath
    property int unavailableReason: ExportSettingsViewModel.None

    readonly property bool configured: rows.vaultState === ExportSettingsViewModel.Configured
    readonly property bool unavailable: rows.vaultState === ExportSettingsViewModel.Unavailable
    readonly property string unavailableText: {
        switch (rows.unavailableReason) {
        case ExportSettingsViewModel.BookmarkResolveFailed:
            //% "The chosen folder can no longer be found. Choose it again."
            return qsTrId("export.settings.vault.unavailable.bookmarkResolveFailed")
        case ExportSettingsViewModel.MissingDirectory:
            //% "The folder is missing. Reconnect its disk or choose another folder."
            return qsTrId("export.settings.vault.unavailable.missingDirectory")
        case ExportSettingsViewModel.NoReadPermission:
            //% "Corvane cannot read or write this folder."
            return qsTrId("export.settings.vault.unavailable.noReadPermission")
        default:
            return ""
        }
    }

    spacing: 4

    RowLayout {
        spacing: 6
        StudioSymbol {
            objectName: "exportVaultIcon"
            name: rows.configured ? "checkmark.seal.fill"
                : rows.unavailable ? "exclamationmark.triangle.fill" : "questionmark.folder"
            size: 14
            color: rows.configured ? StudioPalette.accent
                : rows.unavailable ? SystemColorToken.orange : StudioPalette.text
        }
        StudioText {
            objectName: "exportVaultStatus"
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            color: rows.unavailable ? SystemColorToken.orange : StudioPalette.text
            //% "Vault unavailable"
            text: rows.configured ? rows.vaultName
                : rows.unavailable ? qsTrId("export.settings.vault.statusUnavailable")
                //% "No vault chosen"
                : qsTrId("export.settings.vault.statusUnconfigured")
        }
    }
    StudioText {
        objectName: "exportVaultDetail"
        Layout.fillWidth: true
        visible: text.length > 0
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        elide: Text.ElideMiddle
        maximumLineCount: 1
        text: rows.configured ? rows.vaultPath : rows.unavailableText
    }
}
