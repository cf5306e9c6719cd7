pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The Dictations page: the saved dictations newest first, each row with its
// title, when it was made, how long it is and the start of what was said;
// a row opens the dictation's page. A search field narrows the rows; select
// mode picks rows to move to the trash. Without any dictation, an empty
// state invites the user to set dictation up.
StudioScreen {
    id: screen

    required property DictationsViewModel viewModel

    screenModel: screen.viewModel
    toolbar: [
        ToolButton {
            objectName: "dictationsSelect"
            visible: screen.viewModel.hasDictations
            text: screen.viewModel.isSelectModeActive
                  //% "Done"
                  ? qsTrId("dictations.toolbar.done")
                  //% "Select"
                  : qsTrId("dictations.toolbar.select")
            onClicked: screen.viewModel.toggleSelectMode()
        },
        ToolButton {
            id: deleteButton
            objectName: "dictationsDelete"
            visible: screen.viewModel.hasDictations && screen.viewModel.isSelectModeActive
            enabled: screen.viewModel.selectedCount > 0
            //% "Delete"
            text: qsTrId("dictations.toolbar.delete")
            onClicked: screen.viewModel.deleteSelected()
            contentItem: RowLayout {
                spacing: 6
                StudioSymbol {
                    name: "trash"
                    size: 13
                    color: deleteButton.enabled ? SystemColorToken.red : SystemColorToken.secondary
                }
                StudioText {
                    font: StudioFont.sans(13)
                    color: deleteButton.enabled ? SystemColorToken.red : SystemColorToken.secondary
                    text: deleteButton.text
                }
            }
        },
        Rectangle {
            objectName: "dictationsSearch"
            implicitWidth: searchRow.implicitWidth + 16
            implicitHeight: searchRow.implicitHeight + 8
            radius: 8
            color: SystemColorToken.controlBackground
            //% "Search dictations"
            Accessible.name: qsTrId("dictations.search.accessibility")

            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                spacing: 4

                StudioSymbol {
                    name: "magnifyingglass"
                    size: 13
                    color: SystemColorToken.secondary
                    Accessible.ignored: true
                }
                TextField {
                    objectName: "dictationsSearchField"
                    Layout.preferredWidth: 180
                    Layout.minimumWidth: 120
                    background: null
                    padding: 0
                    //% "Search history…"
                    placeholderText: qsTrId("dictations.search.placeholder")
                    text: screen.viewModel.searchText
                    selectByMouse: true
                    onTextEdited: screen.viewModel.searchText = text
                }
            }
        }
    ]

    // Drawn here rather than as the frame's empty state, so that it reads the
    // view model directly.
    StudioEmptyState {
        objectName: "dictationsEmpty"
        anchors.fill: parent
        visible: !screen.viewModel.hasDictations
        systemImage: "character.cursor.ibeam"
        iconStyle: StudioEmptyState.Compact
        //% "No dictations yet"
        title: qsTrId("dictations.empty.title")
        //% "Hold your dictation key anywhere to speak instead of typing. What you dictate is kept here."
        subtitle: qsTrId("dictations.empty.subtitle")
        //% "Set Up Dictation"
        ctaLabel: screen.viewModel.canSetUp ? qsTrId("dictations.empty.cta") : ""
        onCtaTriggered: screen.viewModel.setupDictation()
    }

    ListView {
        id: list
        objectName: "dictationsList"
        anchors.fill: parent
        visible: screen.viewModel.hasDictations
        clip: true
        spacing: 2
        topMargin: 8
        bottomMargin: 12
        model: screen.viewModel.dictations
        ScrollBar.vertical: ScrollBar {}

        delegate: DictationRow {
            id: dictation
            required property string recordingId
            x: 20
            width: list.width - 40
            isSelectMode: screen.viewModel.isSelectModeActive
            isSelected: screen.viewModel.selectedCount > 0 && screen.viewModel.isSelected(dictation.recordingId)
            enabled: dictation.isSelectMode || screen.viewModel.canOpenDictations
            onToggleSelection: screen.viewModel.toggleSelection(dictation.recordingId)
            onOpened: screen.viewModel.openDictation(dictation.recordingId)
        }
    }
}
