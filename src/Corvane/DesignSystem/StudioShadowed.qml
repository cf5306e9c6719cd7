import QtQuick
import Corvane.DesignSystem

// A layered shadow (a pass list of StudioShadow) behind `target`, a sibling
// item with rounded corners of `cornerRadius`. Declare it before the target
// so the shadow lies underneath.
StudioShadowLayer {
    id: shadow

    required property Item target
    // False gives up the painted shadow. The scene graph keeps what a hidden
    // item has painted (an image and a texture of the whole layer), so a
    // shadow whose target waits hidden sets it from the target's visibility;
    // an empty layer holds nothing and paints again when it grows back.
    property bool painted: true

    x: target.x - extent
    y: target.y - extent
    width: painted ? target.width + 2 * extent : 0
    height: painted ? target.height + 2 * extent : 0
    passes: StudioShadow.floating
}
