import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Shell

// The split view of the main window: the sidebar and the detail column,
// which takes dropped audio files.
SplitView {
    id: split
    objectName: "mainInterface"

    required property AppRootViewModel viewModel

    // A hairline in the palette's border colour (the style's own handle
    // is a light bar in both schemes).
    handle: Rectangle {
        implicitWidth: 1
        color: StudioPalette.border
    }

    SidebarView {
        SplitView.minimumWidth: 200
        SplitView.preferredWidth: 232
        SplitView.maximumWidth: 320
        viewModel: split.viewModel.sidebar
    }

    AudioDropTarget {
        SplitView.fillWidth: true
        viewModel: split.viewModel.dropTarget

        DetailRouterView {
            anchors.fill: parent
            viewModel: split.viewModel.detailRouter
        }
    }
}
