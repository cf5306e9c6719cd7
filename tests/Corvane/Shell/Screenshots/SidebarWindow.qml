import QtQuick
import Corvane.DesignSystem
import Corvane.Shell

// The sidebar alone at its ideal width, on the window background.
Window {
    id: window

    required property SidebarViewModel viewModel

    width: 232
    height: 840
    visible: true
    color: StudioPalette.background

    SidebarView {
        objectName: "sidebar"
        anchors.fill: parent
        viewModel: window.viewModel
    }
}
