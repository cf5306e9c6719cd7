import QtQuick
import Corvane.DesignSystem

// The design's push button (the style's Button at the design's measures:
// 12 left and right, 8 top and bottom, at least 22 of content, sans 13):
// primary, secondary or destructive. The primary action is drawn in the
// palette's amber with the palette's background for its title, as the
// switches, check boxes, sliders and focus rings beside it are, so a screen
// has one accent; Studio names the same look for screens drawn wholly in the
// palette (such as the voice-memo booth).
Button {
    enum Variant { Primary, Secondary, Destructive, Studio }

    property int variant: CorvaneButton.Primary
    readonly property bool accented: variant === CorvaneButton.Primary || variant === CorvaneButton.Studio

    foreground: variant === CorvaneButton.Secondary ? SystemColorToken.primary
        : accented ? StudioPalette.background : SystemColorToken.white
    fill: accented ? StudioPalette.accent
        : variant === CorvaneButton.Destructive ? SystemColorToken.red : SystemColorToken.controlBackground
    minimumContentHeight: StudioMetrics.controlMinHeight
    topPadding: StudioMetrics.controlPaddingV
    bottomPadding: StudioMetrics.controlPaddingV
    font.pixelSize: 13
}
