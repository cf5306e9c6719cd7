import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The DeepL connection test: the button, then what the test is doing or
// what it found (the failure's own words, in red), for a few seconds.
RowLayout {
    id: control

    required property DeepLConnectButtonModel connection

    spacing: 8

    CorvaneButton {
        objectName: "deepLConnectButton"
        variant: CorvaneButton.Secondary
        systemImage: "checkmark.circle"
        font.pixelSize: 12
        enabled: control.connection.status !== DeepLConnectButtonModel.Testing
        //% "Test Connection"
        text: qsTrId("translation.deepl.connect.button")
        onClicked: control.connection.activate()
    }
    AnimatedEllipsis {
        objectName: "deepLConnectProgress"
        visible: control.connection.status === DeepLConnectButtonModel.Testing
        //% "Testing the connection"
        Accessible.name: qsTrId("translation.deepl.connect.testing")
    }
    RowLayout {
        objectName: "deepLConnectSuccess"
        visible: control.connection.status === DeepLConnectButtonModel.Success
        spacing: 4
        StudioSymbol {
            name: "checkmark.circle.fill"
            size: 13
            color: StudioPalette.accent
        }
        StudioText {
            font: StudioFont.sans(11)
            color: StudioPalette.accent
            //% "Connected"
            text: qsTrId("translation.deepl.connect.success")
        }
    }
    RowLayout {
        objectName: "deepLConnectFailure"
        Layout.fillWidth: true
        visible: control.connection.status === DeepLConnectButtonModel.Failure
        spacing: 4
        StudioSymbol {
            name: "xmark.circle.fill"
            size: 13
            color: StudioPalette.red
        }
        StudioText {
            objectName: "deepLConnectMessage"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: StudioFont.sans(11)
            color: StudioPalette.red
            text: control.connection.message
        }
    }
}
