pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.ViewModel

// One section of hits: its header, then a card per hit, 8 apart; hidden when
// it has no hits.
ColumnLayout {
    id: section

    property string title
    property RowListModel hits
    property bool lexical: false
    property var queryTokens: []
    property bool canOpen: false

    signal opened(string segmentId)

    spacing: 8
    visible: section.hits !== null && section.hits.count > 0

    StudioText {
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        font: StudioFont.sans(13, Font.DemiBold)
        color: SystemColorToken.primary
        text: section.title
        Accessible.role: Accessible.Heading
    }
    Repeater {
        model: section.hits
        delegate: SearchResultRow {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            lexical: section.lexical
            queryTokens: section.queryTokens
            canOpen: section.canOpen
            onOpened: segmentId => section.opened(segmentId)
        }
    }
}
