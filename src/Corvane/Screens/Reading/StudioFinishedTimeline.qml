pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The overview strip of a finished recording, 130 pt: marker labels with
// ticks (18 + 2), the waveform box (56) with note ticks and the playhead
// line, the playhead's timecode pill (22), then take bands and the axis
// labels (4 + 28). Fractions are drawn where they fall (the builders clamp
// them). Pure display; the playhead springs unless motion is reduced.
Item {
    id: timeline

    property var peaks
    property real playheadFraction: 0
    property string playheadTimecode: ""
    // Roles: fraction, label.
    property var markers: null
    // Role: fraction.
    property var notes: null
    // Roles: startFraction, endFraction.
    property var takes: null
    property var axisLabels: []
    property bool reduceMotion: StudioAppearance.reduceMotion
    readonly property bool hasMarkers: !!timeline.markers && timeline.markers.count > 0
    property bool marksDue: false

    property real animatedFraction: timeline.playheadFraction
    Behavior on animatedFraction {
        enabled: !timeline.reduceMotion
        SpringAnimation {
            spring: 6
            damping: 0.85
        }
    }

    implicitHeight: 130

    // 1. Markers.
    Item {
        id: markerRow
        width: timeline.width
        height: 18
        // A recording can have hundreds of markers: their marks are made
        // once a frame has shown the page without them, not before the
        // page's first frame with its text.
        // The linter knows Connections only from QtQml's own type files,
        // which Debian keeps in a package the program does not need.
        // qmllint disable
        Connections {
            target: timeline.hasMarkers && !timeline.marksDue ? timeline.Window.window : null
            function onFrameSwapped() {
                timeline.marksDue = true
            }
        }
        // qmllint enable
        Repeater {
            model: timeline.marksDue ? timeline.markers : null
            delegate: Column {
                id: mark
                required property real fraction
                required property string label
                x: timeline.width * mark.fraction - mark.width / 2
                spacing: 1
                //% "Marker %1, playhead at %2"
                Accessible.name: qsTrId("studio.finished.timeline.a11y.marker %@ %@").arg(mark.label).arg(timeline.playheadTimecode)
                StudioText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    font: StudioFont.mono(10)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                    text: mark.label
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1
                    height: 4
                    color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.6)
                }
            }
        }
    }

    // 2. The waveform box.
    Item {
        id: box
        y: 20
        width: timeline.width
        height: 56
        // The palette's shade and dim text: the bars stand out of the box in
        // both schemes (fixed black under faint bars hid them in the dark).
        Rectangle {
            objectName: "timelineBox"
            anchors.fill: parent
            radius: 8
            color: StudioPalette.shade
            border.color: StudioPalette.border
            border.width: 1
        }
        TimelineWaveform {
            objectName: "timelineWaveform"
            x: 10
            y: 8
            width: box.width - 20
            height: 40
            peaks: timeline.peaks
            playheadFraction: timeline.playheadFraction
            playedColor: StudioPalette.accent
            restColor: StudioPalette.textDim
        }
        Repeater {
            model: timeline.notes
            delegate: Rectangle {
                required property real fraction
                x: timeline.width * fraction - 0.75
                y: 8
                width: 1.5
                height: 40
                color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.35)
            }
        }
        Rectangle {
            objectName: "timelinePlayhead"
            x: timeline.width * timeline.animatedFraction - 1
            y: -8
            width: 2
            height: 64
            color: StudioPalette.text
        }
    }

    // 3. The playhead's timecode.
    Item {
        y: 76
        width: timeline.width
        height: 22
        Rectangle {
            objectName: "timelinePill"
            x: timeline.width * timeline.animatedFraction - width / 2
            width: pillText.implicitWidth + 10
            height: pillText.implicitHeight + 2
            radius: 3
            color: StudioPalette.background
            border.color: StudioPalette.borderHi
            border.width: 1
            StudioText {
                id: pillText
                anchors.centerIn: parent
                font: StudioFont.mono(10)
                tracking: 0.4
                color: StudioPalette.text
                text: timeline.playheadTimecode
            }
        }
    }

    // 4. Takes and the time axis.
    Item {
        y: 102
        width: timeline.width
        height: 28
        Repeater {
            model: timeline.takes
            delegate: Rectangle {
                required property real startFraction
                required property real endFraction
                readonly property real span: Math.max(0, endFraction - startFraction)
                x: timeline.width * startFraction + 1
                width: Math.max(0, span * timeline.width - 2)
                height: 4
                radius: 2
                color: StudioPalette.surface
                border.color: StudioPalette.border
                border.width: 1
            }
        }
        Item {
            y: 10
            width: timeline.width
            height: 14
            Repeater {
                model: timeline.axisLabels
                delegate: StudioText {
                    required property int index
                    required property string modelData
                    readonly property int count: timeline.axisLabels.length
                    x: count < 2 ? 0 : (timeline.width - implicitWidth) * index / (count - 1)
                    font: StudioFont.mono(10)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                    text: modelData
                }
            }
        }
    }
}
