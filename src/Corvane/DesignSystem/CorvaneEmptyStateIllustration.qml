import QtQuick
import Corvane.DesignSystem

// The small pictures of empty places: symbols on a 120 × 120 disc of the
// accent at 0.1. Two-layer ("palette") symbols are drawn in the accent;
// secondary and tertiary layers in the label colours at lower opacities.
// Decorative.
Item {
    id: illustration

    enum Kind { Home, Transcriptions, Meetings, Dictations, Queue, RecentlyDeleted, AIServices, OnboardingHero }

    property int kind: CorvaneEmptyStateIllustration.Home

    readonly property color accent: SystemColorToken.accent
    readonly property color secondary: SystemColorToken.secondary
    readonly property color tertiary: Qt.rgba(secondary.r, secondary.g, secondary.b, secondary.a * 0.6)

    // back symbol, size, weight, colour; front symbol, size, colour, offset
    readonly property var layers: [
        ["mic.badge.plus", 56, StudioSymbol.Light, accent, "", 0, accent, 0, 0],
        ["doc.text", 56, StudioSymbol.Light, accent, "", 0, accent, 0, 0],
        ["video.badge.waveform", 52, StudioSymbol.Light, accent, "", 0, accent, 0, 0],
        ["quote.bubble", 56, StudioSymbol.Light, accent, "mic.fill", 16, accent, 22, 24],
        ["tray.full", 52, StudioSymbol.Light, accent, "arrow.triangle.2.circlepath", 14, tertiary, 26, -28],
        ["trash", 52, StudioSymbol.Light, accent, "clock", 14, tertiary, -26, -28],
        ["sparkles", 48, StudioSymbol.Light, accent, "", 0, accent, 0, 0],
        ["waveform", 64, StudioSymbol.Light, accent, "mic.fill", 22, secondary, 0, 6]
    ][kind]

    implicitWidth: 120
    implicitHeight: 120
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 60
        color: Qt.rgba(illustration.accent.r, illustration.accent.g, illustration.accent.b, 0.1)
    }

    // The transcriptions picture: a second page behind, turned 6 degrees.
    StudioSymbol {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 8
        anchors.verticalCenterOffset: 6
        visible: illustration.kind === CorvaneEmptyStateIllustration.Transcriptions
        rotation: 6
        name: "doc.text"
        size: 48
        weight: StudioSymbol.Light
        color: Qt.rgba(illustration.secondary.r, illustration.secondary.g, illustration.secondary.b, illustration.secondary.a * 0.35)
    }

    StudioSymbol {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: illustration.kind === CorvaneEmptyStateIllustration.AIServices ? -13 : 0
        name: illustration.layers[0]
        size: illustration.layers[1]
        weight: illustration.layers[2]
        color: illustration.layers[3]
    }

    StudioSymbol {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: illustration.layers[7]
        anchors.verticalCenterOffset: illustration.layers[8]
        visible: illustration.layers[4].length > 0
        name: illustration.layers[4]
        size: illustration.layers[5]
        color: illustration.layers[6]
    }

    // The meetings picture's three dots.
    Row {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 24
        anchors.verticalCenterOffset: 38
        visible: illustration.kind === CorvaneEmptyStateIllustration.Meetings
        spacing: 3

        Repeater {
            model: 3
            Rectangle {
                width: 4
                height: 4
                radius: 2
                color: SystemColorToken.secondary
                opacity: 0.6
            }
        }
    }

    // The AI services picture's chip below the sparkles.
    StudioSymbol {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 32
        visible: illustration.kind === CorvaneEmptyStateIllustration.AIServices
        name: "cpu"
        size: 18
        color: illustration.secondary
    }
}
