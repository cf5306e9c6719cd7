import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The search page: a search field in the header, then the card for an empty
// query, the hits by meaning and by words, or the card for a search that
// found nothing. A card opens its transcript when transcripts can be opened.
StudioScreen {
    id: screen

    required property SearchViewModel viewModel

    screenModel: screen.viewModel
    busy: screen.viewModel.isSearching
    empty: screen.viewModel.content !== SearchViewModel.Results
    emptyState: Item {
        SearchEmptyStateCard {
            anchors.fill: parent
            visible: screen.viewModel.content === SearchViewModel.EmptyQuery
            //% "Search your library"
            title: qsTrId("search.empty.title")
            //% "Find what was said in any transcript, by meaning or by its exact words."
            subtitle: qsTrId("search.empty.subtitle")
            systemImage: "magnifyingglass.circle"
        }
        SearchEmptyStateCard {
            objectName: "searchNoResults"
            anchors.fill: parent
            visible: screen.viewModel.content !== SearchViewModel.EmptyQuery
            //% "No results"
            title: qsTrId("search.noResults.title")
            //% "Nothing in your transcripts matches this search. Try other words."
            subtitle: qsTrId("search.noResults.subtitle")
            systemImage: "questionmark.circle"
        }
    }

    toolbar: [
        TextField {
            id: field
            objectName: "searchField"
            Layout.preferredWidth: 280
            focus: true
            //% "Search transcripts"
            placeholderText: qsTrId("search.placeholder")
            text: screen.viewModel.queryText
            selectByMouse: true
            onTextEdited: {
                screen.viewModel.queryText = field.text
                screen.viewModel.scheduleSearch()
            }
        }
    ]

    ScrollView {
        id: scroller
        objectName: "searchResults"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 12

            Item {
                Layout.preferredHeight: 0
            }
            StudioText {
                objectName: "searchNotice"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                visible: text.length > 0
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                text: screen.viewModel.notice
            }
            SearchResultSection {
                objectName: "semanticSection"
                Layout.fillWidth: true
                //% "Related by meaning"
                title: qsTrId("search.semanticSection.title")
                hits: screen.viewModel.semanticHits
                lexical: false
                queryTokens: screen.viewModel.queryTokens
                canOpen: screen.viewModel.canOpenHits
                onOpened: segmentId => screen.viewModel.openHit(segmentId)
            }
            SearchResultSection {
                objectName: "lexicalSection"
                Layout.fillWidth: true
                //% "Matching words"
                title: qsTrId("search.lexicalSection.title")
                hits: screen.viewModel.lexicalHits
                lexical: true
                queryTokens: screen.viewModel.queryTokens
                canOpen: screen.viewModel.canOpenHits
                onOpened: segmentId => screen.viewModel.openHit(segmentId)
            }
            Item {
                Layout.preferredHeight: 0
            }
        }
    }
}
