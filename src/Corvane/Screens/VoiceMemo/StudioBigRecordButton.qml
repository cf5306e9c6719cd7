import QtQuick
import QtQuick.Shapes
import Corvane.DesignSystem

// The record panel's big round button, 100 × 100: a halo, an accent disc
// and its glyph: a square with a red dot while recording (halo and dot
// pulse between 1.0 and 1.06), a round dot while not. Only the circle takes
// clicks; Space and Return press it too. The caller decides what a press
// does (`pressed`).
Item {
    id: button

    property bool isRecording: false
    // The current scale of the halo and the red dot.
    property real pulseScale: 1.0
    readonly property bool pulsing: pulse.running

    signal pressed()

    implicitWidth: 100
    implicitHeight: 100
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    //% "Stop recording"
    Accessible.name: button.isRecording ? qsTrId("studio.bigRecordButton.a11y.stop")
                                        //% "Start recording"
                                        : qsTrId("studio.bigRecordButton.a11y.start")
    Accessible.onPressAction: button.pressed()
    Keys.onSpacePressed: button.pressed()
    Keys.onReturnPressed: button.pressed()

    // Swings while recording, unless motion is reduced; settles back to 1.0
    // with a short ease when recording stops.
    SequentialAnimation {
        id: pulse
        running: button.isRecording && button.visible && !StudioAppearance.reduceMotion
        loops: Animation.Infinite
        NumberAnimation { target: button; property: "pulseScale"; to: 1.06; duration: 240; easing.type: Easing.InOutSine } // qmllint disable
        NumberAnimation { target: button; property: "pulseScale"; to: 1.0; duration: 240; easing.type: Easing.InOutSine } // qmllint disable
        onRunningChanged: if (!running) settle.restart()
    }
    NumberAnimation {
        id: settle
        target: button
        property: "pulseScale"
        to: 1.0
        duration: StudioAppearance.reduceMotion ? 1 : 120
        easing.type: Easing.OutCubic // qmllint disable
    }

    // The glow under the whole button.
    Rectangle {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 8
        width: 96
        height: 96
        radius: 48
        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.12)
    }

    Rectangle {
        id: halo
        objectName: "bigRecordHalo"
        anchors.centerIn: parent
        width: 100
        height: 100
        radius: 50
        scale: button.pulseScale
        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.12)
    }

    Shape {
        id: disc
        anchors.centerIn: parent
        width: 84
        height: 84

        ShapePath {
            strokeColor: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.4)
            strokeWidth: 2
            fillGradient: RadialGradient {
                centerX: 42
                centerY: 42
                centerRadius: 60
                focalX: 42
                focalY: 42
                focalRadius: 0
                GradientStop { position: 0; color: StudioPalette.accent }
                GradientStop { position: 1; color: StudioPalette.accentDeep }
            }
            PathAngleArc {
                centerX: 42
                centerY: 42
                radiusX: 41
                radiusY: 41
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Item {
        objectName: "bigRecordGlyph"
        anchors.centerIn: parent
        width: 22
        height: 22

        Rectangle {
            objectName: "bigRecordStopGlyph"
            anchors.centerIn: parent
            visible: button.isRecording
            width: 18
            height: 18
            radius: 4
            color: StudioPalette.background

            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                scale: button.pulseScale
                color: StudioPalette.red
            }
        }
        Rectangle {
            objectName: "bigRecordStartGlyph"
            anchors.fill: parent
            visible: !button.isRecording
            radius: 11
            color: StudioPalette.background
        }
    }

    StudioFocusRing {
        controlRadius: 50
        visible: button.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor // qmllint disable
        // The button is its circle, not its square frame.
        onClicked: mouse => {
            const dx = mouse.x - width / 2
            const dy = mouse.y - height / 2
            if (dx * dx + dy * dy <= 50 * 50)
                button.pressed()
        }
    }
}
