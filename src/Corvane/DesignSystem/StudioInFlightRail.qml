pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The rail of jobs in flight, 360 wide with everything at the top, inset 16,
// 16 between its parts: a section heading "In flight" counting the jobs;
// one progress item per job (14 apart; its bar drawn at the job's progress,
// or neither bar nor percentage while that progress is not a number, which
// is how a job says nobody knows it yet) or, without jobs, "Nothing in the
// queue.";
// and, when `weeklyStats` has rows, a hairline in border (4 above and below)
// and the week's statistics card. `jobs` is a list model with the roles
// jobId, filename, progress and status; `weeklyStats` one with label and
// value. `stats` is a single extra line the rail does not draw.
Item {
    id: rail

    property var jobs: null
    property var stats: null
    property var weeklyStats: null

    readonly property int jobCount: jobItems.count
    readonly property bool showsWeeklyStats: statsCard.visible

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 32
    width: 360
    Accessible.role: Accessible.Grouping
    //% "In flight"
    Accessible.name: qsTrId("In flight")

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 16

        StudioSectionHeading {
            objectName: "inFlightHeading"
            Layout.fillWidth: true
            title: qsTrId("In flight")
            eyebrow: String(rail.jobCount)
        }

        StudioText {
            objectName: "inFlightEmpty"
            Layout.fillWidth: true
            visible: rail.jobCount === 0
            // Shown as written, in every language.
            text: "Nothing in the queue."
            font: StudioFont.sans(12)
            lineHeightMultiple: 1.5
            wrapMode: Text.Wrap
            color: StudioPalette.textFaint
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: rail.jobCount > 0
            spacing: 14

            Repeater {
                id: jobItems
                model: rail.jobs

                delegate: StudioJobProgressItem {
                    required property string jobId
                    required filename
                    required progress
                    required status

                    objectName: "inFlightJob_" + jobId
                    Layout.fillWidth: true
                    isIndeterminate: false
                }
            }
        }

        Rectangle {
            objectName: "inFlightHairline"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: statsCard.visible
            implicitHeight: 1
            color: StudioPalette.border
        }

        StudioWeeklyStats {
            id: statsCard
            objectName: "inFlightWeeklyStats"
            Layout.fillWidth: true
            visible: statsCard.rowCount > 0
            //% "This week"
            eyebrow: qsTrId("studio.weeklyStats.eyebrow")
            rows: rail.weeklyStats
        }
    }
}
