pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Choosing the Notion database transcripts are exported into: every
// database the saved token can see (searched afresh at each opening and by
// Refresh), one selectable row each; Choose makes the selected one the
// target and closes. A database without the "Corvane ID" column is marked,
// and choosing it says that re-exports will make new pages instead of
// replacing the earlier one. Escape closes, Return chooses when Choose is on.
StudioSheet {
    id: sheet

    property NotionIntegrationSettingsViewModel viewModel: null
    // The selected database's id; empty while none is selected.
    property string selectedId
    readonly property int selectedRow: sheet.viewModel !== null && sheet.selectedId.length > 0
        ? sheet.viewModel.databases.indexOf(sheet.selectedId) : -1
    property bool selectedHasIdColumn
    readonly property bool canChoose: sheet.selectedRow >= 0 && sheet.viewModel !== null && !sheet.viewModel.isChoosing

    function select(row) {
        const list = sheet.viewModel.databases;
        if (row < 0 || row >= list.count)
            return;
        const item = databaseList.itemAtIndex(row) as NotionDatabaseRow;
        if (item === null)
            return;
        sheet.selectedId = item.databaseId;
        sheet.selectedHasIdColumn = item.hasIdColumn;
        databaseList.positionViewAtIndex(row, ListView.Contain);
    }

    function choose() {
        if (sheet.canChoose)
            sheet.viewModel.choose(sheet.selectedId);
    }

    objectName: "notionPickerSheet"
    width: 520
    // 420, taller only while a note or an error needs the room.
    height: Math.max(420, sheet.implicitHeight)
    padding: 32
    onAboutToShow: {
        sheet.selectedId = "";
        if (sheet.viewModel !== null) {
            sheet.viewModel.clearError();
            sheet.viewModel.search();
        }
    }
    onOpened: {
        content.forceActiveFocus();
        sheet.viewModel.sheetShown("picker");
    }

    // A stored choice closes the sheet; a refused one leaves it open.
    property NotionIntegrationSettingsViewModel followed: null
    function follow() {
        if (sheet.viewModel !== null && sheet.followed !== sheet.viewModel) {
            sheet.viewModel.databaseChosen.connect(sheet.close);
            sheet.followed = sheet.viewModel;
        }
    }
    onViewModelChanged: sheet.follow()
    Component.onCompleted: sheet.follow()

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 20
        focus: true
        Keys.onReturnPressed: sheet.choose()
        Keys.onEnterPressed: sheet.choose()
        Keys.onUpPressed: sheet.select(sheet.selectedRow < 0 ? 0 : sheet.selectedRow - 1)
        Keys.onDownPressed: sheet.select(sheet.selectedRow + 1)

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font: StudioFont.sans(17, Font.Bold)
                color: StudioPalette.text
                //% "Choose a Notion Database"
                text: qsTrId("notion.picker.sheet.title")
                Accessible.role: Accessible.Heading
            }
            CorvaneButton {
                objectName: "notionRefreshButton"
                variant: CorvaneButton.Secondary
                systemImage: "arrow.clockwise"
                enabled: sheet.viewModel !== null && !sheet.viewModel.isLoadingPicker
                //% "Refresh"
                text: qsTrId("notion.picker.sheet.refreshButton")
                onClicked: sheet.viewModel.search()
            }
        }

        // The body: the first of searching, a failure, the list, nothing found.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 220
            implicitHeight: 220

            RowLayout {
                objectName: "notionPickerLoading"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 12
                visible: sheet.viewModel !== null && sheet.viewModel.isLoadingPicker
                spacing: 8
                BusyIndicator {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    running: parent.visible
                }
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(12)
                    color: SystemColorToken.secondary
                    //% "Looking for databases…"
                    text: qsTrId("notion.picker.sheet.loading")
                }
            }

            NotionErrorRow {
                objectName: "notionPickerError"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: sheet.viewModel !== null && !sheet.viewModel.isLoadingPicker
                    && sheet.viewModel.pickerErrorKey.length > 0
                message: sheet.viewModel !== null ? sheet.viewModel.pickerErrorText : ""
                detail: sheet.viewModel !== null ? sheet.viewModel.pickerErrorDetail : ""
            }

            Rectangle {
                anchors.fill: databaseList
                anchors.margins: -1
                visible: databaseList.visible
                radius: 6
                color: "transparent"
                border.color: SystemColorToken.separator
            }

            ListView {
                id: databaseList
                objectName: "notionDatabaseList"
                anchors.fill: parent
                anchors.margins: 1
                visible: sheet.viewModel !== null && !sheet.viewModel.isLoadingPicker
                    && sheet.viewModel.pickerErrorKey.length === 0 && databaseList.count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: sheet.viewModel !== null ? sheet.viewModel.databases : null
                currentIndex: sheet.selectedRow
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {}

                delegate: NotionDatabaseRow {
                    id: row
                    required property int index
                    width: databaseList.width
                    selected: sheet.selectedId === row.databaseId
                    onPicked: sheet.select(row.index)
                    onPickedAndChosen: {
                        sheet.select(row.index);
                        sheet.choose();
                    }
                }

            }

            StudioText {
                objectName: "notionPickerEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: sheet.viewModel !== null && !sheet.viewModel.isLoadingPicker
                    && sheet.viewModel.pickerErrorKey.length === 0 && databaseList.count === 0
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12)
                color: SystemColorToken.secondary
                //% "No databases found. In Notion, share a database with your integration (••• › Connections), then refresh."
                text: qsTrId("notion.picker.sheet.empty")
            }
        }

        // Re-exports find their earlier page by the id column; without one
        // every export makes a new page.
        RowLayout {
            objectName: "notionNoIdColumnNote"
            Layout.fillWidth: true
            visible: sheet.selectedRow >= 0 && !sheet.selectedHasIdColumn
            spacing: 6
            StudioSymbol {
                Layout.topMargin: 1
                name: "info.circle"
                size: 14
                color: SystemColorToken.secondary
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "This database has no “Corvane ID” property: exporting a transcript again creates a new page instead of updating the earlier one."
                text: qsTrId("notion.picker.sheet.noIdColumn")
            }
        }

        NotionErrorRow {
            objectName: "notionChooseError"
            Layout.fillWidth: true
            visible: sheet.viewModel !== null && sheet.viewModel.errorMessage.length > 0
            message: sheet.viewModel !== null ? sheet.viewModel.errorMessage : ""
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "notionPickerCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.close()
            }
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "notionChooseButton"
                variant: CorvaneButton.Primary
                enabled: sheet.canChoose
                //% "Choose Database"
                text: qsTrId("notion.settings.chooseDatabaseButton")
                onClicked: sheet.choose()
            }
        }
    }
}
