import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The panel's top bar: the on-air time once captions come in, the title,
// search and "Stop and save". Dragging the bar moves the frameless window.
RowLayout {
    id: bar

    required property LiveCaptionsWindowViewModel viewModel
    property real elapsedSeconds: 0
    property bool hasCaptions: false

    signal searchRequested
    signal stopRequested

    spacing: 10

    StudioOnAirPill {
        objectName: "onAirPill"
        visible: bar.hasCaptions && bar.viewModel.isStreaming
        elapsed: bar.elapsedSeconds
    }
    StudioText {
        Layout.fillWidth: true
        font: StudioFont.mono(10.5, Font.DemiBold)
        tracking: 0.8
        color: StudioPalette.textFaint
        elide: Text.ElideRight
        //% "LIVE CAPTIONS"
        text: qsTrId("liveCaptions.topBar.title")
    }
    LiveCaptionsIconButton {
        objectName: "searchButton"
        symbol: "magnifyingglass"
        //% "Search captions"
        label: qsTrId("liveCaptions.topBar.search")
        onClicked: bar.searchRequested()
    }
    LiveCaptionsIconButton {
        objectName: "stopButton"
        enabled: !bar.viewModel.busy
        symbol: "stop.fill"
        symbolColor: StudioPalette.red
        //% "Stop and save"
        label: qsTrId("liveCaptions.topBar.stop")
        onClicked: bar.stopRequested()
    }
}
