import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A pane that is not offered yet: the coming-soon placeholder.
StudioSettingsPane {
    id: pane

    required property ComingSoonSettingsViewModel viewModel

    scrolls: false

    EmptyState {
        objectName: "comingSoon"
        Layout.fillWidth: true
        Layout.fillHeight: true
        systemImage: pane.viewModel.systemImage
        //% "Coming Soon"
        title: qsTrId("common.comingSoon")
        //% "This part of Corvane is on its way."
        subtitle: qsTrId("common.comingSoon.subtitle")
    }
}
