import QtQuick
import QtTest
import Corvane.Screens

// The booth shell keeps its rails at 240 and 260 points and gives the stage
// what is left (nothing in a narrow window), with full-height dividers; the
// record panel's button says what it does and reports each press, and its
// waveform never gets narrower than 120 points.
Item {
    id: root
    width: 900
    height: 400

    StudioBoothShell {
        id: shell
        anchors.fill: parent
        takesRail: Rectangle { objectName: "railContent"; width: 10; height: 10 }
        stage: Rectangle { objectName: "stageContent"; anchors.fill: parent }
        rightRail: Rectangle { objectName: "rightContent"; width: 10; height: 10 }
    }

    StudioRecordPanel {
        id: panel
        width: 500
        height: 200
        visible: false
        leftLevel: 0.5
        rightLevel: 0.5
        gainLabel: "Auto · -40 dB"
        seed: 7
    }

    SignalSpy {
        id: toggles
        target: panel
        signalName: "recordToggle"
    }

    TestCase {
        name: "StudioBoothShell"
        when: windowShown

        function column(name) {
            return findChild(shell, name)
        }

        function cleanup() {
            root.width = 900
            panel.visible = false
            panel.isRecording = false
            toggles.clear()
        }

        function test_railsKeepTheirWidthsAndTheStageTakesTheRest() {
            compare(column("boothShellTakesRail").width, 240)
            compare(column("boothShellRightRail").width, 260)
            compare(column("boothShellStage").width, 400)
            compare(findChild(shell, "stageContent").width, 400)
            compare(column("boothShellLeftDivider").height, 400, "a short rail still has a full divider")
            compare(column("boothShellRightDivider").height, 400)
            root.width = 450
            compare(column("boothShellTakesRail").width, 240)
            compare(column("boothShellRightRail").width, 260)
            compare(column("boothShellStage").width, 0)
        }

        function test_theRecordButtonSaysWhatItDoesAndReportsEachPress() {
            panel.visible = true
            const button = findChild(panel, "recordPanelButton")
            compare(button.Accessible.name, qsTrId("studio.bigRecordButton.a11y.start"))
            verify(button.Accessible.name !== qsTrId("studio.bigRecordButton.a11y.stop"))
            verify(findChild(panel, "bigRecordStartGlyph").visible)
            panel.isRecording = true
            compare(button.Accessible.name, qsTrId("studio.bigRecordButton.a11y.stop"))
            verify(findChild(panel, "bigRecordStopGlyph").visible)
            mouseClick(button, 50, 50)
            compare(toggles.count, 1)
            mouseClick(button, 2, 2) // the square's corner lies outside the circle
            compare(toggles.count, 1)
            verify(findChild(panel, "recordPanelWaveform").width >= 120)
            compare(findChild(panel, "recordPanelGain").text, "Auto · -40 dB")
        }
    }
}
