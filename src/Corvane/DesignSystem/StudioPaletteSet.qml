import QtQuick

// One variant of the design-system palette: eighteen colour roles. The two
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
    required property color red
    required property color green
}
