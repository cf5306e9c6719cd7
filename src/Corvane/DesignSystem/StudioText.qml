import QtQuick
import Corvane.DesignSystem

// Text in a design-system style: a StudioFont face, a tracking (letter
// spacing in points, may be negative) and a line height given as a multiple
// of the size, applied as extra line spacing of size × (lineHeight − 1).
// Set `font` from StudioFont (sans, mono, serif or a role) and the two
// numbers; colours come from StudioPalette. The spacing goes between lines
// only: a single line is as tall as the face's line.
Text {
    id: root

    property real tracking: 0
    property real lineHeightMultiple: 1

    readonly property real extraLineSpacing: StudioFont.lineSpacing(font.pixelSize, lineHeightMultiple)

    color: StudioPalette.text
    font.letterSpacing: tracking
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.height + extraLineSpacing
    // Padding below the text; use it instead of bottomPadding.
    property real trailingPadding: 0

    // Each fixed-height line carries the spacing below it; the last one's is
    // not part of the text.
    bottomPadding: trailingPadding - extraLineSpacing
    textFormat: Text.PlainText
    renderType: Text.QtRendering

    FontMetrics {
        id: metrics
        font: root.font
    }
}
