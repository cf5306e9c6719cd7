import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The column titles above the library's rows, aligned with
// StudioTranscriptListRow's cells: mono 10 semibold, tracking 0.8, textFaint.
Item {
    id: header

    implicitHeight: cells.implicitHeight + 8

    component ColumnTitle: StudioText {
        font: StudioFont.mono(10, Font.DemiBold)
        tracking: 0.8
        color: StudioPalette.textFaint
        elide: Text.ElideRight
    }

    RowLayout {
        id: cells
        x: 14
        y: 4
        width: header.width - 28
        spacing: 10

        Item {
            Layout.preferredWidth: 20
        }
        Item {
            Layout.preferredWidth: 24
        }
        ColumnTitle {
            Layout.fillWidth: true
            //% "TITLE"
            text: qsTrId("transcriptions.column.title")
        }
        ColumnTitle {
            Layout.preferredWidth: 100
            //% "WHEN"
            text: qsTrId("transcriptions.column.when")
        }
        ColumnTitle {
            Layout.preferredWidth: 110
            //% "LENGTH"
            text: qsTrId("transcriptions.column.length")
        }
        ColumnTitle {
            Layout.preferredWidth: 200
            //% "SPEAKERS"
            text: qsTrId("transcriptions.column.speakers")
        }
        ColumnTitle {
            Layout.preferredWidth: 70
            horizontalAlignment: Text.AlignRight
            //% "SIZE"
            text: qsTrId("transcriptions.column.size")
        }
        Item {
            Layout.preferredWidth: 28
        }
    }
}
