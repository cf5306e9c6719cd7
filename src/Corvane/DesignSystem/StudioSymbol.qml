import QtQuick
import QtQuick.Window
import Corvane.DesignSystem

// A symbol by name ("waveform", "person.2", "mic.fill"), drawn from the
// bundled icon set in one colour. `size` is the point size of the text the
// symbol stands beside; the drawing is a square a quarter larger, so a
// 13-point symbol fills a 16-point frame. Decorative: hidden from
// accessibility unless the caller names it.
Item {
    id: root

    property string name
    property color color: StudioPalette.text
    property real size: 13
    // StudioSymbol.Light, Regular or Bold; a ".fill" name is always filled.
    property int weight: StudioSymbol.Regular

    enum Weight { Light, Regular, Bold }

    readonly property int side: Math.round(size * 1.25)

    implicitWidth: side
    implicitHeight: side
    Accessible.ignored: true

    Image {
        anchors.centerIn: parent
        width: root.side
        height: root.side
        visible: root.name.length > 0
        source: visible ? "image://corvane.symbol/" + root.name + "/"
            + ["light", "regular", "bold"][root.weight] + "/" + root.color.toString().slice(1) + "/"
            + Math.ceil(root.side * Screen.devicePixelRatio) : ""
        smooth: true
        cache: true
        // Drawn on the image reader's thread: a screen with many symbols
        // would otherwise render each SVG on the GUI thread as it is made.
        asynchronous: true
    }
}
