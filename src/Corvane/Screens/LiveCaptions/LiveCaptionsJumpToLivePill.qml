import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The round button that takes the captions back to the newest line: a red
// arrow onto a line in a faint red disc with a red ring. It is always
// enabled and has no tooltip; its accessible name says what it does. Where
// and when it shows is the caller's business.
AbstractButton {
    id: pill

    padding: 8
    implicitWidth: pill.leftPadding + pill.rightPadding + pill.implicitContentWidth
    implicitHeight: pill.topPadding + pill.bottomPadding + pill.implicitContentHeight
    //% "Jump to live"
    Accessible.name: qsTrId("liveCaptions.tall.jumpToLive")

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.32)
    }
    contentItem: StudioSymbol {
        name: "arrow.down.to.line"
        size: 12.5
        weight: StudioSymbol.Bold
        color: StudioPalette.red
    }
}
