import QtQuick

// One variant of the design-system palette: twenty colour roles. The two
// variants are StudioPalette.dark and StudioPalette.light.
QtObject {
    required property color background
    required property color backgroundGradientTop
    required property color backgroundGradientBottom
    required property color panel
    required property color surface
    required property color surfaceHi
    required property color surfaceMax
    required property color border
    required property color borderHi
    required property color text
    required property color textDim
    required property color textFaint
    required property color textGhost
    required property color accent
    required property color accentDeep
    required property color accentDim
    // Laid over the background for a well below content (a card's footer).
    required property color shade
    // Laid over the accent for a small chip on an accent button.
    required property color accentShade
    required property color red
    required property color green
}
