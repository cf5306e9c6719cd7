pragma Singleton
import QtQuick
import Corvane.DesignSystem.Appearance

// The design-system palette. `dark` and `light` are the two fixed variants;
// the flat roles are those of the variant the current colour scheme picks
// (dark only when StudioAppearance.dark), so views bind to them and recolour
// when the scheme changes. Surface, border and text roles are one tint at
// rising opacities: a warm near-white over the dark background, a dark brown
// over the light one.
QtObject {
    readonly property StudioPaletteSet dark: StudioPaletteSet {
        background: "#100C08"
        backgroundGradientTop: "#1C1410"
        backgroundGradientBottom: "#0D0A06"
        panel: Qt.rgba(0, 0, 0, 0.18)
        surface: Qt.rgba(1, 240 / 255, 220 / 255, 0.025)
        surfaceHi: Qt.rgba(1, 240 / 255, 220 / 255, 0.05)
        surfaceMax: Qt.rgba(1, 240 / 255, 220 / 255, 0.13)
        border: Qt.rgba(1, 240 / 255, 220 / 255, 0.08)
        borderHi: Qt.rgba(1, 240 / 255, 220 / 255, 0.14)
        text: "#F3E8D4"
        textDim: Qt.rgba(243 / 255, 232 / 255, 212 / 255, 0.55)
        textFaint: Qt.rgba(243 / 255, 232 / 255, 212 / 255, 0.35)
        textGhost: Qt.rgba(243 / 255, 232 / 255, 212 / 255, 0.18)
        accent: "#E8B96A"
        accentDeep: "#B8862A"
        accentDim: Qt.rgba(232 / 255, 185 / 255, 106 / 255, 0.18)
        shade: Qt.rgba(0, 0, 0, 0.25)
        accentShade: Qt.rgba(0, 0, 0, 0.18)
        red: "#E76F56"
        green: "#7EB88A"
    }

    readonly property StudioPaletteSet light: StudioPaletteSet {
        background: "#F5F1E8"
        backgroundGradientTop: "#FAF6EC"
        backgroundGradientBottom: "#EDE7D8"
        panel: "#EDE5D2"
        surface: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.04)
        surfaceHi: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.08)
        surfaceMax: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.13)
        border: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.10)
        borderHi: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.18)
        text: "#221912"
        textDim: Qt.rgba(34 / 255, 25 / 255, 18 / 255, 0.62)
        textFaint: Qt.rgba(34 / 255, 25 / 255, 18 / 255, 0.40)
        textGhost: Qt.rgba(34 / 255, 25 / 255, 18 / 255, 0.22)
        accent: "#B8862A"
        accentDeep: "#946A1E"
        accentDim: Qt.rgba(184 / 255, 134 / 255, 42 / 255, 0.14)
        shade: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.06)
        accentShade: Qt.rgba(60 / 255, 40 / 255, 20 / 255, 0.22)
        red: "#A8442E"
        green: "#4F7345"
    }

    readonly property StudioPaletteSet current: StudioAppearance.dark ? dark : light

    readonly property color background: current.background
    readonly property color backgroundGradientTop: current.backgroundGradientTop
    readonly property color backgroundGradientBottom: current.backgroundGradientBottom
    readonly property color panel: current.panel
    readonly property color surface: current.surface
    readonly property color surfaceHi: current.surfaceHi
    readonly property color surfaceMax: current.surfaceMax
    readonly property color border: current.border
    readonly property color borderHi: current.borderHi
    readonly property color text: current.text
    readonly property color textDim: current.textDim
    readonly property color textFaint: current.textFaint
    readonly property color textGhost: current.textGhost
    readonly property color accent: current.accent
    readonly property color accentDeep: current.accentDeep
    readonly property color accentDim: current.accentDim
    readonly property color shade: current.shade
    readonly property color accentShade: current.accentShade
    readonly property color red: current.red
    readonly property color green: current.green

    // `colour` as text on the current background: darkened (light scheme)
    // or lightened (dark scheme) in small steps until it stands out from the
    // background at 4.5 : 1, as body text must. A speaker's stored colour is
    // chosen once for both schemes; this keeps its hue readable on each.
    function readable(colour: string): color {
        if (colour.length === 0)
            return text
        // Qt.lighter by 1 reads a colour name or "#rrggbb" as a colour.
        const c = Qt.lighter(colour, 1)
        const luminance = tone => {
            const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * channel(tone.r) + 0.7152 * channel(tone.g) + 0.0722 * channel(tone.b)
        }
        const ground = luminance(background)
        const contrast = tone => {
            const l = luminance(tone)
            return (Math.max(l, ground) + 0.05) / (Math.min(l, ground) + 0.05)
        }
        let tone = c
        for (let step = 0; step < 12 && contrast(tone) < 4.5; ++step)
            tone = StudioAppearance.dark ? Qt.lighter(tone, 1.12) : Qt.darker(tone, 1.12)
        return tone
    }
}
