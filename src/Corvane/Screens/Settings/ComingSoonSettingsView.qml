import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// A pane that is not offered yet: the coming-soon placeholder.
Item {
    id: pane

    required property ComingSoonSettingsViewModel viewModel
    property string title

    StudioEmptyState {
        objectName: "comingSoon"
        anchors.fill: parent
        systemImage: pane.viewModel.systemImage
        //% "Coming Soon"
        title: qsTrId("common.comingSoon")
        //% "This part of Corvane is on its way."
        subtitle: qsTrId("common.comingSoon.subtitle")
    }
}
