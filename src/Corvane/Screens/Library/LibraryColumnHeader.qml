import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The column titles above the library's rows, aligned with
// StudioTranscriptListRow's cells (the same width hints, column by column):
// mono 10 semibold, tracking 0.8, textFaint.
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
            Layout.minimumWidth: 20
        }
        Item {
            Layout.preferredWidth: 24
            Layout.minimumWidth: 24
        }
        ColumnTitle {
            objectName: "columnTitleTitle"
            Layout.fillWidth: true
            Layout.preferredWidth: 160
            Layout.minimumWidth: 160
            Layout.maximumWidth: 100000
            //% "TITLE"
            text: qsTrId("transcriptions.column.title")
        }
        ColumnTitle {
            objectName: "columnTitle_when"
            Layout.preferredWidth: 100
            Layout.minimumWidth: 100
            //% "WHEN"
            text: qsTrId("transcriptions.column.when")
        }
        ColumnTitle {
            objectName: "columnTitle_length"
            Layout.preferredWidth: 110
            Layout.minimumWidth: 110
            //% "LENGTH"
            text: qsTrId("transcriptions.column.length")
        }
        ColumnTitle {
            objectName: "columnTitle_speakers"
            Layout.preferredWidth: 200
            Layout.minimumWidth: 60
            Layout.maximumWidth: 200
            //% "SPEAKERS"
            text: qsTrId("transcriptions.column.speakers")
        }
        ColumnTitle {
            objectName: "columnTitle_size"
            Layout.preferredWidth: 70
            Layout.minimumWidth: 70
            horizontalAlignment: Text.AlignRight
            //% "SIZE"
            text: qsTrId("transcriptions.column.size")
        }
        Item {
            Layout.preferredWidth: 28
            Layout.minimumWidth: 28
        }
    }
}
