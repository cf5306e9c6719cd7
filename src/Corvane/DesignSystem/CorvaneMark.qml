import QtQuick
import Corvane.DesignSystem

// The brand mark: a rounded tile with three vertical bars, on a 24-unit grid
// (one unit = size / 24). The 20-unit tile leaves 2 units on every side; the
// bars are cut out in the palette's background. `auto` is amber in the dark
// scheme and ink otherwise.
Item {
    id: mark

    enum Variant { Auto, Amber, Ink }

    property real size: 24
    property int variant: CorvaneMark.Auto

    readonly property real unit: size / 24
    readonly property color tileColor: variant === CorvaneMark.Amber ? StudioPalette.accent
        : variant === CorvaneMark.Ink ? StudioPalette.text
        : StudioAppearance.dark ? StudioPalette.accent : StudioPalette.text

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    //% "Corvane"
    Accessible.name: qsTrId("studio.brand.a11y.wordmark")

    Rectangle {
        x: 2 * mark.unit
        y: 2 * mark.unit
        width: 20 * mark.unit
        height: 20 * mark.unit
        radius: 6 * mark.unit
        color: mark.tileColor
    }

    Rectangle {
        x: 6.5 * mark.unit
        y: 9 * mark.unit
        width: 2 * mark.unit
        height: 6 * mark.unit
        radius: mark.unit
        color: StudioPalette.background
    }
    Rectangle {
        x: 11 * mark.unit
        y: 6 * mark.unit
        width: 2 * mark.unit
        height: 12 * mark.unit
        radius: mark.unit
        color: StudioPalette.background
    }
    Rectangle {
        x: 15.5 * mark.unit
        y: 10 * mark.unit
        width: 2 * mark.unit
        height: 4 * mark.unit
        radius: mark.unit
        color: StudioPalette.background
    }
}
