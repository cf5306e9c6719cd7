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
        if (settings.windowActive)
            settings.viewModel.refreshSidebar()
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
                section.property: "section"
                section.delegate: Item {
                    id: sectionHeader
                    required property string section
                    readonly property string title: settings.viewModel.sectionTitle(section)
                    width: categories.width
                    // Headerless sections still stand apart from the one before.
                    implicitHeight: title.length > 0 ? label.implicitHeight : (section === "top" ? 0 : 14)
                    StudioSidebarSectionLabel {
                        id: label
                        objectName: "settingsSection_" + sectionHeader.section
                        width: parent.width
                        visible: sectionHeader.title.length > 0
                        title: sectionHeader.title
                    }
                }
                delegate: T.AbstractButton {
                    id: row
                    required property string route
                    required property string title
                    required property string systemImage
                    required property bool isSelected
                    objectName: "settingsCategory_" + route
                    width: categories.width
                    padding: 0
                    hoverEnabled: true
                    implicitHeight: implicitContentHeight
                    Accessible.name: title
                    Accessible.role: Accessible.PageTab
                    onClicked: settings.viewModel.select(route)
                    contentItem: StudioSidebarNavItem {
                        systemImage: row.systemImage
                        title: row.title
                        selected: row.isSelected
                    }
                }
            }
        }

        Rectangle {
            objectName: "settingsDetail"
            SplitView.fillWidth: true
            color: StudioPalette.background

            Loader {
                id: pane
                objectName: "settingsPane"
                anchors.fill: parent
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
