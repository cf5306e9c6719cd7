pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The first-launch model picker: every variant of the catalog in its own
// order, each with its download, progress and cancel; Skip and Done at the
// bottom (Done once any model is installed). It closes itself 0.6 s after
// the first model is installed. A failure shows the downloader's reason in
// an alert; the row goes back to its download pill. Drawn in the screen
// frame without its header: the picker brings its own headline.
StudioScreen {
    id: picker

    required property LocalModelsViewModel viewModel
    // In its own window the picker closes that window when it is done; the
    // onboarding embeds it and follows dismissed() instead.
    property bool closesWindow: true
    // Whether the installed list was empty when last seen (null: not loaded).
    property var wasEmpty: null

    signal dismissed
    // Skip was clicked (before dismissed()).
    signal skipped

    function dismiss() {
        picker.dismissed()
        if (picker.closesWindow && picker.Window.window)
            picker.Window.window.close()
    }

    implicitWidth: 600
    implicitHeight: 640
    showsHeader: false

    readonly property bool loaded: picker.viewModel.isLoaded
    readonly property bool hasModels: picker.viewModel.hasInstalledModels

    Component.onCompleted: {
        if (picker.loaded)
            picker.wasEmpty = !picker.hasModels
        picker.viewModel.refresh()
    }
    // The first list read says whether the user starts without a model; a
    // model installed after that closes the picker.
    onLoadedChanged: {
        if (picker.loaded && picker.wasEmpty === null)
            picker.wasEmpty = !picker.hasModels
    }
    onHasModelsChanged: {
        if (!picker.loaded)
            return
        if (picker.wasEmpty === true && picker.hasModels && !autoDismiss.running) {
            console.info("Auto-dismissing model picker after first install.")
            autoDismiss.start()
        }
        picker.wasEmpty = !picker.hasModels
    }
    PauseAnimation {
        id: autoDismiss
        duration: 600
        onFinished: picker.dismiss()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 24

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    Layout.topMargin: 28
                    spacing: 16

                    StudioText {
                        //% "ON-DEVICE TRANSCRIPTION"
                        text: qsTrId("onboarding.modelPicker.eyebrow")
                        font: StudioFont.mono(10, Font.DemiBold)
                        tracking: 0.8
                        color: StudioPalette.accent
                    }
                    StudioText {
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        font: StudioFont.serif(32)
                        tracking: -0.6
                        //% "Pick a speech model to "
                        text: qsTrId("onboarding.modelPicker.headline.prefix")
                              + "<i><font color=\"" + StudioPalette.accent + "\">"
                              //% "get started"
                              + qsTrId("onboarding.modelPicker.headline.emphasis") + "</font></i>"
                    }
                    StudioText {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(15)
                        tracking: -0.1
                        lineHeightMultiple: 1.2
                        color: StudioPalette.textDim
                        //% "Corvane transcribes on this computer. Download one model now; you can add or remove models later in Settings → Local Models."
                        text: qsTrId("onboarding.modelPicker.subtitle")
                    }
                    StudioBulletList {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        //% "Your audio never leaves this computer."
                        items: [qsTrId("onboarding.modelPicker.trust.local")]
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    Layout.topMargin: 8
                    Layout.bottomMargin: 16
                    spacing: 8

                    Repeater {
                        model: picker.viewModel.catalogRows
                        delegate: ModelPickerRow {
                            id: modelRow
                            Layout.fillWidth: true
                            onDownloadRequested: picker.viewModel.download(modelRow.variantId)
                            onCancelRequested: picker.viewModel.cancelDownload(modelRow.variantId)
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 32
            color: StudioPalette.surface
            Rectangle {
                width: parent.width
                height: 1
                color: StudioPalette.border
            }

            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                spacing: 16

                AbstractButton {
                    id: skip
                    objectName: "modelPickerSkip"
                    hoverEnabled: true
                    leftPadding: 8
                    rightPadding: 8
                    // As tall as Done beside it: the whole footer row takes the click.
                    topPadding: 10
                    bottomPadding: 10
                    contentItem: StudioText {
                        //% "Skip for now"
                        text: qsTrId("onboarding.modelPicker.skip")
                        font: StudioFont.sans(13)
                        color: skip.hovered ? StudioPalette.text : StudioPalette.textDim
                    }
                    onClicked: {
                        picker.skipped()
                        picker.dismiss()
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                StudioText {
                    Layout.maximumWidth: 260
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    font: StudioFont.sans(12)
                    color: StudioPalette.textFaint
                    //% "Models are stored on this computer."
                    text: qsTrId("onboarding.modelPicker.footer")
                }
                CorvaneButton {
                    objectName: "modelPickerDone"
                    variant: CorvaneButton.Studio
                    enabled: picker.viewModel.hasInstalledModels
                    //% "Done"
                    text: qsTrId("onboarding.modelPicker.done")
                    onClicked: picker.dismiss()
                }
            }
        }
    }

    StudioAlert {
        id: errorAlert
        objectName: "modelPickerError"
        messageObjectName: "modelPickerErrorText"
        visible: picker.viewModel.errorMessage.length > 0
        //% "The model could not be installed"
        title: qsTrId("onboarding.modelPicker.error.title")
        message: picker.viewModel.errorMessage
        onClosed: picker.viewModel.clearError()

        CorvaneButton {
            objectName: "modelPickerErrorOk"
            variant: CorvaneButton.Primary
            //% "OK"
            text: qsTrId("common.ok")
            onClicked: errorAlert.close()
        }
    }
}
