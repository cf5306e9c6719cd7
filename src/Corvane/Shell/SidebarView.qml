pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Shell

// The sidebar: home and queue; the calls detected right now, each with a red
// Record button; the captures in progress, meetings with a red Stop button
// or, while transcribing, a progress ring; the open meeting; the history
// destinations; the people with the plus button; and the footer with Support
// and Settings pinned below the scrolling sections. A section with nothing
// to show leaves no label and no space. Rows behind a switched-off feature
// are marked "coming soon" and ignore clicks (the view model decides).
Pane {
    id: sidebar

    required property SidebarViewModel viewModel

    padding: 0
    // The panel's colour is translucent in the dark scheme. The panel is
    // the window's backdrop with that colour composed over it, one opaque
    // image, rather than a layer blended over the backdrop every frame. The
    // sidebar lies at the window's top-left corner.
    background: StudioAppWindowBackground {
        windowWidth: sidebar.Window.width
        windowHeight: sidebar.Window.height
        tint: StudioPalette.panel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "sidebarScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Its height is the layout's to give. Left to follow the people
            // list's content, it would grow with every row the list makes
            // before the first layout, and the list would make a row for
            // every person in the library.
            implicitHeight: 0
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            // A view over the people with the other sections above its
            // first row, so a library with thousands of speakers makes rows
            // only for the few in sight.
            ListView {
                id: peopleList
                objectName: "sidebarPeople"
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                topMargin: sections.implicitHeight
                bottomMargin: 10
                model: sidebar.viewModel.people
                delegate: personRow
                // The rows show what is selected; the view's own (empty)
                // highlight would glide after every change of its size, and
                // a running animation keeps the window drawing frames.
                highlightFollowsCurrentItem: false

                // A section that opens or closes while the list is at its
                // top keeps the top in view.
                property real shownTopMargin: 0
                onTopMarginChanged: {
                    if (contentY <= -shownTopMargin + 0.5)
                        contentY = -topMargin
                    shownTopMargin = topMargin
                }

                // The sections scroll with the people, above the first row
                // (a view's header cannot be made from this document's bound
                // components in Qt 6.4).
                ColumnLayout {
                    id: sections
                    parent: peopleList.contentItem
                    y: -implicitHeight
                    width: peopleList.width
                    spacing: 0

                    // Home and queue.
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 0
                        Repeater {
                            model: sidebar.viewModel.navigationItems
                            delegate: NavigationButton {
                                group: "primary"
                            }
                        }
                    }

                    // Calls detected right now.
                    ColumnLayout {
                        objectName: "sidebarDetectedCalls"
                        Layout.fillWidth: true
                        visible: sidebar.viewModel.detectedCalls.count > 0
                        spacing: 0
                        StudioSidebarSectionLabel {
                            Layout.fillWidth: true
                            //% "Detected calls"
                            title: qsTrId("sidebar.detectedCalls.title")
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            spacing: 10
                            Repeater {
                                model: sidebar.viewModel.detectedCalls
                                delegate: RowLayout {
                                    id: callRow
                                    required property string callId
                                    required property string platformName
                                    required property string status
                                    objectName: "sidebarDetectedCall_" + callId
                                    Layout.fillWidth: true
                                    spacing: 8
                                    StudioJobProgressItem {
                                        Layout.fillWidth: true
                                        progress: 0
                                        filename: callRow.platformName
                                        status: callRow.status
                                        isIndeterminate: true
                                    }
                                    SidebarIconButton {
                                        objectName: "sidebarRecord"
                                        symbol: "record.circle"
                                        symbolSize: 15
                                        symbolColor: StudioPalette.red
                                        //% "Record"
                                        tip: qsTrId("sidebar.detectedCalls.start")
                                        //% "Starts recording this call"
                                        Accessible.description: qsTrId("sidebar.detectedCalls.startHint")
                                        onClicked: sidebar.viewModel.startCapture(callRow.callId)
                                    }
                                }
                            }
                        }
                    }

                    // Captures in progress.
                    ColumnLayout {
                        objectName: "sidebarActiveRecordings"
                        Layout.fillWidth: true
                        visible: sidebar.viewModel.activeRecordings.count > 0
                        spacing: 0
                        StudioSidebarSectionLabel {
                            Layout.fillWidth: true
                            //% "In progress"
                            title: qsTrId("voiceMemo.sidebar.activeRecordings")
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            spacing: 10
                            Repeater {
                                model: sidebar.viewModel.activeRecordings
                                delegate: RowLayout {
                                    id: recordingRow
                                    required property string recordingId
                                    required property string title
                                    required property string status
                                    required property bool showsStop
                                    required property bool showsTranscribing
                                    required property bool hasProgress
                                    required property real progress
                                    required property string progressText
                                    objectName: "sidebarRecording_" + recordingId
                                    Layout.fillWidth: true
                                    spacing: 8
                                    SidebarButton {
                                        objectName: "sidebarRecordingOpen"
                                        Layout.fillWidth: true
                                        Accessible.name: recordingRow.title
                                        //% "Shows the recording on Home"
                                        Accessible.description: qsTrId("sidebar.activeRecordings.openHint")
                                        onClicked: sidebar.viewModel.select("home")
                                        // Its clock turns on the live step, in
                                        // the frame a recording screen draws anyway.
                                        StudioSteppedText {
                                            id: rowStatus
                                            value: recordingRow.status
                                        }
                                        contentItem: StudioJobProgressItem {
                                            progress: 0
                                            filename: recordingRow.title
                                            status: rowStatus.shown
                                            isIndeterminate: true
                                        }
                                    }
                                    SidebarIconButton {
                                        objectName: "sidebarStop"
                                        visible: recordingRow.showsStop
                                        symbol: "stop.fill"
                                        symbolSize: 13
                                        symbolColor: StudioPalette.red
                                        //% "Stop"
                                        tip: qsTrId("sidebar.activeRecordings.stop")
                                        onClicked: sidebar.viewModel.stopRecording(recordingRow.recordingId)
                                    }
                                    SidebarTranscribingIndicator {
                                        objectName: "sidebarTranscribing"
                                        visible: recordingRow.showsTranscribing
                                        hasProgress: recordingRow.hasProgress
                                        progress: recordingRow.progress
                                        progressText: recordingRow.progressText
                                    }
                                }
                            }
                        }
                    }

                    // The open meeting.
                    ColumnLayout {
                        objectName: "sidebarOpenMeetingSection"
                        Layout.fillWidth: true
                        visible: sidebar.viewModel.hasOpenMeeting
                        spacing: 0
                        StudioSidebarSectionLabel {
                            Layout.fillWidth: true
                            //% "Open"
                            title: qsTrId("sidebar.section.open")
                        }
                        SidebarButton {
                            objectName: "sidebarOpenMeeting"
                            Layout.fillWidth: true
                            Accessible.name: sidebar.viewModel.openMeetingTitle
                            onClicked: sidebar.viewModel.selectOpenMeeting()
                            contentItem: StudioSidebarNavItem {
                                systemImage: sidebar.viewModel.openMeetingSystemImage
                                title: sidebar.viewModel.openMeetingTitle
                                selected: sidebar.viewModel.isOpenMeetingSelected
                            }
                        }
                    }

                    // History.
                    StudioSidebarSectionLabel {
                        objectName: "sidebarSection_history"
                        Layout.fillWidth: true
                        //% "History"
                        title: qsTrId("sidebar.section.history")
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Repeater {
                            model: sidebar.viewModel.navigationItems
                            delegate: NavigationButton {
                                group: "history"
                            }
                        }
                    }

                    // People: the label with the plus button on its text line.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: peopleLabel.implicitHeight
                        StudioSidebarSectionLabel {
                            id: peopleLabel
                            anchors.left: parent.left
                            anchors.right: addPeople.left
                            //% "People"
                            title: qsTrId("sidebar.section.people")
                        }
                        SidebarIconButton {
                            id: addPeople
                            objectName: "sidebarAddPeople"
                            anchors.right: parent.right
                            anchors.rightMargin: 18
                            y: peopleLabel.topPadding + (peopleLabel.contentHeight - height) / 2
                            symbol: "plus"
                            symbolSize: 12
                            symbolWeight: StudioSymbol.Bold
                            symbolColor: StudioPalette.textFaint
                            //% "Add people"
                            tip: qsTrId("sidebar.people.addAffordance")
                            onClicked: sidebar.viewModel.selectAddPeople()
                        }
                    }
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
            StudioSidebarFooterAction {
                objectName: "sidebarSupport"
                font: StudioFont.sans(12)
                systemImage: "questionmark.circle"
                //% "Support"
                text: qsTrId("sidebar.footer.support")
                onClicked: sidebar.viewModel.selectSupport()
            }
            StudioSidebarFooterAction {
                objectName: "sidebarSettings"
                font: StudioFont.sans(12)
                systemImage: "gearshape"
                visible: sidebar.viewModel.canOpenSettings
                //% "Settings"
                text: qsTrId("sidebar.footer.settings")
                onClicked: sidebar.viewModel.settingsRequested()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    // A navigation destination, shown in the group of its section.
    component NavigationButton: SidebarButton {
        id: navButton
        required property string destination
        required property string section
        required property string title
        required property string systemImage
        required property bool isSelected
        required property bool isDim
        required property bool isComingSoon
        property string group
        objectName: section === group ? "sidebarRow_" + destination : ""
        visible: section === group
        Layout.fillWidth: true
        Accessible.name: title
        onClicked: sidebar.viewModel.select(destination)
        contentItem: StudioSidebarNavItem {
            systemImage: navButton.systemImage
            title: navButton.title
            selected: navButton.isSelected
            isDim: navButton.isDim
            isComingSoon: navButton.isComingSoon
        }
    }

    Component {
        id: personRow
        SidebarButton {
            id: personButton
            required property int index
            required property string name
            required property color personColor
            required property int count
            objectName: "sidebarPerson_" + index
            width: ListView.view.width
            Accessible.name: name
            onClicked: sidebar.viewModel.selectPerson(index)
            contentItem: StudioSidebarPersonRow {
                name: personButton.name
                personColor: personButton.personColor
                count: personButton.count
                hasCount: true
            }
        }
    }
}
