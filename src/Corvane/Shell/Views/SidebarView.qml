import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.Shell

// The sidebar: home and queue, the history destinations under their label,
// the people header with its plus button, and the footer with Support and
// Settings pinned to the bottom. Rows behind a switched-off feature are
// marked "coming soon" and ignore clicks (the view model decides).
Pane {
    id: sidebar

    required property SidebarViewModel viewModel

    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: navigation
            objectName: "sidebarNavigation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sidebar.viewModel.navigationItems
            delegate: Column {
                id: row
                required property string destination
                required property bool startsSection
                required property string title
                required property bool isSelected
                required property bool isDim
                required property bool isComingSoon
                width: ListView.view.width

                Label {
                    visible: row.startsSection
                    leftPadding: 16
                    topPadding: 12
                    bottomPadding: 4
                    opacity: 0.6
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    //% "History"
                    text: qsTrId("sidebar.section.history")
                }
                ItemDelegate {
                    objectName: "sidebarRow_" + row.destination
                    width: row.width
                    highlighted: row.isSelected
                    opacity: row.isDim || row.isComingSoon ? 0.55 : 1.0
                    text: row.isComingSoon
                          //% "%1 (coming soon)"
                          ? qsTrId("sidebar.navItem.comingSoon").arg(row.title) : row.title
                    onClicked: sidebar.viewModel.select(row.destination)
                }
            }
            footer: RowLayout {
                width: ListView.view.width
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    leftPadding: 16
                    topPadding: 12
                    opacity: 0.6
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    //% "People"
                    text: qsTrId("sidebar.section.people")
                }
                ToolButton {
                    objectName: "sidebarAddPeople"
                    Layout.rightMargin: 18
                    text: "+"
                    ToolTip.visible: hovered
                    //% "Add people"
                    ToolTip.text: qsTrId("sidebar.people.addAffordance")
                    onClicked: sidebar.viewModel.selectAddPeople()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 18
            Layout.bottomMargin: 10
            spacing: 16
            ToolButton {
                objectName: "sidebarSupport"
                //% "Support"
                text: qsTrId("sidebar.footer.support")
                onClicked: sidebar.viewModel.selectSupport()
            }
            ToolButton {
                objectName: "sidebarSettings"
                // The settings window comes with its own screens.
                enabled: false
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
