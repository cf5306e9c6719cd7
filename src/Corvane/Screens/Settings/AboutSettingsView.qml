pragma ComponentBehavior: Bound

import QtQml
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem
import Corvane.Screens

// The about pane: the mark, the name, the version and year lines and the
// links (website, privacy, terms and, while the support page exists,
// Support), centred in the pane.
StudioSettingsPane {
    id: about

    required property AboutSettingsViewModel viewModel

    // The mark and the name stand for the title.
    showsHeader: false
    scrolls: false

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Column {
            anchors.centerIn: parent
            spacing: 14

            CorvaneMark {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 64
                variant: CorvaneMark.Auto
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                StudioText {
                    objectName: "aboutName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Corvane"
                    font: StudioFont.serif(28, Font.Medium)
                    tracking: -0.4
                    color: StudioPalette.text
                }
                StudioText {
                    objectName: "aboutVersion"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: about.viewModel.versionText
                    font: StudioFont.sans(12)
                    lineHeightMultiple: 1.5
                    color: StudioPalette.textDim
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                AboutLink {
                    objectName: "aboutWebsite"
                    //% "Website"
                    text: qsTrId("about.link.website")
                    onClicked: Qt.openUrlExternally(about.viewModel.websiteUrl)
                }
                Separator {}
                AboutLink {
                    objectName: "aboutPrivacy"
                    //% "Privacy"
                    text: qsTrId("about.link.privacy")
                    onClicked: Qt.openUrlExternally(about.viewModel.privacyUrl)
                }
                Separator {}
                AboutLink {
                    objectName: "aboutTerms"
                    //% "Terms"
                    text: qsTrId("about.link.terms")
                    onClicked: Qt.openUrlExternally(about.viewModel.termsUrl)
                }
                Separator {
                    visible: about.viewModel.canOpenSupport
                }
                AboutLink {
                    objectName: "aboutSupport"
                    visible: about.viewModel.canOpenSupport
                    //% "Support"
                    text: qsTrId("about.link.support")
                    onClicked: about.viewModel.openSupport()
                }
            }
            StudioText {
                objectName: "aboutYear"
                anchors.horizontalCenter: parent.horizontalCenter
                text: about.viewModel.yearText
                font: StudioFont.mono(11)
                tracking: 0.4
                lineHeightMultiple: 1.4
                color: StudioPalette.textDim
            }
        }
    }

    component Separator: StudioText {
        text: "·"
        font: StudioFont.sans(13)
        color: StudioPalette.textDim
        Accessible.ignored: true
    }

    component AboutLink: T.AbstractButton {
        id: link
        hoverEnabled: true
        padding: 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.role: Accessible.Link
        Accessible.name: text
        contentItem: StudioText {
            text: link.text
            font: StudioFont.sans(13)
            color: link.hovered ? StudioPalette.accentDeep : StudioPalette.accent
        }
    }
}
