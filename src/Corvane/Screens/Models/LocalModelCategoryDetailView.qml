pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One category of the local-models pane, opened over it: for Whisper every
// catalog variant but the recommended one (which the pane shows itself), each
// with its controls and the highlight frame; every other category is an
// empty state with its icon. Delete is asked of the pane, which confirms.
Item {
    id: detail

    property string category
    property LocalModelsPaneViewModel viewModel: null
    readonly property bool holdsModels: detail.category === "localWhisper"
    readonly property ScrollView scroller: list

    signal back
    signal deleteRequested(string variantId)

    function findRow(variantId) {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && item.variantId === variantId)
                return item
        }
        return null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 12
            spacing: 8
            CorvaneButton {
                objectName: "categoryBack"
                variant: CorvaneButton.Secondary
                systemImage: "chevron.left"
                //% "Local Models"
                text: qsTrId("settings.localModels.category.back")
                onClicked: detail.back()
            }
            StudioText {
                objectName: "categoryTitle"
                font: StudioFont.sans(15, Font.DemiBold)
                text: detail.viewModel ? detail.viewModel.categoryTitle(detail.category) : ""
            }
        }

        ScrollView {
            id: list
            objectName: "categoryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: detail.holdsModels
            contentWidth: availableWidth

            ColumnLayout {
                width: list.availableWidth
                spacing: 8

                StudioText {
                    objectName: "categoryEmpty"
                    Layout.leftMargin: 24
                    Layout.topMargin: 8
                    visible: rows.count === 0
                    color: StudioPalette.textDim
                    //% "No models to show."
                    text: qsTrId("settings.localModels.empty.title")
                }
                Repeater {
                    id: rows
                    model: detail.viewModel ? detail.viewModel.whisperRows : null
                    delegate: LocalModelRow {
                        id: modelRow
                        required property bool inCatalog
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        highlighted: detail.viewModel.highlightedVariantId === modelRow.variantId
                        onDownloadRequested: detail.viewModel.download(modelRow.variantId)
                        onRedownloadRequested: detail.viewModel.download(modelRow.variantId)
                        onCancelRequested: detail.viewModel.cancelDownload(modelRow.variantId)
                        onActivateRequested: detail.viewModel.setDefault(modelRow.variantId)
                        onDeleteRequested: detail.deleteRequested(modelRow.variantId)
                    }
                }
                Item {
                    Layout.preferredHeight: 16
                }
            }
        }

        EmptyState {
            objectName: "categoryPlaceholder"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !detail.holdsModels
            systemImage: detail.viewModel ? detail.viewModel.categorySymbol(detail.category) : ""
            //% "Nothing here yet"
            title: qsTrId("settings.localModels.category.empty.title")
            //% "Models of this kind are not available on this computer."
            subtitle: qsTrId("settings.localModels.category.empty.subtitle")
        }
    }
}
