import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Shell

// The split view of the main window: the sidebar and the detail column,
// which takes dropped audio files, with Home's vault banner above it.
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

        // Home (and only Home, not a page opened over it) carries the
        // banner of a vault that cannot be reached.
        VaultBanner {
            id: vaultBanner
            objectName: "homeVaultBanner"
            anchors.top: parent.top
            width: parent.width
            visible: split.viewModel.showsVaultBanner && split.viewModel.detailRouter.destination === "home"
                     && !split.viewModel.detailRouter.canGoBack
            kind: VaultBanner.Unavailable
            onOpenSettings: split.viewModel.openExportSettings()
        }
        DetailRouterView {
            anchors.fill: parent
            anchors.topMargin: vaultBanner.visible ? vaultBanner.height : 0
            viewModel: split.viewModel.detailRouter
        }
    }
}
