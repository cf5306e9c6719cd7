import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Corvane.DesignSystem
import Corvane.Screens

// The classic recording screen's card: the big record button, the seeded
// decorative waveform (not the signal) and the two-channel level meter over
// its gain caption, on a dim rounded card with an accent glow behind it.
// The caller owns the values and decides what the button does.
Item {
    id: panel

    property bool isRecording: false
    property real leftLevel: 0
    property real rightLevel: 0
    // Shown as given.
    property string gainLabel
    property int seed: 0

    signal recordToggle()

    implicitWidth: row.implicitWidth + 44
    implicitHeight: Math.max(row.implicitHeight, 100) + 44

    // The glow, reaching 30 points past the card.
    Shape {
        anchors.fill: parent
        anchors.margins: -30
        z: -1

        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: (panel.width + 60) / 2
                centerY: (panel.height + 60) / 2
                centerRadius: 280
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                GradientStop { position: 0; color: StudioPalette.accentDim }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0
            startY: 0
            PathLine { x: panel.width + 60; y: 0 }
            PathLine { x: panel.width + 60; y: panel.height + 60 }
            PathLine { x: 0; y: panel.height + 60 }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        objectName: "recordPanelCard"
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(0, 0, 0, StudioAppearance.dark ? 0.25 : 0.04)
        border.width: 1
        border.color: StudioPalette.borderHi
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 22
        spacing: 22

        StudioBigRecordButton {
            objectName: "recordPanelButton"
            Layout.preferredWidth: 100
            Layout.minimumWidth: 100
            Layout.preferredHeight: 100
            Layout.alignment: Qt.AlignVCenter // qmllint disable
            isRecording: panel.isRecording
            onPressed: panel.recordToggle()
        }

        Item {
            id: waveRegion
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            Layout.alignment: Qt.AlignVCenter // qmllint disable
            // Never narrower than 120 points, so 96 bars keep a width.
            StudioHeroWaveform {
                objectName: "recordPanelWaveform"
                anchors.centerIn: parent
                width: Math.max(waveRegion.width, 120)
                height: Math.min(waveRegion.height, 96)
                bars: 96
                seed: panel.seed
                showsPlayhead: true
                textColor: StudioPalette.text
                accentColor: StudioPalette.accent
                accentDeepColor: StudioPalette.accentDeep
                Accessible.role: Accessible.Graphic
                //% "Input waveform"
                Accessible.name: qsTrId("studio.heroWaveform.a11y.label")
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 200
            Layout.minimumWidth: 200
            Layout.maximumWidth: 200
            Layout.alignment: Qt.AlignVCenter // qmllint disable
            spacing: 8

            StudioVUMeterStrip {
                objectName: "recordPanelMeter"
                Layout.fillWidth: true
                leftLevel: panel.leftLevel
                rightLevel: panel.rightLevel
                segments: 32
            }
            StudioText {
                objectName: "recordPanelGain"
                font: StudioFont.mono(11)
                tracking: 0.4
                lineHeightMultiple: 1.4
                color: StudioPalette.textFaint
                text: panel.gainLabel
            }
        }
    }
}
