pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Corvane.DesignSystem

// Where a new take begins: a dashed rule (4 on, 4 off, from a full dash) on
// each side of a capsule naming the take and its start; inset 28 pt above,
// 20 pt below and 94 pt at the leading edge. The pill never shrinks; the
// rules give up their width first.
Item {
    id: rule

    property int takeIndex
    property string startTimecode

    //% "TAKE %1 · %2"
    readonly property string pillText: qsTrId("studio.finished.transcript.takeBreak %lld %@").arg(rule.takeIndex).arg(rule.startTimecode)

    implicitHeight: line.implicitHeight + 28 + 20
    Accessible.role: Accessible.StaticText
    Accessible.name: rule.pillText

    component DashedRule: Shape {
        id: dashed
        property color color
        implicitHeight: 1
        ShapePath {
            strokeColor: dashed.color
            strokeWidth: 1
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 4]
            dashOffset: 0
            startX: 0
            startY: 0.5
            PathLine {
                x: dashed.width
                y: 0.5
            }
        }
    }

    RowLayout {
        id: line
        x: 94
        y: 28
        width: rule.width - 94
        spacing: 10

        DashedRule {
            Layout.fillWidth: true
            color: StudioPalette.border
        }
        Rectangle {
            objectName: "takePill"
            Layout.minimumWidth: pill.implicitWidth + 16
            Layout.preferredWidth: pill.implicitWidth + 16
            Layout.preferredHeight: pill.implicitHeight + 6
            radius: height / 2
            color: StudioPalette.background
            border.color: StudioPalette.border
            border.width: 1

            StudioText {
                id: pill
                objectName: "takePillText"
                anchors.centerIn: parent
                font: StudioFont.mono(10, Font.DemiBold)
                tracking: 0.8
                color: StudioPalette.textFaint
                text: rule.pillText
            }
        }
        DashedRule {
            Layout.fillWidth: true
            color: StudioPalette.border
        }
    }
}
