import QtQuick
import QtQuick.Templates as T

// A plain button around one sidebar row: no bezel and no padding, so the row
// (its contentItem) draws every look, hover and selection included, and the
// whole row is the hit area.
T.AbstractButton {
    padding: 0
    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
}
