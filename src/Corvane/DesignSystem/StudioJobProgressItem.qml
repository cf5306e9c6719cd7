import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One job in flight: its file name on the first line (medium 12.5 in text,
// one line, shortened) with the percentage at the trailing edge (mono 11 in
// accent), a 4-high bar whose fill runs from accentDeep to accent over a
// surface track, and the status upper-cased (mono 10 semibold, tracking 0.8,
// in textFaint), 6 apart. An indeterminate job has neither percentage nor
// bar, and so has a job whose progress is not a number: nobody knows it yet,
// which is neither "0 %" nor "100 %". Progress outside 0…1 is clamped as it
// is drawn. One accessibility element: the file name, then the status (with
// the percentage when known).
Item {
    id: item

    property real progress: 0
    property string filename
    property string status
    property bool isIndeterminate: false

    readonly property real fraction: StudioFormat.unitFraction(progress)
    // Whether the percentage and the bar show.
    readonly property bool showsProgress: !isIndeterminate && !isNaN(progress)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: filename
    Accessible.description: StudioFormat.jobAccessibleValue(progress, status, isIndeterminate)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        // The name line: the percentage shares the name's baseline.
        Item {
            Layout.fillWidth: true
            implicitWidth: name.implicitWidth + (percent.visible ? 8 + percent.implicitWidth : 0)
            implicitHeight: name.implicitHeight

            StudioText {
                id: name
                objectName: "jobFilename"
                anchors.left: parent.left
                anchors.right: percent.visible ? percent.left : parent.right
                anchors.rightMargin: percent.visible ? 8 : 0
                text: item.filename
                font: StudioFont.sans(12.5, Font.Medium)
                color: StudioPalette.text
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            StudioText {
                id: percent
                objectName: "jobPercent"
                anchors.right: parent.right
                anchors.baseline: name.baseline
                visible: item.showsProgress
                text: StudioFormat.percent(item.progress)
                font: StudioFont.mono(11)
                color: StudioPalette.accent
                Accessible.ignored: true
            }
        }

        Rectangle {
            objectName: "jobBar"
            visible: item.showsProgress
            Layout.fillWidth: true
            implicitHeight: 4
            radius: 4
            color: StudioPalette.surface

            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * item.fraction
                radius: 4
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: StudioPalette.accentDeep
                    }
                    GradientStop {
                        position: 1
                        color: StudioPalette.accent
                    }
                }
            }
        }

        StudioText {
            objectName: "jobStatus"
            Layout.fillWidth: true
            text: item.status.toLocaleUpperCase()
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.textFaint
            maximumLineCount: 1
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
