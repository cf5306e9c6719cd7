pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The translation tab: the provider and the target language above the
// transcript's text and its translation side by side, each column with its
// character count and a copy button; a DeepL translation above the cost
// threshold asks first. Showing the tab, and each change of provider or
// target, refreshes it (the stored copy, or a new translation).
Item {
    id: tab

    required property TranscriptTranslationViewModel viewModel

    objectName: "translationTab"

    function refresh() {
        tab.viewModel.refresh()
    }

    Component.onCompleted: tab.refresh()

    component TranslationColumn: ColumnLayout {
        id: column

        property string title
        property string language
        property string body
        property string error
        property bool loading: false
        property bool didCopy: false

        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            StudioText {
                font: StudioFont.sans(11, Font.DemiBold)
                color: SystemColorToken.secondary
                text: column.title.toUpperCase()
            }
            Rectangle {
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 4
                radius: height / 2
                color: SystemColorToken.controlBackground
                StudioText {
                    id: badge
                    anchors.centerIn: parent
                    font: StudioFont.sans(11)
                    color: SystemColorToken.primary
                    text: column.language
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScrollView {
                anchors.fill: parent
                visible: !column.loading && column.error === "" && column.body !== ""
                TextEdit {
                    objectName: "columnText"
                    width: parent ? parent.width : 0
                    padding: 12
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: StudioFont.sans(13)
                    color: SystemColorToken.primary
                    text: column.body
                }
            }
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 40
                visible: column.loading || column.error !== "" || column.body === ""
                spacing: 8
                BusyIndicator {
                    Layout.leftMargin: Math.max(0, (parent.width - implicitWidth) / 2)
                    visible: column.loading
                    running: column.loading
                }
                StudioSymbol {
                    Layout.leftMargin: Math.max(0, (parent.width - implicitWidth) / 2)
                    visible: !column.loading
                    name: column.error !== "" ? "exclamationmark.triangle" : "text.bubble"
                    size: 28
                    color: column.error !== "" ? SystemColorToken.red : SystemColorToken.secondary
                    Accessible.ignored: true
                }
                StudioText {
                    objectName: "columnState"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(column.error !== "" ? 13 : 12, column.error !== "" ? Font.DemiBold : Font.Normal)
                    color: column.error !== "" ? SystemColorToken.primary : SystemColorToken.secondary
                    //% "Translating…"
                    text: column.loading ? qsTrId("transcript.translation.loading")
                        //% "Translation failed"
                        : column.error !== "" ? qsTrId("transcript.translation.error.title")
                        //% "Nothing translated yet"
                        : qsTrId("transcript.translation.empty.title")
                }
                StudioText {
                    objectName: "columnError"
                    Layout.fillWidth: true
                    visible: !column.loading && column.error !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    text: column.error
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            StudioText {
                objectName: "characterCount"
                font: StudioFont.mono(11)
                color: SystemColorToken.secondary
                text: Number(column.loading ? 0 : column.body.length).toLocaleString(Qt.locale(), "f", 0)
                //% "Characters"
                Accessible.name: qsTrId("transcript.translation.characterCount.label")
            }
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "copyButton"
                variant: CorvaneButton.Secondary
                systemImage: column.didCopy ? "checkmark" : "doc.on.doc"
                //% "Copied"
                text: column.didCopy ? qsTrId("transcript.translation.copy.success")
                    //% "Copy"
                    : qsTrId("transcript.translation.copy")
                enabled: !column.loading && column.error === "" && column.body.trim() !== ""
                onClicked: {
                    tab.viewModel.copyText(column.body)
                    column.didCopy = true
                    copyFeedback.restart()
                }
            }
        }
        SequentialAnimation {
            id: copyFeedback
            PauseAnimation {
                duration: 1400
            }
            onFinished: column.didCopy = false
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12
            visible: tab.viewModel.hasProvider || tab.viewModel.canOpenSettings
            StudioText {
                visible: tab.viewModel.hasProvider
                font: StudioFont.sans(12)
                color: SystemColorToken.secondary
                //% "Provider"
                text: qsTrId("transcript.translation.provider.label")
            }
            StudioPicker {
                objectName: "providerPicker"
                visible: tab.viewModel.hasProvider
                model: tab.viewModel.providers
                textRole: "label"
                valueRole: "kind"
                enabled: !tab.viewModel.isTranslating
                currentIndex: tab.viewModel.providers.indexOf(tab.viewModel.providerKind)
                onActivated: {
                    tab.viewModel.providerKind = currentValue
                    tab.refresh()
                }
            }
            Item {
                Layout.fillWidth: true
            }
            StudioText {
                visible: tab.viewModel.hasProvider
                font: StudioFont.sans(12)
                color: SystemColorToken.secondary
                //% "Translate into"
                text: qsTrId("transcript.translation.target.picker")
            }
            StudioPicker {
                objectName: "languagePicker"
                visible: tab.viewModel.hasProvider
                Layout.maximumWidth: 220
                Layout.preferredWidth: 220
                model: tab.viewModel.targets
                textRole: "label"
                valueRole: "code"
                enabled: !tab.viewModel.isTranslating
                currentIndex: tab.viewModel.targets.indexOf(tab.viewModel.targetLanguage)
                onActivated: {
                    tab.viewModel.targetLanguage = currentValue
                    tab.refresh()
                }
            }
            CorvaneButton {
                objectName: "translationSettingsButton"
                visible: tab.viewModel.canOpenSettings
                variant: CorvaneButton.Secondary
                systemImage: "gearshape"
                //% "Translation Settings…"
                text: qsTrId("transcript.translation.openSettings")
                onClicked: tab.viewModel.openSettings()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true

            TranslationColumn {
                objectName: "sourceColumn"
                SplitView.preferredWidth: tab.width / 2
                SplitView.minimumWidth: 200
                //% "Original"
                title: qsTrId("transcript.translation.source.label")
                language: tab.viewModel.sourceLanguageName
                body: tab.viewModel.sourceText
            }
            TranslationColumn {
                objectName: "targetColumn"
                SplitView.minimumWidth: 200
                //% "Translation"
                title: qsTrId("transcript.translation.target.label")
                language: tab.viewModel.targetLanguageName
                loading: tab.viewModel.isTranslating
                error: tab.viewModel.translationError
                body: tab.viewModel.translatedText
            }
        }

        // What the translation costs with the shown provider.
        Rectangle {
            visible: costCaption.visible
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        AbstractButton {
            id: costCaption
            objectName: "costCaption"
            visible: tab.viewModel.costCaption.length > 0
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            readonly property color captionColor: tab.viewModel.costCaptionIsPaid ? SystemColorToken.accent
                                                                                  : SystemColorToken.secondary
            enabled: tab.viewModel.costCaptionOpensSettings
            hoverEnabled: enabled
            Accessible.name: tab.viewModel.costCaption
            onClicked: tab.viewModel.openSettings()
            contentItem: RowLayout {
                spacing: 4
                StudioSymbol {
                    name: tab.viewModel.costCaptionSymbol
                    size: 12
                    color: costCaption.captionColor
                }
                StudioText {
                    objectName: "costCaptionText"
                    font: StudioFont.sans(11)
                    color: costCaption.captionColor
                    text: tab.viewModel.costCaption
                }
            }
        }
    }

    StudioSheet {
        id: costWarning
        objectName: "costWarning"
        width: 420
        visible: tab.viewModel.isShowingCostWarning
        onRejected: tab.viewModel.cancelCostWarning()
        //% "Translate with DeepL?"
        title: qsTrId("translation.cost.warning.title")

        StudioText {
            objectName: "costWarningText"
            width: parent.width
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: SystemColorToken.primary
            text: tab.viewModel.costWarningText
        }

        footer: RowLayout {
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "costWarningCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("translation.cost.warning.cancel")
                onClicked: tab.viewModel.cancelCostWarning()
            }
            CorvaneButton {
                objectName: "costWarningConfirm"
                //% "Translate"
                text: qsTrId("translation.cost.warning.confirm")
                onClicked: tab.viewModel.confirmCostWarning()
            }
            Item {
                Layout.preferredWidth: 12
                Layout.preferredHeight: 52
            }
        }
    }
}
