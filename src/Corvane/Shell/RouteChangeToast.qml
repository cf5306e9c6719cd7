import QtQuick
import Corvane.DesignSystem
import Corvane.Shell

// A meeting recording paused by a change of the audio route, then resumed.
ToastCard {
    id: routeToast

    required property RouteChangeToastViewModel viewModel
    readonly property bool paused: routeToast.viewModel.phase === RouteChangeToastViewModel.Paused

    objectName: "routeChangeToast"
    presented: routeToast.viewModel.isPresented
    symbol: routeToast.paused ? "pause.fill" : "checkmark.circle.fill"
    symbolColor: routeToast.paused ? "orange" : "green"
    title: routeToast.paused
           //% "Recording paused"
           ? qsTrId("meeting.audioRoute.paused.title")
           //% "Recording resumed"
           : qsTrId("meeting.audioRoute.resumed.title")
    //% "The audio device changed. Recording continues as soon as it is ready."
    caption: routeToast.paused ? qsTrId("meeting.audioRoute.paused.body") : ""
}
