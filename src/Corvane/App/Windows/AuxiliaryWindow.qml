import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A single-instance window opened by its id, showing its screen (the
// component of its row in the screen table, given its view model); until
// that screen exists it shows a progress indicator at the window's minimum
// size.
StudioWindow {
    id: window

    required property string windowId
    required property string windowTitle
    required property int placeholderWidth
    required property int placeholderHeight
    required property bool fixedSize
    // The size a new window opens at (the minimum unless the row asks more).
    property int idealWidth: placeholderWidth
    property int idealHeight: placeholderHeight
    // Empty while the window's screen is not built.
    required property string componentUrl
    required property QtObject screenViewModel
    // A panel that draws its own shape over whatever is behind it.
    property bool transparent: false

    // Ctrl+Q here quits the program as it does in the main window, which
    // asks first while a page records.
    signal quitRequested()

    width: Math.max(placeholderWidth, idealWidth)
    height: Math.max(placeholderHeight, idealHeight)
    minimumWidth: placeholderWidth
    minimumHeight: placeholderHeight
    maximumWidth: fixedSize ? placeholderWidth : 16777215
    maximumHeight: fixedSize ? placeholderHeight : 16777215
    visible: true
    title: windowTitle
    color: window.transparent ? "transparent" : StudioPalette.background

    Loader {
        id: screen
        anchors.fill: parent
        Component.onCompleted: {
            if (window.componentUrl.length > 0)
                screen.setSource(window.componentUrl, {
                    "viewModel": window.screenViewModel
                })
        }
    }

    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        onActivated: window.quitRequested()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: window.componentUrl.length === 0
        visible: running
    }
}
