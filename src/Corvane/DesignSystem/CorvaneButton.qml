import QtQuick
import Corvane.DesignSystem

// The design's push button (the style's Button at the design's measures:
// 12 left and right, 8 top and bottom, at least 22 of content, sans 13):
// primary, secondary or destructive in the desktop's colours, or the studio's
// own action in the palette's amber (for screens drawn in the palette, such
// as the voice-memo booth).
Button {
    enum Variant { Primary, Secondary, Destructive, Studio }

    property int variant: CorvaneButton.Primary

    foreground: variant === CorvaneButton.Secondary ? SystemColorToken.primary
        : variant === CorvaneButton.Studio ? StudioPalette.background : SystemColorToken.white
    fill: variant === CorvaneButton.Primary ? SystemColorToken.accent
        : variant === CorvaneButton.Destructive ? SystemColorToken.red
        : variant === CorvaneButton.Studio ? StudioPalette.accent : SystemColorToken.controlBackground
    minimumContentHeight: StudioMetrics.controlMinHeight
    topPadding: StudioMetrics.controlPaddingV
    bottomPadding: StudioMetrics.controlPaddingV
    font.pixelSize: 13
}
