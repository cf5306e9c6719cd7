import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The search bar in the top bar's place, 40 high: a capsule (radius 8, the
// surface with a borderHi hairline) holding the magnifying glass, the query
// (the view model searches as it is typed), the number of hits and previous
// and next; then close. The bar never clears the query or drops the focus
// itself: close is the panel's to handle, and so is Return.
RowLayout {
    id: bar

    required property LiveCaptionsWindowViewModel viewModel

    signal closeRequested

    function focusField() {
        searchField.forceActiveFocus()
    }

    implicitHeight: 40
    spacing: 8

    Rectangle {
        objectName: "searchCapsule"
        Layout.fillWidth: true
        implicitHeight: capsuleRow.implicitHeight + 10
        radius: 8
        color: StudioPalette.surface
        border.width: 1
        border.color: StudioPalette.borderHi

        RowLayout {
            id: capsuleRow
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 8
            anchors.topMargin: 5
            anchors.bottomMargin: 5
            spacing: 8
            StudioSymbol {
                name: "magnifyingglass"
                size: 12
                color: StudioPalette.textDim
            }
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                padding: 0
                background: null
                color: StudioPalette.text
                font.family: StudioFont.sans(13).family
                font.pixelSize: 13
                font.letterSpacing: -0.1
                horizontalAlignment: TextInput.AlignLeft
                //% "Search captions"
                placeholderText: qsTrId("liveCaptions.search.placeholder")
                Accessible.name: searchField.placeholderText
                text: bar.viewModel.searchQuery
                onTextEdited: bar.viewModel.searchQuery = searchField.text
            }
            StudioText {
                objectName: "hitCount"
                font: StudioFont.mono(10.5)
                tracking: 0.4
                color: StudioPalette.textFaint
                //% "%n result(s)"
                text: qsTrId("liveCaptions.search.results.format", bar.viewModel.searchResults.count)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                spacing: 2
                LiveCaptionsIconButton {
                    objectName: "previousHitButton"
                    size: 18
                    symbol: "chevron.up"
                    symbolSize: 9
                    //% "Previous result"
                    label: qsTrId("liveCaptions.search.prev.accessibilityLabel")
                    onClicked: bar.viewModel.previousHit()
                }
                LiveCaptionsIconButton {
                    objectName: "nextHitButton"
                    size: 18
                    symbol: "chevron.down"
                    symbolSize: 9
                    //% "Next result"
                    label: qsTrId("liveCaptions.search.next.accessibilityLabel")
                    onClicked: bar.viewModel.nextHit()
                }
            }
        }
    }
    LiveCaptionsIconButton {
        objectName: "closeSearchButton"
        size: 24
        symbol: "xmark"
        symbolSize: 11
        //% "Close search"
        label: qsTrId("liveCaptions.search.close.accessibilityLabel")
        onClicked: bar.closeRequested()
    }
}
