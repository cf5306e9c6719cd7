pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The local-models settings pane: a search in the toolbar; the installed
// models (newest first) with the space they take, the recommended model while
// it is not installed, and the categories, each opening its own list. Delete
// asks first, naming the model, the space it frees and whether it is the
// default. A request to show a model highlights its row for a moment and
// scrolls to it (opening its category when it is listed only there).
StudioSettingsPane {
    id: screen

    // The lists scroll by themselves.
    scrolls: false

    required property LocalModelsPaneViewModel viewModel
    property string pendingDeletion: ""
    // The category whose list is open over the pane; empty for the pane itself.
    property string openedCategory: ""

    screenModel: screen.viewModel
    Component.onCompleted: {
        screen.viewModel.highlightChanged.connect(screen.showHighlight)
        screen.viewModel.refresh()
    }

    function requestDelete(variantId) {
        screen.pendingDeletion = variantId
        confirmDelete.open()
    }

    function openCategory(category) {
        screen.openedCategory = category
    }

    // Centres the row of `variantId` in the shown list, if it has one there.
    function scrollTo(variantId) {
        const page = screen.openedCategory.length > 0 ? detail : rootPage
        const target = page.findRow(variantId) // qmllint disable
        if (!target)
            return
        const flick = page.scroller.contentItem
        const y = target.mapToItem(flick.contentItem, 0, 0).y
        const wanted = y - (flick.height - target.height) / 2
        scrollAnimation.target = flick
        scrollAnimation.to = Math.max(0, Math.min(wanted, flick.contentHeight - flick.height))
        scrollAnimation.restart()
    }

    NumberAnimation {
        id: scrollAnimation
        property: "contentY"
        duration: StudioMotion.duration(250)
        easing.type: Easing.InOutQuad // qmllint disable
    }

    // A model to show: its category opens when only that lists it, then the
    // row scrolls into view.
    function showHighlight() {
        const category = screen.viewModel.pushedCategoryForHighlight
        if (category.length > 0 && screen.openedCategory.length === 0)
            screen.openCategory(category)
        if (screen.viewModel.highlightedVariantId.length > 0)
            Qt.callLater(screen.scrollTo, screen.viewModel.highlightedVariantId)
    }

    toolbar: [
        TextField {
            objectName: "localModelsSearch"
            implicitWidth: 200
            selectByMouse: true
            //% "Search models"
            placeholderText: qsTrId("settings.localModels.search.placeholder")
            text: screen.viewModel.searchQuery
            onTextEdited: screen.viewModel.searchQuery = text
        },
        CorvaneButton {
            objectName: "cancelAllDownloads"
            variant: CorvaneButton.Secondary
            visible: screen.viewModel.runningDownloads >= 2
            //% "Cancel All Downloads"
            text: qsTrId("settings.localModels.cancelAll")
            onClicked: screen.viewModel.cancelAllDownloads()
        }
    ]

    // A model row over one of the pane's lists.
    component PaneRow: LocalModelRow {
        id: paneRow
        required property bool inCatalog
        Layout.fillWidth: true
        highlighted: screen.viewModel.highlightedVariantId === paneRow.variantId
        canRedownload: paneRow.inCatalog
        onDownloadRequested: screen.viewModel.download(paneRow.variantId)
        onCancelRequested: screen.viewModel.cancelDownload(paneRow.variantId)
        onActivateRequested: screen.viewModel.setDefault(paneRow.variantId)
        onDeleteRequested: screen.requestDelete(paneRow.variantId)
        onRedownloadRequested: screen.viewModel.redownload(paneRow.variantId)
    }

    ScrollView {
        id: rootPage
        objectName: "localModelsRoot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: screen.openedCategory.length === 0
        readonly property ScrollView scroller: rootPage
        function findRow(variantId) {
            for (const repeater of [downloadedList, recommendedList]) {
                for (let i = 0; i < repeater.count; ++i) {
                    const item = repeater.itemAt(i)
                    if (item && item.variantId === variantId)
                        return item
                }
            }
            return null
        }
        contentWidth: availableWidth

        ColumnLayout {
            width: rootPage.availableWidth
            spacing: 8

            StudioSettingsSectionTitle {
                objectName: "downloadedSection"
                Layout.topMargin: 16
                visible: downloadedList.count > 0
                //% "Downloaded"
                title: qsTrId("settings.localModels.section.downloaded")
            }
            Repeater {
                id: downloadedList
                model: screen.viewModel.downloadedRows
                delegate: PaneRow {
                }
            }
            RowLayout {
                objectName: "storageFooter"
                visible: downloadedList.count > 0
                spacing: 8
                StudioSymbol {
                    Layout.preferredWidth: 24
                    name: "internaldrive"
                    color: StudioPalette.textDim
                }
                StudioText {
                    objectName: "storageFooterText"
                    color: StudioPalette.textDim
                    font: StudioFont.sans(11)
                    //% "Total: %1 across %n model(s)"
                    text: qsTrId("settings.localModels.storage.footer", screen.viewModel.installedCount)
                          .arg(screen.viewModel.totalInstalledText)
                }
            }

            StudioSettingsSectionTitle {
                objectName: "recommendedSection"
                Layout.topMargin: 16
                visible: recommendedList.count > 0
                //% "Recommended"
                title: qsTrId("settings.localModels.section.recommended")
            }
            Repeater {
                id: recommendedList
                model: screen.viewModel.recommendedRows
                delegate: PaneRow {
                }
            }

            StudioSettingsSectionTitle {
                objectName: "categoriesSection"
                Layout.topMargin: 16
                visible: categoryList.count > 0
                //% "Categories"
                title: qsTrId("settings.localModels.section.categories")
            }
            Repeater {
                id: categoryList
                model: screen.viewModel.categoryRows
                delegate: ItemDelegate {
                    id: categoryRow
                    required property string category
                    required property string title
                    required property string systemImage
                    objectName: "category_" + categoryRow.category
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        spacing: 12
                        StudioSymbol {
                            Layout.preferredWidth: 24
                            name: categoryRow.systemImage
                            color: StudioPalette.textDim
                        }
                        StudioText {
                            Layout.fillWidth: true
                            text: categoryRow.title
                        }
                        StudioSymbol {
                            name: "chevron.right"
                            color: StudioPalette.textFaint
                        }
                    }
                    onClicked: screen.openCategory(categoryRow.category)
                }
            }
            StudioText {
                objectName: "noSearchResults"
                Layout.topMargin: 16
                visible: screen.viewModel.isLoaded && downloadedList.count === 0 && recommendedList.count === 0
                         && categoryList.count === 0
                color: StudioPalette.textDim
                //% "No model matches the search."
                text: qsTrId("settings.localModels.search.empty")
            }
            Item {
                Layout.preferredHeight: 16
            }
        }
    }

    LocalModelCategoryDetailView {
        id: detail
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: screen.openedCategory.length > 0
        category: screen.openedCategory
        viewModel: screen.viewModel
        onBack: screen.openedCategory = ""
        onDeleteRequested: variantId => screen.requestDelete(variantId)
    }

    StudioConfirmation {
        id: confirmDelete
        objectName: "confirmDeleteModel"
        title: screen.viewModel.deletionTitle(screen.pendingDeletion)
        message: screen.viewModel.deletionMessage(screen.pendingDeletion)
        cancelButton.objectName: "confirmDeleteModelCancel"
        actionButton.objectName: "confirmDeleteModelDelete"
        onConfirmed: {
            const variantId = screen.pendingDeletion
            screen.pendingDeletion = ""
            screen.viewModel.remove(variantId)
        }
        onCancelled: screen.pendingDeletion = ""
    }
    StudioAlert {
        id: errorAlert
        objectName: "localModelsError"
        visible: screen.viewModel.errorMessage.length > 0
        //% "Local Models"
        title: qsTrId("settings.localModels.error.title")
        message: screen.viewModel.errorMessage
        onClosed: screen.viewModel.clearError()

        CorvaneButton {
            objectName: "localModelsErrorOk"
            variant: CorvaneButton.Primary
            //% "Done"
            text: qsTrId("common.done")
            onClicked: errorAlert.close()
        }
    }
}
