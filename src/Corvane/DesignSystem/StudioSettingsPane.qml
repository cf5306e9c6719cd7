import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The one shape of a settings pane: the screen frame (the pane's title with a
// trailing toolbar, the busy bar and the error banner of `screenModel`), then
// an optional intro line and the pane's sections (StudioSettingsSection) in
// one column, at most 640 wide, that scrolls when taller than the pane. The
// column follows right-to-left layouts, and the control that takes the
// keyboard focus is scrolled into view, so Tab walks the pane top to bottom.
//
//   StudioSettingsPane {
//       id: pane
//       required property SomeViewModel viewModel
//       //% "…"
//       intro: qsTrId("…")
//       StudioSettingsSection { title: qsTrId("…"); footer: qsTrId("…"); StudioSwitch { … } }
//   }
//
// A pane whose content is one list that scrolls by itself (rules, models)
// sets `scrolls: false`: the column then fills the pane, and the list takes
// the height left with Layout.fillHeight. Sheets and dialogs may sit among
// the sections: they are not laid out.
StudioScreen {
    id: pane

    property string intro
    property bool scrolls: true
    readonly property real maximumContentWidth: 640
    readonly property real margin: 20
    default property alias sections: column.data
    // The area below the header the sections scroll in: a dialog that is
    // centred over the pane's content (not the window) takes it as parent.
    readonly property Item contentArea: scroller

    ScrollView {
        id: scroller
        objectName: "settingsPaneScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: pane.scrolls ? column.y + column.implicitHeight + pane.margin : availableHeight
        clip: true

        ColumnLayout {
            id: column
            objectName: "settingsPaneColumn"
            width: Math.min(scroller.availableWidth - 2 * pane.margin, pane.maximumContentWidth)
            height: pane.scrolls ? implicitHeight : scroller.availableHeight
            x: pane.LayoutMirroring.enabled ? scroller.availableWidth - pane.margin - width : pane.margin
            // Sections start a little below the header; a list runs up to it
            // (its rows bring their own space).
            y: pane.scrolls ? 16 : 0
            spacing: 18

            StudioText {
                objectName: "settingsPaneIntro"
                Layout.fillWidth: true
                visible: pane.intro.length > 0
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                text: pane.intro
            }
        }
    }

    // Tab moves the focus down the column; the control it lands on must be
    // in sight.
    readonly property Item focusedItem: pane.Window.activeFocusItem
    onFocusedItemChanged: pane.reveal(pane.focusedItem)

    function reveal(item) {
        if (!pane.scrolls || item === null || !isInside(item))
            return
        const flick = scroller.contentItem
        const top = item.mapToItem(column, 0, 0).y + column.y
        const bottom = top + item.height
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, bottom - flick.height + 8))
    }

    function isInside(item) {
        for (let at = item; at !== null; at = at.parent) {
            if (at === column)
                return true
        }
        return false
    }
}
