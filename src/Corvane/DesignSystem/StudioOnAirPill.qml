import QtQuick
import Corvane.DesignSystem

// The capsule of a running recording: a red dot whose halo breathes (when
// pulsing and motion is not reduced, decided once when shown), the prefix
// and the elapsed time as MM:SS in mono 11, on red at 0.12 outlined in red
// at 0.3. Padding 5 above and below, 8 leading, 10 trailing.
Rectangle {
    id: pill

    property real elapsed: 0
    property bool isPulsing: true

    //% "REC "
    readonly property string prefix: qsTrId("studio.onAirPill.prefix")
    //% "Recording"
    readonly property string spokenName: qsTrId("studio.onAirPill.a11y.recording")
    readonly property string label: prefix + StudioFormat.elapsed(elapsed)
    // Decided once, when the pill is created.
    readonly property bool pulses: isPulsingAtStart && StudioMotion.decorativeAnimations
    property bool isPulsingAtStart: false

    Component.onCompleted: isPulsingAtStart = isPulsing

    implicitWidth: 8 + row.implicitWidth + 10
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: spokenName
    Accessible.description: label

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12

            Rectangle {
                id: halo
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.2)

                // 1 to 0.9 and back in 0.48 s, stepped on the shared tick:
                // no animation asks for every frame the display can show
                // while the recording runs.
                StudioFrameTick {
                    interval: StudioMotion.liveStepInterval
                    running: pill.pulses && halo.visible
                    onRunningChanged: if (!running) halo.scale = 1
                    onTriggered: {
                        const t = Date.now() % 480
                        halo.scale = t < 240 ? 1 - 0.1 * t / 240 : 0.9 + 0.1 * (t - 240) / 240
                    }
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: StudioPalette.red
            }
        }
        StudioText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            font: StudioFont.mono(11)
            tracking: 0.4
            lineHeightMultiple: 1.4
            color: StudioPalette.red
        }
    }
}
