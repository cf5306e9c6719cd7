import QtQuick

// One pass of a layered drop shadow: its colour (opacity included), blur
// radius and offset (x to the right, y downwards).
QtObject {
    required property color color
    required property real radius
    required property real x
    required property real y
}
