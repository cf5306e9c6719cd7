pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The local-models settings pane: the installed models (newest first) with
// the total size, each with make-default and delete (after a confirmation
// naming its size, and saying when it is the default); then every model of
// the catalog with its download, progress and cancel; cancel-all while two
// or more downloads run.
StudioScreen {
    id: screen

    required property LocalModelsViewModel viewModel
    property string pendingDeletion: ""

    screenModel: screen.viewModel
    Component.onCompleted: screen.viewModel.refresh()

    toolbar: [
        CorvaneButton {
            objectName: "cancelAllDownloads"
            variant: CorvaneButton.Secondary
            visible: screen.viewModel.runningDownloads >= 2
            //% "Cancel All Downloads"
            text: qsTrId("settings.localModels.cancelAll")
            onClicked: screen.viewModel.cancelAllDownloads()
        }
    ]

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 8

            StudioSectionHeading {
                Layout.leftMargin: 24
                Layout.topMargin: 16
                //% "Installed"
                title: qsTrId("settings.localModels.installed.header")
            }
            StudioText {
                objectName: "noInstalledModels"
                Layout.leftMargin: 24
                visible: !screen.viewModel.hasInstalledModels
                color: StudioPalette.textDim
                //% "No speech model is installed yet. Download one below."
                text: qsTrId("settings.localModels.installed.empty")
            }
            Repeater {
                model: screen.viewModel.installedRows
                delegate: Rectangle {
                    id: installedRow
                    required property string variantId
                    required property string displayName
                    required property string caption
                    required property string status
                    required property bool isDefault
                    objectName: "installedRow_" + installedRow.variantId
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    implicitHeight: installedLayout.implicitHeight + 24
                    radius: 12
                    color: StudioPalette.surface
                    border.color: StudioPalette.border

                    // The same frame as a catalog row: icon, the texts taking
                    // the spare width, the actions at the right edge.
                    RowLayout {
                        id: installedLayout
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        anchors.topMargin: 12
                        anchors.bottomMargin: 12
                        spacing: 16
                        ModelIconTile {}
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                StudioText {
                                    id: installedTitle
                                    objectName: "installedTitle"
                                    elide: Text.ElideRight
                                    text: installedRow.displayName
                                    font: StudioFont.sans(14, Font.Medium)
                                    tracking: -0.2
                                }
                                Rectangle {
                                    objectName: "defaultBadge"
                                    visible: installedRow.isDefault
                                    implicitWidth: defaultText.implicitWidth + 12
                                    implicitHeight: defaultText.implicitHeight + 4
                                    radius: height / 2
                                    color: StudioPalette.accentDim
                                    StudioText {
                                        id: defaultText
                                        anchors.centerIn: parent
                                        //% "Default"
                                        text: qsTrId("settings.localModels.row.default").toUpperCase()
                                        font: StudioFont.mono(10, Font.DemiBold)
                                        tracking: 0.8
                                        color: StudioPalette.accent
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                            }
                            StudioText {
                                objectName: "installedCaption"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: installedRow.caption
                                font: StudioFont.mono(11)
                                tracking: 0.4
                                color: StudioPalette.textFaint
                            }
                        }
                        CorvaneButton {
                            visible: installedRow.status === "needsRedownload"
                            //% "Download Again"
                            text: qsTrId("settings.localModels.row.redownload")
                            onClicked: screen.viewModel.redownload(installedRow.variantId)
                        }
                        CorvaneButton {
                            objectName: "makeDefault"
                            visible: !installedRow.isDefault && installedRow.status === "installed"
                            variant: CorvaneButton.Secondary
                            //% "Make Default"
                            text: qsTrId("settings.localModels.row.makeDefault")
                            onClicked: screen.viewModel.setDefault(installedRow.variantId)
                        }
                        CorvaneButton {
                            objectName: "deleteModel"
                            variant: CorvaneButton.Destructive
                            //% "Delete"
                            text: qsTrId("settings.localModels.row.delete")
                            onClicked: {
                                screen.pendingDeletion = installedRow.variantId
                                confirmDelete.open()
                            }
                        }
                    }
                }
            }
            StudioText {
                objectName: "storageFooter"
                Layout.leftMargin: 24
                visible: screen.viewModel.hasInstalledModels
                color: StudioPalette.textDim
                font: StudioFont.sans(11)
                //% "Total: %1 across %n model(s)"
                text: qsTrId("settings.localModels.storage.footer", screen.viewModel.installedCount)
                      .arg(screen.viewModel.totalInstalledText)
            }

            StudioSectionHeading {
                Layout.leftMargin: 24
                Layout.topMargin: 16
                //% "Available"
                title: qsTrId("settings.localModels.available.header")
            }
            Repeater {
                model: screen.viewModel.catalogRows
                delegate: ModelPickerRow {
                    id: catalogRow
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    onDownloadRequested: screen.viewModel.download(catalogRow.variantId)
                    onCancelRequested: screen.viewModel.cancelDownload(catalogRow.variantId)
                }
            }
            Item {
                Layout.preferredHeight: 16
            }
        }
    }

    StudioConfirmation {
        id: confirmDelete
        objectName: "confirmDeleteModel"
        //% "Delete this model?"
        title: qsTrId("settings.localModels.delete.title")
        //% "The model's files are removed from this computer. If it is the default, the newest other model becomes the default."
        message: qsTrId("settings.localModels.delete.body")
        cancelButton.objectName: "confirmDeleteModelCancel"
        actionButton.objectName: "confirmDeleteModelDelete"
        onConfirmed: screen.viewModel.remove(screen.pendingDeletion)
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
            //% "OK"
            text: qsTrId("common.ok")
            onClicked: errorAlert.close()
        }
    }
}
