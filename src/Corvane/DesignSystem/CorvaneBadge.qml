import QtQuick
import Corvane.DesignSystem

// A small capsule tag: "beta" (the desktop accent at 0.18 behind the label
// colour) or "coming soon" (always the dark palette's background with an
// amber outline and amber text, in either scheme).
Rectangle {
    id: badge

    enum Style { Beta, ComingSoon }

    property int style: CorvaneBadge.Beta

    readonly property bool comingSoon: style === CorvaneBadge.ComingSoon
    readonly property real horizontalPadding: comingSoon ? 8 : 12

    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: comingSoon ? StudioPalette.dark.background : Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g, SystemColorToken.accent.b, 0.18)
    border.width: comingSoon ? 1 : 0
    border.color: StudioPalette.dark.accent

    //% "Beta"
    readonly property string betaText: qsTrId("common.beta")
    //% "Soon"
    readonly property string comingSoonText: qsTrId("common.tag.comingSoon")
    //% "Coming soon"
    readonly property string comingSoonSpoken: qsTrId("common.tag.comingSoon.a11y")

    Accessible.role: Accessible.StaticText
    Accessible.name: comingSoon ? comingSoonSpoken : betaText

    StudioText {
        id: label
        anchors.centerIn: parent
        text: badge.comingSoon ? badge.comingSoonText : badge.betaText
        font: StudioFont.sans(badge.comingSoon ? 10 : 13, Font.Bold)
        tracking: 0.5
        color: badge.comingSoon ? StudioPalette.dark.accent : SystemColorToken.primary
    }
}
