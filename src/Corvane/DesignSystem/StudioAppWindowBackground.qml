import QtQuick
import Corvane.DesignSystem

// The main window's backdrop: the palette's background, under a radial
// gradient from backgroundGradientTop at the centre to
// backgroundGradientBottom at radius 900, centred 20 % across and 5 % down
// the window, laid over it at opacity 0.65. Fill the window with it.
// Composed into one opaque image, so the window does not blend a layer its
// size every frame.
//
// A translucent panel at the window's top-left corner can be this item too,
// with the panel's colour as `tint` and the window's size given: it shows
// what the panel over the backdrop would, without a second blended layer.
StudioBackdropImage {
    id: backdrop

    property real windowWidth: width
    property real windowHeight: height

    color: StudioPalette.background
    centreColor: StudioPalette.backgroundGradientTop
    edgeColor: StudioPalette.backgroundGradientBottom
    gradientOpacity: 0.65
    centreX: backdrop.windowWidth * 0.2
    centreY: backdrop.windowHeight * 0.05
    radius: 900
}
