pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The panel's top bar, 36 high: the on-air pill with the session's time and
// the stop button centred in the width left of the search button, which
// sits at the trailing edge. Pill and stop show only once the session has
// text; the pill pulses only while the stream runs (paused, it stays, still).
// Dragging the bar moves the frameless window (the panel's handler).
RowLayout {
    id: bar

    required property LiveCaptionsWindowViewModel viewModel
    property real elapsedSeconds: 0
    property bool hasCaptions: false

    readonly property bool hideOnAir: !bar.hasCaptions
    readonly property bool recording: bar.viewModel.isStreaming

    signal searchRequested
    signal stopRequested

    implicitHeight: 36
    spacing: 8

    Item {
        Layout.fillWidth: true
    }
    // A new pill for each change of `recording`: the pill decides its pulse
    // when it is made.
    Repeater {
        model: bar.hideOnAir ? [] : [bar.recording]
        delegate: StudioOnAirPill {
            required property bool modelData
            objectName: "onAirPill"
            isPulsing: modelData
            elapsed: bar.elapsedSeconds
        }
    }
    LiveCaptionsIconButton {
        objectName: "stopButton"
        visible: !bar.hideOnAir
        size: 24
        symbol: "stop.fill"
        symbolSize: 12
        //% "Stop and save"
        label: qsTrId("liveCaptions.chrome.stop")
        hasAction: !bar.viewModel.busy
        onClicked: bar.stopRequested()
    }
    Item {
        Layout.fillWidth: true
    }
    LiveCaptionsIconButton {
        objectName: "searchButton"
        size: 24
        symbol: "magnifyingglass"
        symbolSize: 12
        //% "Search captions"
        label: qsTrId("liveCaptions.chrome.search")
        onClicked: bar.searchRequested()
    }
}
