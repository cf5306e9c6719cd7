pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The transcript library: a search field and the sort menu in the header; the
// source chips and the density switch on a bar above the list; the
// transcripts as a grid of four card columns or as rows under column titles;
// the empty state when nothing is left to show. A card or a row opens its
// transcript when transcripts can be opened; its right-click menu opens it or
// moves it to the trash.
StudioScreen {
    id: screen

    required property TranscriptionsViewModel viewModel
    // The transcript whose menu is open, and whether it is a meeting's.
    property string menuTranscriptId: ""
    property bool menuHasMeeting: false

    screenModel: screen.viewModel

    function showMenu(transcriptId: string, hasMeeting: bool, from: Item, x: real, y: real) {
        screen.menuTranscriptId = transcriptId
        screen.menuHasMeeting = hasMeeting
        const at = from.mapToItem(screen, x, y)
        transcriptMenu.popup(screen, at.x, at.y)
    }

    Menu {
        id: transcriptMenu
        objectName: "libraryTranscriptMenu"

        MenuItem {
            objectName: "libraryMenuOpen"
            visible: screen.viewModel.canOpenTranscripts
            height: visible ? implicitHeight : 0
            //% "Open"
            text: qsTrId("transcriptions.contextMenu.open")
            onTriggered: screen.viewModel.open(screen.menuTranscriptId)
        }
        MenuItem {
            objectName: "libraryMenuOpenMeeting"
            visible: screen.menuHasMeeting && screen.viewModel.canOpenMeetings
            height: visible ? implicitHeight : 0
            //% "Open Meeting"
            text: qsTrId("transcriptions.contextMenu.openMeeting")
            onTriggered: screen.viewModel.openMeeting(screen.menuTranscriptId)
        }
        MenuSeparator {}
        MenuItem {
            id: trashItem
            objectName: "libraryMenuTrash"
            //% "Move to Trash"
            text: qsTrId("transcriptions.contextMenu.moveToTrash")
            icon.source: "image://corvane.symbol/trash/regular/ffffff/32"
            icon.width: 16
            icon.height: 16
            icon.color: trashItem.highlighted ? trashItem.palette.highlightedText : trashItem.palette.windowText
            onTriggered: screen.viewModel.moveToTrash(screen.menuTranscriptId)
        }
    }

    toolbar: [
        TextField {
            id: field
            objectName: "librarySearchField"
            Layout.preferredWidth: 240
            //% "Search transcripts"
            placeholderText: qsTrId("search.placeholder.history")
            text: screen.viewModel.searchText
            selectByMouse: true
            onTextEdited: screen.viewModel.searchText = field.text
        },
        ToolButton {
            id: sortButton
            objectName: "librarySortButton"
            //% "Sort transcriptions"
            Accessible.name: qsTrId("transcriptions.sort.label")
            ToolTip.visible: sortButton.hovered
            ToolTip.text: qsTrId("transcriptions.sort.label")
            onClicked: sortMenu.open()
            contentItem: StudioSymbol {
                name: "arrow.up.arrow.down"
                size: 14
                color: StudioPalette.textDim
            }

            Menu {
                id: sortMenu
                objectName: "librarySortMenu"
                y: sortButton.height
                Repeater {
                    model: screen.viewModel.sortOptionNames
                    delegate: MenuItem {
                        required property string modelData
                        required property int index
                        objectName: "sortEntry"
                        text: modelData
                        checkable: true
                        checked: index === screen.viewModel.sortOption
                        onTriggered: screen.viewModel.sortOption = index
                    }
                }
            }
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "libraryFilterBar"
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 16

            StudioFilterChipGroup {
                objectName: "librarySourceChips"
                //% "All"
                options: [{ value: "all", label: qsTrId("transcriptions.filter.all") },
                          //% "Memos"
                          { value: "mic", label: qsTrId("transcriptions.filter.mic") },
                          //% "Meetings"
                          { value: "meet", label: qsTrId("transcriptions.filter.meet") },
                          //% "Dictations"
                          { value: "dict", label: qsTrId("transcriptions.filter.dict") },
                          //% "Imported"
                          { value: "file", label: qsTrId("transcriptions.filter.file") }]
                selection: screen.viewModel.sourceFilter
                onSelected: value => screen.viewModel.sourceFilter = value
            }
            Item {
                Layout.fillWidth: true
            }
            LibraryDensityPicker {
                objectName: "libraryDensity"
                showsRows: screen.viewModel.showsRows
                onChosen: rows => screen.viewModel.showsRows = rows
            }
        }

        StudioEmptyState {
            objectName: "libraryEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Not while the library is still being read.
            visible: screen.viewModel.transcripts.count === 0 && !screen.viewModel.busy
            systemImage: "doc.text"
            //% "No transcripts here"
            title: qsTrId("transcriptions.empty.title")
            //% "Record a memo, import a file or join a meeting; its transcript appears here."
            subtitle: qsTrId("transcriptions.empty.subtitle")
        }

        GridView {
            id: grid
            objectName: "libraryCards"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Also while the library is read, holding the bar above in place.
            visible: !screen.viewModel.showsRows && (screen.viewModel.transcripts.count > 0 || screen.viewModel.busy)
            leftMargin: 22
            rightMargin: 12
            topMargin: 12
            bottomMargin: 22
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: Math.max(20, Math.floor((grid.width - 34) / 4))
            cellHeight: 172
            // Only the shown density has the rows: a hidden view has no
            // size, and would make a delegate for every row of the library.
            model: screen.viewModel.showsRows ? null : screen.viewModel.transcripts
            delegate: Item {
                id: cell

                required property string transcriptId
                required property string title
                required property string when
                required property string duration
                required property int source
                required property string snippet
                required property bool hasMeeting

                width: grid.cellWidth
                height: grid.cellHeight

                StudioTranscriptCard {
                    objectName: "libraryCard_" + cell.transcriptId
                    width: cell.width - 10
                    height: cell.height - 10
                    source: cell.source
                    when: cell.when
                    duration: cell.duration
                    title: cell.title
                    snippet: cell.snippet
                    clickable: screen.viewModel.canOpenTranscripts
                    onClicked: screen.viewModel.open(cell.transcriptId)
                }
                // Right clicks only (set once made: the lint of Qt 6.4 does
                // not know the type of the buttons flag; 2 is Qt.RightButton).
                MouseArea {
                    id: cardMenuArea
                    anchors.fill: parent
                    onClicked: mouse => screen.showMenu(cell.transcriptId, cell.hasMeeting, cardMenuArea, mouse.x, mouse.y)
                    Component.onCompleted: cardMenuArea.acceptedButtons = 2
                }
            }
        }

        // Above the rows rather than the list's own header: this document's
        // components are bound, and Qt 6.4 cannot make a view's header
        // component from such a document.
        LibraryColumnHeader {
            id: columnHeader
            objectName: "libraryColumnHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            visible: rows.visible
        }

        ListView {
            id: rows
            objectName: "libraryRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            visible: screen.viewModel.showsRows && (screen.viewModel.transcripts.count > 0 || screen.viewModel.busy)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 22
            model: screen.viewModel.showsRows ? screen.viewModel.transcripts : null
            // An item of a known height, not a Column: a Column learns its
            // height only when it is polished, and the list would make a
            // delegate for every row while they all read as zero high.
            delegate: Item {
                id: rowCell

                required property string transcriptId
                required property string title
                required property string status
                required property string when
                required property string duration
                required property string fileSize
                required property int source
                required property bool isTranscribed
                required property int seed
                required property bool hasMeeting

                width: rows.width
                height: listRow.implicitHeight + separator.height

                StudioTranscriptListRow {
                    id: listRow
                    objectName: "libraryRow_" + rowCell.transcriptId
                    width: rowCell.width
                    title: rowCell.title
                    status: rowCell.status
                    when: rowCell.when
                    duration: rowCell.duration
                    fileSize: rowCell.fileSize
                    isTranscribed: rowCell.isTranscribed
                    sourceLetter: ["M", "Z", "V", "T", "P", "F", "D", "C"][rowCell.source]
                    sourceColor: [StudioPalette.accent, "#6EA8FF", StudioPalette.green, "#9D7FD8", StudioPalette.red, "#B89CC8",
                                  StudioPalette.textDim, "#4FB3A9"][rowCell.source]
                    seed: rowCell.seed
                    showsActions: false
                    onTapped: screen.viewModel.open(rowCell.transcriptId)
                }
                MouseArea {
                    id: rowMenuArea
                    anchors.fill: listRow
                    onClicked: mouse => screen.showMenu(rowCell.transcriptId, rowCell.hasMeeting, rowMenuArea, mouse.x, mouse.y)
                    Component.onCompleted: rowMenuArea.acceptedButtons = 2
                }
                Rectangle {
                    id: separator
                    y: listRow.implicitHeight
                    width: rowCell.width
                    height: 1
                    color: StudioPalette.border
                }
            }
        }
    }
}
