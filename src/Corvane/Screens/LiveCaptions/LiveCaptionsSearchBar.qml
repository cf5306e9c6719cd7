import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The search bar in the top bar's place: the query (the view model searches
// as it is typed), the number of hits, previous and next, and close.
RowLayout {
    id: bar

    required property LiveCaptionsWindowViewModel viewModel

    signal closeRequested

    function focusField() {
        searchField.forceActiveFocus()
    }

    spacing: 8

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 30
        radius: 15
        color: StudioPalette.surface
        border.width: 1
        border.color: StudioPalette.border

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 6
            spacing: 6
            StudioSymbol {
                name: "magnifyingglass"
                size: 12
                color: StudioPalette.textDim
            }
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                background: null
                color: StudioPalette.text
                font.pixelSize: 13
                //% "Search captions"
                placeholderText: qsTrId("liveCaptions.search.placeholder")
                text: bar.viewModel.searchQuery
                onTextEdited: bar.viewModel.searchQuery = searchField.text
            }
            StudioText {
                objectName: "hitCount"
                font: StudioFont.mono(10.5)
                color: StudioPalette.textFaint
                //% "%n result(s)"
                text: qsTrId("liveCaptions.search.results.format", bar.viewModel.searchResults.count)
            }
            LiveCaptionsIconButton {
                symbol: "chevron.up"
                size: 18
                //% "Previous result"
                label: qsTrId("liveCaptions.search.prev.accessibilityLabel")
                onClicked: bar.viewModel.previousHit()
            }
            LiveCaptionsIconButton {
                symbol: "chevron.down"
                size: 18
                //% "Next result"
                label: qsTrId("liveCaptions.search.next.accessibilityLabel")
                onClicked: bar.viewModel.nextHit()
            }
        }
    }
    LiveCaptionsIconButton {
        objectName: "closeSearchButton"
        symbol: "xmark"
        //% "Close search"
        label: qsTrId("liveCaptions.search.close.accessibilityLabel")
        onClicked: bar.closeRequested()
    }
}
