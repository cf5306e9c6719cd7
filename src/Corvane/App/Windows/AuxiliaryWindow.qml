import QtQuick.Controls

// A single-instance window opened by its id. Until its screen exists it
// shows a progress indicator at the window's minimum size.
ApplicationWindow {
    id: window

    required property string windowId
    required property string windowTitle
    required property int placeholderWidth
    required property int placeholderHeight
    required property bool fixedSize

    width: placeholderWidth
    height: placeholderHeight
    minimumWidth: placeholderWidth
    minimumHeight: placeholderHeight
    maximumWidth: fixedSize ? placeholderWidth : 16777215
    maximumHeight: fixedSize ? placeholderHeight : 16777215
    visible: true
    title: windowTitle

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
