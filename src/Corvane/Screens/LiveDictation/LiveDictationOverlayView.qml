pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The live dictation overlay: a capsule with a gently pulsing microphone and
// a six-bar input level meter, and a caption under it once the take has left
// the recording stage. Drawn on a transparent window that takes no input.
Item {
    id: overlay

    required property LiveDictationOverlayViewModel viewModel

    readonly property bool reduceMotion: StudioMotion.reduced
    // Set when the overlay is on screen; drives the microphone's pulse.
    property bool pulse: false

    implicitWidth: 180
    implicitHeight: 96

    Component.onCompleted: overlay.pulse = true

    //% "Dictation status"
    Accessible.name: qsTrId("dictation.liveOverlay.accessibilityLabel")
    Accessible.description: overlay.viewModel.accessibilityValue
    Accessible.role: Accessible.Indicator

    Column {
        id: stack
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        spacing: 8

        Item {
            id: capsule
            objectName: "liveDictationCapsule"
            anchors.horizontalCenter: parent.horizontalCenter
            width: capsuleRow.implicitWidth + 36
            height: capsuleRow.implicitHeight + 20
            // Its outline: the window is clipped to it without a compositor.
            readonly property real radius: height / 2

            // The capsule's own shadow (the window has none).
            Rectangle {
                x: 0
                y: 2
                width: parent.width
                height: parent.height
                radius: height / 2
                color: "black"
                opacity: 0.18
            }

            Rectangle {
                anchors.fill: parent
                radius: capsule.radius
                color: Qt.tint(StudioPalette.background, StudioPalette.surface)
                border.width: 0.5
                border.color: Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.08)
            }

            Row {
                id: capsuleRow
                anchors.centerIn: parent
                spacing: 12

                StudioSymbol {
                    objectName: "liveDictationMic"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "mic.fill"
                    size: 20
                    color: StudioPalette.accent
                    Accessible.ignored: true

                    SequentialAnimation on scale {
                        running: overlay.pulse && !overlay.reduceMotion
                        loops: Animation.Infinite
                        NumberAnimation { to: 1.15; duration: 320 }
                        NumberAnimation { to: 1; duration: 320 }
                    }
                }

                // The input level meter: the newest level is the rightmost bar.
                Row {
                    id: meter
                    objectName: "liveDictationMeter"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 80
                    height: 22
                    spacing: 2

                    Repeater {
                        model: 6

                        Item {
                            id: slot
                            required property int index
                            readonly property real level: overlay.viewModel.bars[slot.index] ?? 0
                            objectName: "liveDictationBar" + slot.index
                            width: (meter.width - 5 * meter.spacing) / 6
                            height: meter.height

                            Rectangle {
                                anchors.centerIn: parent
                                width: parent.width
                                height: Math.max(meter.height * slot.level, 2)
                                radius: width / 2
                                color: StudioPalette.accent
                                opacity: 0.85

                                Behavior on height {
                                    NumberAnimation {
                                        duration: overlay.reduceMotion ? 1 : 120
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "liveDictationCaptionBox"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.viewModel.caption.length > 0
            width: caption.implicitWidth + 16
            height: caption.implicitHeight + 4
            radius: height / 2
            color: Qt.tint(StudioPalette.background, StudioPalette.surface)

            StudioText {
                id: caption
                objectName: "liveDictationCaption"
                anchors.centerIn: parent
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: overlay.viewModel.caption
            }
        }
    }
}
