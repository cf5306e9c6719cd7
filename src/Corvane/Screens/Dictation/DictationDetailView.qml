pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// A dictation's page: its transcript read as any transcript is (at the speed
// dictations remember), or an empty state of its own while it has none; a
// transcript saved later replaces the empty state.
TranscriptReadingView {
    id: detail

    // Drawn over the body rather than as the frame's empty state, so that it
    // reads the view model directly.
    empty: false
    // The reading page's tools (modes, speakers, export, search) have nothing
    // to work on while there is no text.
    showsToolbar: !detail.viewModel.isMissing
    //% "Dictation"
    missingTitle: qsTrId("dictationDetail.empty.navigationTitle")

    Rectangle {
        anchors.fill: parent
        z: 1
        visible: detail.viewModel.isMissing
        color: StudioPalette.background

        StudioEmptyState {
            objectName: "dictationDetailEmpty"
            anchors.fill: parent
            systemImage: "text.bubble"
            iconStyle: StudioEmptyState.Compact
            //% "No transcript"
            title: qsTrId("dictationDetail.empty.title")
            //% "This dictation was saved without its text."
            subtitle: qsTrId("dictationDetail.empty.subtitle")
        }
    }
}
