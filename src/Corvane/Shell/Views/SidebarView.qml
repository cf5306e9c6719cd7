pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Shell

// The sidebar: home and queue, the history destinations under their label,
// the people header with its plus button, and the footer with Support and
// Settings pinned to the bottom. Rows behind a switched-off feature are
// marked "coming soon" and ignore clicks (the view model decides).
Pane {
    id: sidebar

    required property SidebarViewModel viewModel

    padding: 0
    background: Rectangle {
        color: StudioPalette.panel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: navigation
            objectName: "sidebarNavigation"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.topMargin: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sidebar.viewModel.navigationItems
            delegate: Column {
                id: row
                required property string destination
                required property bool startsSection
                required property string title
                required property string systemImage
                required property bool isSelected
                required property bool isDim
                required property bool isComingSoon
                width: ListView.view.width

                SectionLabel {
                    visible: row.startsSection
                    width: row.width
                    //% "History"
                    text: qsTrId("sidebar.section.history")
                }
                ItemDelegate {
                    id: navItem
                    objectName: "sidebarRow_" + row.destination
                    width: row.width
                    leftPadding: 16
                    opacity: row.isDim ? 0.6 : 1.0
                    background: Rectangle {
                        color: row.isSelected ? StudioPalette.surfaceHi
                                              : navItem.hovered ? StudioPalette.surface : "transparent"
                    }
                    contentItem: Row {
                        spacing: 10
                        StudioSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.systemImage
                            size: 13
                            color: row.isSelected ? StudioPalette.accent : StudioPalette.textDim
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            color: row.isComingSoon ? StudioPalette.textFaint : StudioPalette.text
                            text: row.isComingSoon
                                  //% "%1 (coming soon)"
                                  ? qsTrId("sidebar.navItem.comingSoon").arg(row.title) : row.title
                        }
                    }
                    onClicked: sidebar.viewModel.select(row.destination)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            SectionLabel {
                Layout.fillWidth: true
                //% "People"
                text: qsTrId("sidebar.section.people")
            }
            ToolButton {
                id: addPeople
                objectName: "sidebarAddPeople"
                Layout.rightMargin: 18
                flat: true
                //% "Add people"
                Accessible.name: qsTrId("sidebar.people.addAffordance")
                ToolTip.visible: addPeople.hovered
                ToolTip.text: qsTrId("sidebar.people.addAffordance")
                onClicked: sidebar.viewModel.selectAddPeople()
                contentItem: StudioSymbol {
                    name: "plus"
                    size: 12
                    weight: StudioSymbol.Bold
                    color: StudioPalette.textFaint
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 18
            Layout.bottomMargin: 10
            spacing: 16
            StudioSidebarFooterAction {
                objectName: "sidebarSupport"
                systemImage: "questionmark.circle"
                //% "Support"
                text: qsTrId("sidebar.footer.support")
                onClicked: sidebar.viewModel.selectSupport()
            }
            StudioSidebarFooterAction {
                objectName: "sidebarSettings"
                systemImage: "gearshape"
                // The settings window comes with its own screens.
                enabled: false
                opacity: 0.5
                //% "Settings"
                text: qsTrId("sidebar.footer.settings")
                onClicked: sidebar.viewModel.settingsRequested()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
