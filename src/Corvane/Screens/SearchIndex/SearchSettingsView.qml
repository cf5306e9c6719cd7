import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The search pane: the switch for indexing new transcripts, the embedding
// model and "<indexed> of <total>" segments, and Rebuild Index — while it
// runs, a progress bar with Cancel instead. Segments a rebuild could not
// index are counted below it. The counts are read again each time the pane
// is shown.
StudioSettingsPane {
    id: pane
    //% "Search"
    title: qsTrId("settings.search.title")

    required property SearchSettingsViewModel viewModel

    Component.onCompleted: pane.viewModel.refreshCounts()

    StudioSettingsSection {
        StudioSwitch {
            objectName: "searchAutoIndex"
            Layout.fillWidth: true
            //% "Index new transcripts for semantic search"
            text: qsTrId("settings.search.autoIndex.toggle")
            checked: pane.viewModel.autoIndexEnabled
            onToggled: pane.viewModel.autoIndexEnabled = checked
        }
    }

    StudioSettingsSection {
        ValueRow {
            //% "Embedding model"
            label: qsTrId("settings.search.embeddingModel.label")
            value: pane.viewModel.modelLabel
            valueName: "searchModelLabel"
        }
        ValueRow {
            //% "Indexed segments"
            label: qsTrId("settings.search.indexStatus.row")
            value: pane.viewModel.indexStatusText
            valueName: "searchIndexStatus"
            monospaced: true
        }
    }

    StudioSettingsSection {
        CorvaneButton {
            objectName: "searchReindex"
            visible: !pane.viewModel.reindexing
            variant: CorvaneButton.Secondary
            systemImage: "arrow.clockwise"
            //% "Rebuild Index"
            text: qsTrId("settings.search.reindex.button")
            onClicked: pane.viewModel.reindex()
        }
        ColumnLayout {
            objectName: "searchReindexProgress"
            Layout.fillWidth: true
            visible: pane.viewModel.reindexing
            spacing: 6
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: StudioPalette.surfaceMax
                Rectangle {
                    objectName: "searchReindexBar"
                    width: parent.width * Math.max(0, Math.min(1, pane.viewModel.reindexProgress))
                    height: parent.height
                    radius: 3
                    color: StudioPalette.accent
                }
            }
            RowLayout {
                Layout.fillWidth: true
                StudioText {
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    //% "Rebuilding the index…"
                    text: qsTrId("settings.search.reindex.progress")
                }
                Item {
                    Layout.fillWidth: true
                }
                CorvaneButton {
                    objectName: "searchReindexCancel"
                    variant: CorvaneButton.Secondary
                    //% "Cancel"
                    text: qsTrId("settings.search.reindex.cancel")
                    onClicked: pane.viewModel.cancelReindex()
                }
            }
        }
        StudioText {
            objectName: "searchReindexFailures"
            Layout.fillWidth: true
            visible: pane.viewModel.failedSegmentCount > 0
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            //% "%n segment(s) could not be indexed. Rebuild again to retry them."
            text: qsTrId("settings.search.reindex.failed", pane.viewModel.failedSegmentCount)
        }
    }

    component ValueRow: RowLayout {
        id: valueRow
        property string label
        property string value
        property string valueName
        property bool monospaced: false
        Layout.fillWidth: true
        StudioText {
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: valueRow.label
        }
        StudioText {
            objectName: valueRow.valueName
            font: valueRow.monospaced ? StudioFont.mono(13) : StudioFont.sans(13)
            color: SystemColorToken.secondary
            text: valueRow.value
        }
    }
}
