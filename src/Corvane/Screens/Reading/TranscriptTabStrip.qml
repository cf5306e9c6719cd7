pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The transcript page's tabs as one segmented control: the offered tabs (as
// TranscriptTab values, all six in their order when none are given) share
// its width equally, at most 480 points, centred in the space it is given.
// The selected segment is raised; clicking a segment, or Left and Right
// while the strip has focus, writes the tab through `selected`.
Item {
    id: strip

    property var availableTabs: null
    property int selection: TranscriptReadingViewModel.Transcript

    signal selected(int tab)

    readonly property var tabs: strip.availableTabs !== null && strip.availableTabs !== undefined
                                ? strip.availableTabs
                                : [TranscriptReadingViewModel.Transcript, TranscriptReadingViewModel.Highlights,
                                   TranscriptReadingViewModel.ActionItems, TranscriptReadingViewModel.Chat,
                                   TranscriptReadingViewModel.Translation, TranscriptReadingViewModel.Video]
    readonly property var labels: [
        //% "Transcript"
        qsTrId("transcript.tabs.transcript"),
        //% "Highlights"
        qsTrId("transcript.tabs.highlights"),
        //% "Action Items"
        qsTrId("transcript.tabs.actionItems"),
        //% "Chat"
        qsTrId("transcript.tabs.chat"),
        //% "Translation"
        qsTrId("transcript.tabs.translation"),
        //% "Video"
        qsTrId("transcript.tabs.video")]
    readonly property real maximumWidth: 480
    // The offered tabs' texts, in order.
    readonly property var shownLabels: strip.tabs.map(tab => strip.labels[tab] ?? "")

    function choose(tab: int) {
        strip.selection = tab;
        strip.selected(tab);
    }
    function step(by: int) {
        const at = strip.tabs.indexOf(strip.selection);
        const next = Math.max(0, Math.min(strip.tabs.length - 1, at + by));
        if (next !== at && next >= 0)
            strip.choose(strip.tabs[next]);
    }

    implicitWidth: strip.maximumWidth
    implicitHeight: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList
    Keys.onLeftPressed: strip.step(-1)
    Keys.onRightPressed: strip.step(1)

    Rectangle {
        id: track
        objectName: "tabStripTrack"
        anchors.centerIn: parent
        width: Math.min(strip.width, strip.maximumWidth)
        height: strip.height
        radius: StudioMetrics.radiusControl
        color: StudioPalette.surface
        border.color: strip.activeFocus ? StudioPalette.accent : StudioPalette.border
        border.width: StudioMetrics.borderWidth

        Row {
            id: segments
            anchors.fill: parent
            anchors.margins: 2

            Repeater {
                model: strip.tabs
                delegate: Rectangle {
                    id: segment
                    required property int modelData
                    required property int index
                    readonly property bool isSelected: segment.modelData === strip.selection

                    // "tab." and its text, so a test finds the segment it names.
                    objectName: "tab." + label.text
                    width: segments.width / Math.max(strip.tabs.length, 1)
                    height: segments.height
                    radius: StudioMetrics.radiusSmall
                    color: segment.isSelected ? StudioPalette.surfaceMax
                                              : hover.hovered ? StudioPalette.surfaceHi : "transparent"
                    border.color: segment.isSelected ? StudioPalette.borderHi : "transparent"
                    border.width: StudioMetrics.borderWidth
                    Accessible.role: Accessible.PageTab
                    Accessible.name: label.text
                    Accessible.selected: segment.isSelected

                    StudioText {
                        id: label
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 8)
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        font: StudioFont.sans(12, segment.isSelected ? Font.DemiBold : Font.Normal)
                        tracking: -0.05
                        color: segment.isSelected ? StudioPalette.text : StudioPalette.textDim
                        text: strip.labels[segment.modelData] ?? ""
                    }
                    HoverHandler {
                        id: hover
                    }
                    TapHandler {
                        onTapped: strip.choose(segment.modelData)
                    }
                }
            }
        }
    }
}
