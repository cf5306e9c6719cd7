pragma ComponentBehavior: Bound

import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Corvane.DesignSystem
import Corvane.Screens

// The settings window's content: the category sidebar (sections with their
// headers, the shown pane's row highlighted) beside the selected pane, which
// fills the rest of the window. The pane is the component of its route row,
// given the pane's view model.
Item {
    id: settings

    required property SettingsViewModel viewModel
    // The window's title, given by whoever shows the view; the panes name
    // themselves.
    property string title

    // The flag that lists watched folders is asked again whenever the
    // window comes back.
    readonly property bool windowActive: Window.active
    onWindowActiveChanged: {
        if (settings.windowActive) {
            settings.viewModel.refreshSidebar()
            Qt.callLater(categories.revealHighlighted)
        }
    }
    // Each pane comes with a new view model: a new one loads its pane.
    readonly property QtObject paneModel: settings.viewModel.paneViewModel
    onPaneModelChanged: pane.load()

    StudioAppWindowBackground {
        anchors.fill: parent
    }

    SplitView {
        anchors.fill: parent
        handle: Rectangle {
            implicitWidth: 1
            color: StudioPalette.border
        }

        Rectangle {
            objectName: "settingsSidebar"
            SplitView.minimumWidth: 200
            SplitView.preferredWidth: 220
            SplitView.maximumWidth: 260
            color: StudioPalette.panel

            ListView {
                id: categories
                objectName: "settingsCategories"
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: settings.viewModel.categories
                // More categories than fit: the bar stays in sight, so the
                // rows below the fold are not hidden without a cue.
                ScrollBar.vertical: ScrollBar {
                    objectName: "settingsCategoriesScrollBar"
                    policy: categories.contentHeight > categories.height ? T.ScrollBar.AlwaysOn
                                                                         : T.ScrollBar.AsNeeded
                }
                // The shown pane's row stays in sight: a pane opened by a
                // link or at start-up may sit below the fold.
                readonly property int highlightedIndex: settings.viewModel.categories.count > 0
                    ? settings.viewModel.categories.indexOf(settings.viewModel.highlightedRoute) : -1
                // The view keeps its current row in sight as the rows settle
                // (their heights change as section titles load); left at its
                // default it would pull the list back to the first row.
                currentIndex: categories.highlightedIndex
                onHighlightedIndexChanged: Qt.callLater(categories.revealHighlighted)
                onHeightChanged: Qt.callLater(categories.revealHighlighted)
                Component.onCompleted: Qt.callLater(categories.revealHighlighted)
                // Rows learn whether they start a section only once placed,
                // and grow by its gap or title: the list reveals the row again
                // as they settle, unless someone scrolled it since.
                onContentHeightChanged: {
                    if (categories.contentY === categories.revealedAt)
                        Qt.callLater(categories.revealHighlighted)
                }
                property real revealedAt: NaN
                function revealHighlighted() {
                    if (categories.highlightedIndex >= 0 && categories.height > 0) {
                        categories.positionViewAtIndex(categories.highlightedIndex, ListView.Contain)
                        categories.revealedAt = categories.contentY
                    }
                }
                section.property: "section"
                // Each row draws its section's title above itself when it
                // starts a section: this document's components are bound, and
                // Qt 6.4 cannot make a view's section component from such a
                // document.
                delegate: Column {
                    id: entry
                    required property string route
                    required property string title
                    required property string systemImage
                    required property bool isSelected
                    required property string section
                    readonly property bool startsSection: entry.ListView.section !== entry.ListView.previousSection
                    readonly property string sectionTitle: settings.viewModel.sectionTitle(entry.section)
                    width: categories.width

                    Item {
                        width: entry.width
                        visible: entry.startsSection
                        // Headerless sections still stand apart from the one before.
                        implicitHeight: entry.sectionTitle.length > 0 ? label.implicitHeight
                                                                      : (entry.section === "top" ? 0 : 14)
                        // Only the rows that start a titled section make a
                        // title: the window lays out every row when it opens.
                        // (A repeater of one: Qt 6.4 cannot make this bound
                        // document's components in a Loader.)
                        Column {
                            id: label
                            width: parent.width
                            Repeater {
                                model: entry.startsSection && entry.sectionTitle.length > 0 ? 1 : 0
                                delegate: StudioSidebarSectionLabel {
                                    objectName: "settingsSection_" + entry.section
                                    width: label.width
                                    title: entry.sectionTitle
                                }
                            }
                        }
                    }
                    T.AbstractButton {
                        id: row
                        objectName: "settingsCategory_" + entry.route
                        width: entry.width
                        padding: 0
                        hoverEnabled: true
                        implicitHeight: implicitContentHeight
                        Accessible.name: entry.title
                        Accessible.role: Accessible.PageTab
                        onClicked: settings.viewModel.select(entry.route)
                        contentItem: StudioSidebarNavItem {
                            systemImage: entry.systemImage
                            title: entry.title
                            selected: entry.isSelected
                        }
                    }
                }
            }
            // The fold's cue: the last rows in sight fade while more lie below.
            Rectangle {
                objectName: "settingsCategoriesMore"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                height: 28
                visible: !categories.atYEnd
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: StudioPalette.panel }
                }
            }
        }

        Rectangle {
            objectName: "settingsDetail"
            SplitView.fillWidth: true
            color: StudioPalette.background

            // A change the settings file could not keep: said above the pane
            // whose control has gone back to the value that stays.
            Rectangle {
                id: saveError
                objectName: "settingsSaveError"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: settings.viewModel.saveError.length > 0
                height: visible ? saveErrorText.implicitHeight + 16 : 0
                color: StudioPalette.surface
                border.color: StudioPalette.red
                Accessible.role: Accessible.AlertMessage
                Accessible.name: settings.viewModel.saveError
                StudioText {
                    id: saveErrorText
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: parent.width - 24
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(12)
                    color: StudioPalette.red
                    text: settings.viewModel.saveError
                }
            }

            Loader {
                id: pane
                objectName: "settingsPane"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: saveError.bottom
                anchors.bottom: parent.bottom
                Component.onCompleted: load()
                // A new pane (and view model) replaces the old one whole.
                function load() {
                    pane.source = ""
                    const url = settings.viewModel.paneComponentUrl
                    if (url.length > 0)
                        pane.setSource(url, {
                            "viewModel": settings.viewModel.paneViewModel,
                            "title": settings.viewModel.paneTitle
                        })
                }
            }

            StudioEmptyState {
                objectName: "settingsNoPane"
                anchors.fill: parent
                visible: settings.viewModel.paneComponentUrl.length === 0
                systemImage: "gearshape"
                //% "Nothing to set here yet"
                title: qsTrId("settings.window.noPane")
            }
        }
    }
}
