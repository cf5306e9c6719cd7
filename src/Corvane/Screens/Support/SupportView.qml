pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The support page: a header, the ways to reach help (e-mail, the community
// chat and the user manual, each shown only when it has a link) and the
// common questions, each opening its answer in place. A column at most 720
// wide, centred, that scrolls.
StudioScreen {
    id: screen

    required property SupportViewModel viewModel

    screenModel: screen.viewModel

    Flickable {
        id: flick
        objectName: "supportScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: page.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            y: 32
            width: Math.min(720, flick.width - 64)
            x: (flick.width - width) / 2
            spacing: 32

            ColumnLayout {
                objectName: "supportHeader"
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: headerTitle.text + ". " + headerSubtitle.text

                StudioSymbol {
                    name: "questionmark.circle.fill"
                    size: 40
                    color: StudioPalette.accent
                    Accessible.ignored: true
                }
                StudioText {
                    id: headerTitle
                    Layout.fillWidth: true
                    font: StudioFont.serif(28, Font.Medium)
                    color: StudioPalette.text
                    //% "Corvane Support"
                    text: qsTrId("support.header.title")
                }
                StudioText {
                    id: headerSubtitle
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(13)
                    color: SystemColorToken.secondary
                    //% "Reach the team directly or browse common questions below."
                    text: qsTrId("support.header.subtitle")
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8

                StudioText {
                    font: StudioFont.sans(15, Font.DemiBold)
                    color: StudioPalette.text
                    //% "Get in Touch"
                    text: qsTrId("support.contact.title")
                }
                SupportContactRow {
                    objectName: "supportEmailRow"
                    Layout.fillWidth: true
                    systemImage: "envelope"
                    //% "Email Support"
                    title: qsTrId("support.contact.email.title")
                    //% "Get a reply within one business day."
                    subtitle: qsTrId("support.contact.email.subtitle")
                    onActivated: screen.viewModel.contactEmail()
                }
                SupportContactRow {
                    objectName: "supportDiscordRow"
                    Layout.fillWidth: true
                    visible: screen.viewModel.hasCommunityChat
                    systemImage: "bubble.left.and.bubble.right"
                    //% "Join our Discord"
                    title: qsTrId("support.contact.discord.title")
                    //% "Chat with the team and other Corvane users."
                    subtitle: qsTrId("support.contact.discord.subtitle")
                    onActivated: screen.viewModel.openDiscord()
                }
                SupportContactRow {
                    objectName: "supportManualRow"
                    Layout.fillWidth: true
                    visible: screen.viewModel.hasUserManual
                    systemImage: "book"
                    //% "User Manual"
                    title: qsTrId("support.contact.manual.title")
                    //% "Read the docs, browse the source, file an issue."
                    subtitle: qsTrId("support.contact.manual.subtitle")
                    onActivated: screen.viewModel.openUserManual()
                }
            }

            ColumnLayout {
                objectName: "supportQuestions"
                Layout.fillWidth: true
                spacing: 8

                StudioText {
                    font: StudioFont.sans(15, Font.DemiBold)
                    color: StudioPalette.text
                    //% "Frequently Asked Questions"
                    text: qsTrId("support.faq.title")
                }
                Repeater {
                    model: screen.viewModel.faqs
                    delegate: SupportQuestionRow {
                        required property string faqId
                        required property int index
                        objectName: "supportQuestion" + index
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
