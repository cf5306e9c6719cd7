import QtQuick
import Corvane.DesignSystem

// A layered shadow (a pass list of StudioShadow) behind `target`, a sibling
// item with rounded corners of `cornerRadius`. Declare it before the target
// so the shadow lies underneath.
StudioShadowLayer {
    id: shadow

    required property Item target

    x: target.x - extent
    y: target.y - extent
    width: target.width + 2 * extent
    height: target.height + 2 * extent
    passes: StudioShadow.floating
}
