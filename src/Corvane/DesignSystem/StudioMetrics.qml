pragma Singleton
import QtQml

// The measures the design-system components share (points, drawn one point
// to one logical pixel). Measures that belong to a single component live in
// that component.
QtObject {
    // Corner radii.
    readonly property real radiusTag: 4
    readonly property real radiusSmall: 6
    readonly property real radiusControl: 8
    readonly property real radiusTile: 10
    readonly property real radiusCard: 12

    // Push buttons and pills: 12 left and right, 8 top and bottom.
    readonly property real controlPaddingH: 12
    readonly property real controlPaddingV: 8
    readonly property real controlMinHeight: 22

    // Hairlines.
    readonly property real borderWidth: 1

    // The header bar of every screen: its title and its toolbar.
    readonly property real screenHeaderHeight: 52

    // Toast cards: 20 from the top and trailing edges of the area they are
    // shown in (a window's content below the header bar).
    readonly property real toastMargin: 20
    readonly property real toastPaddingH: 12
    readonly property real toastPaddingV: 8
}
