pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A stored transcript: chips that switch between speaker paragraphs (under
// the finished header and the timeline, which scroll with them, with marker
// rules and take breaks)
// and single segments (with their menus), the speakers to rename, the export
// menu and its outcome, a field whose text the paragraphs highlight, the
// body as a list view and, under every tab, the playback bar (the
// recording's audio when it can be played). The current paragraph follows
// the playhead. Above the body the tab strip offers the page's other tabs; at
// the trailing edge the options inspector (open at first; the toolbar's
// sidebar button hides it) sets how the segment rows show, the start
// offset, the speakers and the favourites; the clock button makes the rows
// compact on every transcript page. A paragraph's right-click menu edits all
// its segments; outline markers and takes and the marker rules scroll the
// paragraphs to their place (playback stays where it is).
StudioScreen {
    id: screen

    required property TranscriptReadingViewModel viewModel
    // The paragraph whose menu is open, as the menu read it when it opened.
    property var menuSegmentIds: []
    property string menuSpeakerId: ""
    property bool menuAllFavorite: false
    property bool menuAllIgnored: false
    // The new-speaker dialog was opened from a paragraph's menu.
    property bool newSpeakerForParagraph: false

    function showParagraphMenu(segmentIds: var, from: Item, x: real, y: real) {
        // A map the lint cannot see into.
        const state = screen.viewModel.paragraphState(segmentIds)
        screen.menuSegmentIds = segmentIds
        screen.menuSpeakerId = state.speakerId // qmllint disable
        screen.menuAllFavorite = state.allFavorite // qmllint disable
        screen.menuAllIgnored = state.allIgnored // qmllint disable
        const at = from.mapToItem(screen, x, y)
        paragraphMenu.popup(screen, at.x, at.y)
    }

    // The paragraphs are on screen (reported once per page).
    readonly property bool bodyShown: screen.viewModel.isLoaded && !screen.viewModel.isMissing
                                      && screen.viewModel.selectedTab === TranscriptReadingViewModel.Transcript
                                      && screen.viewModel.body.bodyMode === TranscriptBody.Paragraphs
    onBodyShownChanged: {
        if (screen.bodyShown)
            screen.viewModel.noteBodyShown()
    }

    readonly property real clampedPosition: Math.min(Math.max(screen.viewModel.player.playbackPosition, 0), 1)

    // Moves the playhead by `seconds`, never before the start or past the end.
    function skip(seconds: real) {
        const total = screen.viewModel.player.totalDuration;
        const step = total > 0 ? seconds / total : 0;
        screen.viewModel.player.seek(Math.min(1, Math.max(0, screen.clampedPosition + step)));
    }

    // The title while there is no transcript to read; empty: the
    // recording's, as with one.
    property string missingTitle: ""

    // The page's title is the recording's; the router passes the route's
    // generic one when it makes the page.
    Component.onCompleted: {
        screen.title = Qt.binding(() => screen.viewModel.isMissing && screen.missingTitle.length > 0
                                  ? screen.missingTitle : screen.viewModel.title)
        if (screen.bodyShown)
            screen.viewModel.noteBodyShown()
    }

    screenModel: screen.viewModel
    empty: screen.viewModel.isLoaded && (screen.viewModel.isMissing || screen.viewModel.body.blocks.count === 0
                                         && screen.viewModel.body.segmentCount === 0)
    emptyState: StudioEmptyState {
        objectName: "readingEmpty"
        //% "Nothing to read"
        title: screen.viewModel.isMissing ? qsTrId("transcript.reading.missing.title")
                                          //% "This transcript has no text yet"
                                          : qsTrId("transcript.reading.empty.title")
        //% "The transcript was deleted or cannot be read."
        subtitle: screen.viewModel.isMissing ? qsTrId("transcript.reading.missing.subtitle") : ""
        systemImage: "text.append"
    }

    toolbar: [
        StudioFilterChipGroup {
            objectName: "bodyModeChips"
            //% "Paragraphs"
            options: [{ value: TranscriptBody.Paragraphs, label: qsTrId("transcript.reading.mode.paragraphs") },
                      //% "Segments"
                      { value: TranscriptBody.Segments, label: qsTrId("transcript.reading.mode.segments") }]
            selection: screen.viewModel.body.bodyMode
            onSelected: value => screen.viewModel.body.bodyMode = value
        },
        ToolButton {
            id: speakersButton
            objectName: "speakersButton"
            visible: screen.viewModel.speakers.rows.count > 0
            //% "Speakers"
            text: qsTrId("transcript.reading.speakers")
            onClicked: speakersPopover.open()

            SpeakersPopover {
                id: speakersPopover
                y: speakersButton.height
                speakers: screen.viewModel.speakers.rows
                onRename: (speakerId, name) => screen.viewModel.speakers.renameFromPopover(speakerId, name)
            }
        },
        TranscriptExportMenu {
            exports: screen.viewModel.exports
        },
        ToolButton {
            objectName: "compactModeButton"
            //% "Compact mode"
            Accessible.name: qsTrId("transcript.toolbar.compactMode.toggle")
            //% "Hide the times and tighten the rows"
            Accessible.description: qsTrId("transcript.toolbar.compactMode.help")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.description
            onClicked: screen.viewModel.options.compactMode = !screen.viewModel.options.compactMode
            contentItem: StudioSymbol {
                name: screen.viewModel.options.compactMode ? "clock.fill" : "clock"
                size: 15
                color: StudioPalette.textDim
            }
        },
        ToolButton {
            objectName: "inspectorButton"
            //% "Show or hide the options"
            Accessible.name: qsTrId("transcript.toolbar.toggleInspector")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            checkable: true
            checked: screen.viewModel.options.isInspectorVisible
            onToggled: screen.viewModel.options.isInspectorVisible = checked
            contentItem: StudioSymbol {
                name: "sidebar.right"
                size: 15
                color: screen.viewModel.options.isInspectorVisible ? StudioPalette.accent : StudioPalette.textDim
            }
        },
        TextField {
            objectName: "readingSearchField"
            Layout.preferredWidth: 220
            //% "Find in transcript"
            placeholderText: qsTrId("transcript.reading.search.placeholder")
            text: screen.viewModel.body.searchText
            selectByMouse: true
            onTextEdited: screen.viewModel.body.searchText = text
        }
    ]

    TranscriptExportAlert {
        parent: Overlay.overlay
        exports: screen.viewModel.exports
    }

    SubtitleExportSheet {
        exports: screen.viewModel.exports
    }

    NewSpeakerDialog {
        id: newSpeakerDialog
        parent: Overlay.overlay
        onCreate: (segmentIds, name) => {
            if (screen.newSpeakerForParagraph)
                screen.viewModel.reassignParagraphToNewSpeaker(segmentIds, name)
            else
                screen.viewModel.reassignToNewSpeaker(segmentIds, name)
        }
    }

    // A paragraph's menu: every action covers all of its segments.
    Menu {
        id: paragraphMenu
        objectName: "paragraphMenu"

        Menu {
            id: paragraphSpeakerMenu
            objectName: "paragraphReassignMenu"
            //% "Reassign Speaker"
            title: qsTrId("transcript.marginalia.contextMenu.reassignSpeaker")

            // The speakers come first, before the unassign and new entries.
            Repeater {
                model: screen.viewModel.speakers.rows
                onItemAdded: (index, item) => paragraphSpeakerMenu.insertItem(index, item)
                delegate: MenuItem {
                    required property string speakerId
                    required property string name
                    objectName: "paragraphReassignTo"
                    text: name
                    checkable: true
                    checked: speakerId === screen.menuSpeakerId
                    onTriggered: screen.viewModel.reassignParagraph(screen.menuSegmentIds, speakerId)
                }
            }
            MenuSeparator {
                visible: screen.menuSpeakerId.length > 0
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "paragraphUnassign"
                visible: screen.menuSpeakerId.length > 0
                height: visible ? implicitHeight : 0
                //% "Unassign"
                text: qsTrId("transcript.marginalia.contextMenu.unassign")
                onTriggered: screen.viewModel.reassignParagraph(screen.menuSegmentIds, "")
            }
            MenuSeparator {}
            MenuItem {
                objectName: "paragraphNewSpeaker"
                //% "New Speaker…"
                text: qsTrId("transcript.marginalia.contextMenu.newSpeaker")
                onTriggered: {
                    screen.newSpeakerForParagraph = true
                    newSpeakerDialog.segmentIds = screen.menuSegmentIds
                    newSpeakerDialog.open()
                }
            }
        }
        MenuItem {
            objectName: "paragraphFavorite"
            //% "Unfavourite"
            text: screen.menuAllFavorite ? qsTrId("transcript.marginalia.contextMenu.unfavorite")
                                         //% "Favourite"
                                         : qsTrId("transcript.marginalia.contextMenu.favorite")
            onTriggered: screen.viewModel.setParagraphFavorite(screen.menuSegmentIds, !screen.menuAllFavorite)
        }
        MenuItem {
            objectName: "paragraphIgnore"
            //% "Show Again"
            text: screen.menuAllIgnored ? qsTrId("transcript.marginalia.contextMenu.unignore")
                                        //% "Ignore"
                                        : qsTrId("transcript.marginalia.contextMenu.ignore")
            onTriggered: screen.viewModel.setParagraphIgnored(screen.menuSegmentIds, !screen.menuAllIgnored)
        }
    }

    AdjustStartTimestampSheet {
        id: startSheet
        parent: Overlay.overlay
        initialOffset: screen.viewModel.startTimestampOffset
        previewSegments: screen.viewModel.previewStarts
        onApplied: offset => screen.viewModel.setStartTimestampOffset(offset)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The vault is not chosen yet, or cannot be reached: the way to
            // the export settings, above everything else.
            VaultBanner {
                objectName: "transcriptVaultBanner"
                Layout.fillWidth: true
                visible: screen.viewModel.exports !== null
                         && screen.viewModel.exports.vaultBanner !== TranscriptExportViewModel.None
                kind: screen.viewModel.exports !== null
                      && screen.viewModel.exports.vaultBanner === TranscriptExportViewModel.Unavailable
                      ? VaultBanner.Unavailable : VaultBanner.Unconfigured
                onOpenSettings: screen.viewModel.exports.chooseVault()
            }

            MeetingDetailHeader {
                Layout.fillWidth: true
                visible: screen.viewModel.meetingHeader.hasMeeting
                model: screen.viewModel.meetingHeader
            }

            // The page's tabs; shown when there is more than the transcript to offer.
            TranscriptTabStrip {
                id: tabStrip
                objectName: "tabStrip"
                visible: screen.viewModel.availableTabs.length > 1
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                availableTabs: screen.viewModel.availableTabs
                selection: screen.viewModel.selectedTab
                onSelected: tab => screen.viewModel.selectedTab = tab
            }
            Rectangle {
                visible: tabStrip.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: StudioPalette.border
            }

            // Each tab is made the first time it is shown and kept while the page
            // lives. Made from its file, not from a component of this document:
            // this document's components are bound, and Qt 6.4 cannot make them
            // in a loader.
            Loader {
                id: highlightsLoader
                objectName: "highlightsTabLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool shown: screen.viewModel.selectedTab === TranscriptReadingViewModel.Highlights
                visible: highlightsLoader.shown
                onShownChanged: {
                    if (highlightsLoader.shown && highlightsLoader.status === Loader.Null)
                        highlightsLoader.setSource(Qt.resolvedUrl("../Insights/HighlightsTab.qml"), {
                            "vm": screen.viewModel.summary
                        })
                }
            }
            Loader {
                id: actionItemsLoader
                objectName: "actionItemsTabLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool shown: screen.viewModel.selectedTab === TranscriptReadingViewModel.ActionItems
                visible: actionItemsLoader.shown
                onShownChanged: {
                    if (actionItemsLoader.shown && actionItemsLoader.status === Loader.Null)
                        actionItemsLoader.setSource(Qt.resolvedUrl("../Insights/ActionItemsTab.qml"), {
                            "vm": screen.viewModel.actionItems
                        })
                }
            }
            Loader {
                id: chatLoader
                objectName: "chatTabLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool shown: screen.viewModel.selectedTab === TranscriptReadingViewModel.Chat
                visible: chatLoader.shown
                onShownChanged: {
                    if (chatLoader.shown && chatLoader.status === Loader.Null)
                        chatLoader.setSource(Qt.resolvedUrl("../Insights/ChatTab.qml"), {
                            "vm": screen.viewModel.chat
                        })
                }
            }
            Loader {
                id: translationLoader
                objectName: "translationLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool shown: screen.viewModel.selectedTab === TranscriptReadingViewModel.Translation
                visible: translationLoader.shown
                onShownChanged: {
                    if (translationLoader.shown && translationLoader.status === Loader.Null)
                        translationLoader.setSource(Qt.resolvedUrl("../Transcript/TranscriptTranslationView.qml"), {
                            "viewModel": screen.viewModel.translation
                        })
                }
            }

            // The video tab is made each time it is shown and goes when another
            // tab is chosen, so leaving it stops the video; its view model stays.
            Loader {
                id: videoLoader
                objectName: "videoLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool shown: screen.viewModel.selectedTab === TranscriptReadingViewModel.Video
                visible: videoLoader.shown
                onShownChanged: {
                    if (videoLoader.shown)
                        videoLoader.setSource(Qt.resolvedUrl("../Transcript/VideoPlayerView.qml"), {
                            "vm": screen.viewModel.video,
                            "startSeconds": screen.viewModel.player.playbackPosition * screen.viewModel.player.totalDuration
                        })
                    else
                        videoLoader.source = ""
                }
            }

            RowLayout {
                id: readingBody
                objectName: "readingBody"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.viewModel.selectedTab === TranscriptReadingViewModel.Transcript
                         && screen.viewModel.body.bodyMode === TranscriptBody.Paragraphs
                spacing: 0

                // The finished header and the timeline lie in the list's content
                // above its first row, in the top margin kept for them, so they
                // scroll away with the paragraphs; the rows are still made only
                // as they scroll into view. (Not the list's `header`: this
                // document's components are bound, and Qt 6.4 cannot make
                // those outside a delegate model.)
                ListView {
                    id: blockList
                    objectName: "blockList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    topMargin: readingHead.height
                    leftMargin: 20
                    rightMargin: 28
                    bottomMargin: 24
                    reuseItems: true
                    model: screen.viewModel.body.blocks
                    ScrollBar.vertical: ScrollBar {}

                    // The head's height is known only once it is laid out, and
                    // changes with the width. A list shown from its top keeps
                    // showing it whole; a list scrolled into the rows stays put.
                    property real laidOutTopMargin: 0
                    onTopMarginChanged: {
                        if (blockList.contentY < 1 - blockList.laidOutTopMargin)
                            blockList.contentY = -blockList.topMargin;
                        blockList.laidOutTopMargin = blockList.topMargin;
                    }

                    ColumnLayout {
                        id: readingHead
                        objectName: "readingHead"
                        parent: blockList.contentItem
                        // The list's side margins are under it too: the divider
                        // runs the list's full width, the rest is inset 28 a side.
                        x: -blockList.leftMargin
                        y: -readingHead.height
                        width: blockList.width
                        spacing: 0

                        StudioFinishedHeader {
                            objectName: "finishedHeader"
                            Layout.fillWidth: true
                            Layout.leftMargin: 28
                            Layout.rightMargin: 28
                            Layout.topMargin: 22
                            eyebrow: screen.viewModel.eyebrow
                            title: screen.viewModel.title
                            isPlaying: screen.viewModel.player.isPlaying
                            recordingTime: ReadingFormat.time(screen.clampedPosition * screen.viewModel.player.totalDuration)
                            totalDuration: ReadingFormat.time(screen.viewModel.player.totalDuration)
                            onPlayPause: screen.viewModel.player.togglePlayback()
                            onSkipBack: screen.skip(-5)
                            onSkipForward: screen.skip(5)
                        }
                        StudioFinishedTimeline {
                            objectName: "timeline"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 130
                            Layout.leftMargin: 28
                            Layout.rightMargin: 28
                            Layout.topMargin: 16
                            peaks: screen.viewModel.player.waveformPeaks
                            playheadFraction: screen.clampedPosition
                            playheadTimecode: ReadingFormat.time(playheadFraction * screen.viewModel.player.totalDuration)
                            markers: screen.viewModel.marginalia.timelineMarkers
                            notes: screen.viewModel.marginalia.timelineNotes
                            takes: screen.viewModel.marginalia.timelineTakes
                            axisLabels: screen.viewModel.marginalia.axisLabels
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            color: StudioPalette.border
                        }
                    }
                    delegate: TranscriptBlockDelegate {
                        width: blockList.width - blockList.leftMargin - blockList.rightMargin
                        searchTerm: screen.viewModel.body.searchText
                        onParagraphMenuRequested: (segmentIds, from, x, y) => screen.showParagraphMenu(segmentIds,
                                                                                                        from, x, y)
                        onMarkerTapped: markerId => screen.viewModel.marginalia.tapMarker(markerId, true)
                    }
                }
                StudioFinishedOutlineRail {
                    objectName: "outlineRail"
                    Layout.preferredWidth: 260
                    Layout.fillHeight: true
                    // Markers, notes or more than one take; a lone take shows no rail.
                    visible: readingBody.width >= 760 && (screen.viewModel.marginalia.outline.count > 0
                                                          || screen.viewModel.marginalia.outlineTakes.count > 1
                                                          || screen.viewModel.marginalia.outlineNotes.count > 0)
                    outline: screen.viewModel.marginalia.outline
                    takes: screen.viewModel.marginalia.outlineTakes
                    notes: screen.viewModel.marginalia.outlineNotes
                    tappableMarkers: true
                    tappableTakes: true
                    tappableNotes: true
                    onMarkerTapped: id => screen.viewModel.marginalia.tapMarker(id, false)
                    onTakeTapped: id => screen.viewModel.marginalia.tapTake(id)
                    onNoteTapped: id => screen.viewModel.seekToMark(id)
                }
            }

            ListView {
                id: segmentList
                objectName: "segmentList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.viewModel.selectedTab === TranscriptReadingViewModel.Transcript
                         && screen.viewModel.body.bodyMode === TranscriptBody.Segments
                clip: true
                leftMargin: 20
                rightMargin: 28
                spacing: 2
                model: screen.viewModel.body.segments
                ScrollBar.vertical: ScrollBar {}
                delegate: SegmentRow {
                    objectName: "segmentRow"
                    width: segmentList.width - segmentList.leftMargin - segmentList.rightMargin
                    startTimestampOffset: screen.viewModel.startTimestampOffset
                    fontSize: screen.viewModel.options.fontSize
                    showsTimestamp: screen.viewModel.options.showsTimestamps
                    showsSpeaker: screen.viewModel.options.showsSpeakers
                    isCompact: screen.viewModel.options.compactMode
                    speakers: screen.viewModel.speakers.rows
                    canRequestNewSpeaker: true
                    onRequestNewSpeaker: segmentId => {
                        screen.newSpeakerForParagraph = false;
                        newSpeakerDialog.segmentIds = [segmentId];
                        newSpeakerDialog.open();
                    }
                    onReassign: (segmentId, speakerId) => screen.viewModel.reassignSpeaker(segmentId, speakerId)
                    onToggleFavorite: segmentId => screen.viewModel.toggleFavorite(segmentId)
                    onToggleIgnored: segmentId => screen.viewModel.toggleIgnored(segmentId)
                }
            }

            // The transport stays under every tab.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: StudioPalette.border
            }
            PlaybackBar {
                objectName: "playbackBar"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                player: screen.viewModel.player
            }
        }

        OptionsInspector {
            objectName: "optionsInspector"
            Layout.fillHeight: true
            Layout.minimumWidth: 240
            Layout.preferredWidth: 280
            Layout.maximumWidth: 360
            visible: screen.viewModel.options.isInspectorVisible && !screen.viewModel.isMissing
            viewModel: screen.viewModel
            onOpenStartTimestampSheet: startSheet.open()
        }
    }

    // A scroll request (a favourite picked in the inspector) brings its row
    // into the middle of the body shown, then is cleared, found or not.
    readonly property string scrollTarget: screen.viewModel.body.scrollTarget
    onScrollTargetChanged: {
        const id = screen.scrollTarget;
        if (id.length === 0)
            return;
        if (screen.viewModel.body.bodyMode === TranscriptBody.Segments) {
            const row = screen.viewModel.body.segments.indexOf(id);
            if (row >= 0)
                segmentList.positionViewAtIndex(row, ListView.Center);
        } else {
            // A block's own id (a marker or take rule, a paragraph), else
            // the paragraph that holds the segment.
            let row = screen.viewModel.body.blocks.indexOf(id);
            if (row < 0)
                row = screen.viewModel.body.blockRowOfSegment(id);
            if (row >= 0)
                blockList.positionViewAtIndex(row, ListView.Center);
        }
        // Cleared once this change is handled, not inside it.
        Qt.callLater(() => screen.viewModel.body.scrollTarget = "");
    }
}
