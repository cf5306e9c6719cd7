import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Shell

// The sidebar alone at its ideal width, on the window background: made at
// once, or made a slice at a time once `makeSidebar` is set, as the main
// window makes its split view at launch.
Window {
    id: window

    required property SidebarViewModel viewModel
    property bool madeInSlices: false
    property bool makeSidebar: !madeInSlices

    width: 232
    height: 840
    visible: true
    color: StudioPalette.background

    Loader {
        objectName: "sidebarLoader"
        anchors.fill: parent
        active: window.makeSidebar
        asynchronous: window.madeInSlices
        // In a split view, as in the main window: its panes are given their
        // size only when it lays them out.
        sourceComponent: SplitView {
            SidebarView {
                objectName: "sidebar"
                SplitView.fillWidth: true
                viewModel: window.viewModel
            }
        }
    }
}
