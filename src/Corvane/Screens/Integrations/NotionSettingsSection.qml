import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The Notion rows of the integrations pane. With a stored configuration:
// connected, its workspace, the target database and the token's last four
// characters, then Choose Database and Disconnect. Without: not connected
// and Connect. The sheets are the pane's; the section asks for them.
StudioSettingsSection {
    id: section

    property NotionIntegrationSettingsViewModel notion: null
    readonly property bool hasConfig: section.notion !== null && section.notion.hasConfig

    signal connectRequested()
    signal chooseDatabaseRequested()

    objectName: "notionSection"
    //% "Notion"
    title: qsTrId("integrations.notion.title")

    // Connected (a configuration is stored).
    ColumnLayout {
        objectName: "notionConnected"
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        visible: section.hasConfig
        spacing: 4
        RowLayout {
            spacing: 6
            StudioSymbol {
                name: "checkmark.seal.fill"
                size: 14
                color: StudioPalette.accent
            }
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Connected"
                text: qsTrId("notion.settings.status.connected")
            }
        }
        Detail {
            objectName: "notionWorkspace"
            text: "Workspace: " + (section.notion?.workspaceName ?? "")
        }
        Detail {
            objectName: "notionDatabase"
            visible: (section.notion?.databaseName ?? "").length > 0
            text: "Database: " + (section.notion?.databaseName ?? "")
        }
        Detail {
            objectName: "notionToken"
            visible: (section.notion?.maskedTokenSuffix ?? "").length > 0
            font: StudioFont.mono(11)
            text: "Token: ••••" + (section.notion?.maskedTokenSuffix ?? "")
        }
        Detail {
            objectName: "notionNoDatabase"
            visible: (section.notion?.databaseName ?? "").length === 0
            color: SystemColorToken.orange
            //% "Choose a database: nothing is exported to Notion until one is chosen."
            text: qsTrId("notion.settings.noDatabase")
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: section.hasConfig
        spacing: 8
        CorvaneButton {
            objectName: "notionChooseDatabaseButton"
            variant: CorvaneButton.Secondary
            systemImage: "tablecells.badge.ellipsis"
            //% "Choose Database"
            text: qsTrId("notion.settings.chooseDatabaseButton")
            onClicked: section.chooseDatabaseRequested()
        }
        CorvaneButton {
            objectName: "notionDisconnectButton"
            variant: CorvaneButton.Destructive
            systemImage: "xmark.circle"
            enabled: section.notion !== null && !section.notion.busy
            //% "Disconnect"
            text: qsTrId("notion.settings.disconnectButton")
            onClicked: section.notion?.disconnectNow()
        }
        Item {
            Layout.fillWidth: true
        }
    }
    NotionErrorRow {
        objectName: "notionDisconnectError"
        Layout.fillWidth: true
        visible: (section.notion?.disconnectErrorKey ?? "").length > 0
        message: (section.notion?.disconnectErrorText ?? "")
    }

    // Not connected.
    RowLayout {
        objectName: "notionDisconnected"
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        visible: !section.hasConfig
        spacing: 6
        StudioSymbol {
            name: "n.square"
            size: 14
            color: StudioPalette.text
        }
        StudioText {
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            color: StudioPalette.text
            //% "Not connected"
            text: qsTrId("notion.settings.status.disconnected")
        }
    }
    CorvaneButton {
        objectName: "notionConnectButton"
        visible: !section.hasConfig
        variant: CorvaneButton.Primary
        systemImage: "link.badge.plus"
        //% "Connect Notion"
        text: qsTrId("notion.connect.sheet.title")
        onClicked: section.connectRequested()
    }

    component Detail: StudioText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
    }
}
