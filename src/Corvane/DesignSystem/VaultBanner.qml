import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The strip that says the vault (the notes folder exports go to) is not
// chosen yet, or is chosen but cannot be reached, with the way into the
// export settings: the symbol (the tray in the accent, or the orange
// warning), the text and a small prominent button, 12 apart, inset 20 at
// the sides and 8 above and below, over a thin raised backing with a
// hairline along its bottom. Read as one element, by its text.
Rectangle {
    id: banner

    enum Kind { Unconfigured, Unavailable }

    property int kind: VaultBanner.Unconfigured

    // The button was pressed.
    signal openSettings

    readonly property bool unavailable: banner.kind === VaultBanner.Unavailable

    implicitHeight: row.implicitHeight + 16
    color: StudioPalette.background
    Accessible.role: Accessible.StaticText
    Accessible.name: message.text

    // The thin raised backing over the page's ground.
    Rectangle {
        anchors.fill: parent
        color: StudioPalette.surfaceHi
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        StudioSymbol {
            objectName: "vaultBannerIcon"
            name: banner.unavailable ? "exclamationmark.triangle.fill" : "tray.and.arrow.up"
            size: 17
            color: banner.unavailable ? SystemColorToken.orange : StudioPalette.accent
        }
        StudioText {
            id: message
            objectName: "vaultBannerText"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(13)
            tracking: -0.05
            lineHeightMultiple: 1.5
            color: StudioPalette.text
            text: banner.unavailable
                  //% "Your vault folder can't be reached. Exports are paused until it is back or you choose another."
                  ? qsTrId("export.banner.vaultUnavailable")
                  //% "Choose a vault folder to export your transcripts as notes."
                  : qsTrId("export.banner.noVault")
        }
        Item {
            Layout.minimumWidth: 8
        }
        CorvaneButton {
            objectName: "vaultBannerButton"
            // The small control size.
            topPadding: 4
            bottomPadding: 4
            font.pixelSize: 12
            //% "Open Export Settings"
            text: qsTrId("export.banner.openSettingsExport")
            onClicked: banner.openSettings()
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: StudioPalette.border
    }
}
