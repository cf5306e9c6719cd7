import QtQuick
import Corvane.DesignSystem

// The design's push button (the style's Button at the design's measures:
// 12 left and right, 8 top and bottom, at least 22 of content, sans 13):
// primary, secondary or destructive.
Button {
    enum Variant { Primary, Secondary, Destructive }

    property int variant: CorvaneButton.Primary

    foreground: variant === CorvaneButton.Secondary ? SystemColorToken.primary : SystemColorToken.white
    fill: variant === CorvaneButton.Primary ? SystemColorToken.accent
        : variant === CorvaneButton.Destructive ? SystemColorToken.red : SystemColorToken.controlBackground
    minimumContentHeight: StudioMetrics.controlMinHeight
    topPadding: StudioMetrics.controlPaddingV
    bottomPadding: StudioMetrics.controlPaddingV
    font.pixelSize: 13
}
