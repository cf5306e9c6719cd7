pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The captions panel in its frame (the stored background opacity sets the
// plate's): a top bar (drag to move the frameless window, the on-air time,
// search, stop), the body the session's state calls for, and a bottom bar
// (the audio source, pause and resume). Captions follow the live line until
// the user drags or flicks the list; the jump-to-live pill then brings it
// back. A failure shows its message beside the captions already confirmed.
// Ctrl+F searches the captions, Escape leaves the search. Showing the panel
// starts the session; Stop (and the strip's close) stops it, saves it and
// then closes the window; a save that fails keeps the window open with the
// reason, so nothing is lost. The stored layout picks the default panel, a
// tall one, or the compact strip (the newest line alone), and the window
// takes that layout's size. In a see-through window (a compositing manager
// runs) the panel's shadow falls in a margin of the window around the plate;
// the layout's sizes are the plate's.
Item {
    id: captions

    required property LiveCaptionsWindowViewModel viewModel

    property bool searchMode: false
    // The session clock in seconds, refreshed while the panel is shown.
    property real elapsedSeconds: 0
    readonly property bool hasCaptions: captions.viewModel.lines.count > 0
    readonly property LiveCaptionsDisplay display: captions.viewModel.display
    readonly property int captionPointSize: captions.display ? captions.display.captionPointSize : 22
    readonly property bool showSpeakerNames: captions.display ? captions.display.showSpeakerNames : true
    readonly property bool compact: captions.display !== null
                                    && captions.display.layout === LiveCaptionsDisplay.Compact
    readonly property bool tall: captions.display !== null && captions.display.layout === LiveCaptionsDisplay.Tall
    property bool shown: false
    // The window's margin around the plate for its shadow: only where what is
    // behind the window shows through.
    readonly property int shadowRoom: frame.shadowRoom
    // Stop was pressed: the window closes once the session is saved.
    property bool stopping: false

    function closeWindow() {
        if (captions.Window.window)
            captions.Window.window.close()
    }
    // Stops the session and saves it; the window closes when that is done.
    function stopAndSave() {
        captions.stopping = true
        captions.viewModel.finish()
    }
    function closeIfSaved() {
        if (!captions.stopping || captions.viewModel.busy)
            return
        captions.stopping = false
        if (captions.viewModel.errorMessage.length === 0)
            captions.closeWindow()
    }
    function enterSearch() {
        captions.searchMode = true
        searchBar.focusField()
    }
    function leaveSearch() {
        captions.viewModel.searchQuery = ""
        captions.searchMode = false
    }
    // The window takes the layout's minimum size, and on a change of layout
    // its size around the same centre, kept wholly on its screen, growing or
    // shrinking there in a short eased resize (at once with reduce motion
    // on). A new window keeps the frame it remembered.
    function applyLayout(resize) {
        const window = captions.Window.window
        if (!window || !captions.display)
            return
        const room = 2 * captions.shadowRoom
        const minimumWidth = captions.display.minimumWidth + room
        const minimumHeight = captions.display.minimumHeight + room
        if (!resize) {
            window.minimumWidth = minimumWidth
            window.minimumHeight = minimumHeight
            return
        }
        const width = captions.display.windowWidth + room
        const height = captions.display.windowHeight + room
        const screen = captions.Screen
        const clamp = (value, low, high) => Math.max(low, Math.min(value, Math.max(low, high)))
        const x = clamp(Math.round(window.x + (window.width - width) / 2), screen.virtualX,
                        screen.virtualX + screen.width - width)
        const y = clamp(Math.round(window.y + (window.height - height) / 2), screen.virtualY,
                        screen.virtualY + screen.height - height)
        // Until the window has its new size, neither layout's minimum may stop it.
        window.minimumWidth = Math.min(window.minimumWidth, minimumWidth)
        window.minimumHeight = Math.min(window.minimumHeight, minimumHeight)
        layoutResize.stop()
        layoutResize.window = window
        layoutResize.fromFrame = Qt.rect(window.x, window.y, window.width, window.height)
        layoutResize.toFrame = Qt.rect(x, y, width, height)
        layoutResize.minimum = Qt.size(minimumWidth, minimumHeight)
        layoutResize.start()
    }
    // Moves the window's frame from `from` to `to` as `progress` runs.
    NumberAnimation {
        id: layoutResize
        // The window the panel is in (a plain Qt Quick window in tests).
        property QtObject window: null
        property var fromFrame
        property var toFrame
        property var minimum
        target: layoutResize
        property: "progress"
        property real progress: 0
        from: 0
        to: 1
        duration: StudioMotion.duration(240)
        easing.type: Easing.InOutCubic // qmllint disable
        onProgressChanged: {
            const w = layoutResize.window
            if (!w)
                return
            const t = layoutResize.progress
            const mix = (a, b) => Math.round(a + (b - a) * t)
            w.setGeometry(mix(layoutResize.fromFrame.x, layoutResize.toFrame.x), mix(layoutResize.fromFrame.y, layoutResize.toFrame.y),
                          mix(layoutResize.fromFrame.width, layoutResize.toFrame.width),
                          mix(layoutResize.fromFrame.height, layoutResize.toFrame.height))
        }
        onFinished: {
            const w = layoutResize.window
            if (!w)
                return
            w.setGeometry(layoutResize.toFrame.x, layoutResize.toFrame.y, layoutResize.toFrame.width, layoutResize.toFrame.height)
            w.minimumWidth = layoutResize.minimum.width
            w.minimumHeight = layoutResize.minimum.height
        }
    }
    onCompactChanged: {
        if (captions.compact && captions.searchMode)
            captions.leaveSearch()
        captions.viewModel.searchQuery = ""
    }

    implicitWidth: 1040
    implicitHeight: 420

    Component.onCompleted: {
        captions.viewModel.busyChanged.connect(captions.closeWhenSaved)
        captions.viewModel.start()
        captions.applyLayout(false)
        // The window opened at the plate's size: it grows by the shadow's margin.
        if (captions.shadowRoom > 0)
            captions.applyLayout(true)
        captions.shown = true
    }
    readonly property string layoutKey: captions.display
                                        ? captions.display.windowWidth + "x" + captions.display.windowHeight
                                        : ""
    onLayoutKeyChanged: {
        if (captions.shown)
            captions.applyLayout(true)
    }
    // The window the panel is in turned see-through (or back): it grows or
    // shrinks by the shadow's margin.
    onShadowRoomChanged: captions.applyLayout(captions.shown)

    // Stop's save has ended; its outcome's error is set just after.
    function closeWhenSaved() {
        if (captions.stopping && !captions.viewModel.busy)
            Qt.callLater(captions.closeIfSaved)
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: captions.enterSearch()
    }
    Shortcut {
        sequence: "Escape"
        enabled: captions.searchMode
        onActivated: captions.leaveSearch()
    }

    PauseAnimation {
        id: clockTick
        duration: 500
        running: true
        onFinished: {
            captions.elapsedSeconds = captions.viewModel.elapsedMs() / 1000
            clockTick.restart()
        }
    }

    LiveCaptionsFrame {
        id: frame
        objectName: "captionsFrame"
        anchors.fill: parent
        roomForShadow: captions.Window.window !== null && captions.Window.window.color.a === 0
        backgroundOpacity: captions.display ? captions.display.panelOpacity : 1

        // The compact strip: the newest line alone.
        LiveCaptionsCompactBody {
            objectName: "compactStrip"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 10
            visible: captions.compact
            viewModel: captions.viewModel
            elapsedSeconds: captions.elapsedSeconds
            onExpandRequested: captions.display.layout = LiveCaptionsDisplay.Default
            onCloseRequested: captions.stopAndSave()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            visible: !captions.compact

            // The top bar, or the search bar in its place.
            Item {
                Layout.fillWidth: true
                implicitHeight: captions.searchMode ? 40 : 36

                DragHandler {
                    target: null
                    onActiveChanged: {
                        if (active && captions.Window.window)
                            captions.Window.window.startSystemMove()
                    }
                }
                LiveCaptionsTopBar {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 10
                    visible: !captions.searchMode
                    viewModel: captions.viewModel
                    elapsedSeconds: captions.elapsedSeconds
                    hasCaptions: captions.hasCaptions
                    onSearchRequested: captions.enterSearch()
                    onStopRequested: captions.stopAndSave()
                }
                LiveCaptionsSearchBar {
                    id: searchBar
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 10
                    visible: captions.searchMode
                    viewModel: captions.viewModel
                    onCloseRequested: captions.leaveSearch()
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: StudioPalette.border
                }
            }

            // The body.
            Item {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: true

                readonly property bool showsResults: captions.searchMode && captions.viewModel.searchQuery.length > 0
                readonly property bool showsLines: !showsResults && captions.hasCaptions
                // Like the default panel's lines, captions already there are shown
                // whatever the engine's state; an empty session shows the tall
                // body once the engine can run.
                readonly property bool showsTall: captions.tall && !showsResults && !loading
                                                  && (!blocked || captions.hasCaptions)
                readonly property bool blocked: captions.viewModel.failureMessage.length === 0
                                                && !captions.viewModel.isSelecting
                                                && captions.viewModel.statusReason !== LiveCaptionsWindowViewModel.Real
                readonly property bool loading: !blocked && !showsLines && captions.viewModel.failureMessage.length === 0
                                                && (captions.viewModel.isSelecting
                                                    || captions.viewModel.loadingState === LiveCaptionsWindowViewModel.Loading)

                // The captions of the default panel.
                LiveCaptionsFollowingList {
                    id: lineList
                    objectName: "defaultLines"
                    anchors.fill: parent
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    visible: body.showsLines && !captions.tall
                    viewModel: captions.viewModel
                    list.leftMargin: 26
                    list.rightMargin: 26
                    list.spacing: 14
                    // Room under the last line for the failure row.
                    list.bottomMargin: captions.viewModel.failureMessage.length > 0 ? failureRow.implicitHeight + 16 : 0

                    // Every confirmed line but the newest is recent, fading
                    // with age from 0.08 (the oldest) up to the newest at 1;
                    // the newest is current, or recent while the live line
                    // follows it.
                    delegate: LiveCaptionLine {
                        id: captionRow
                        required property int index
                        required property int recency
                        required speakerName
                        required speakerColor
                        readonly property int confirmed: captions.viewModel.confirmedLineCount
                        width: lineList.list.width - lineList.list.leftMargin - lineList.list.rightMargin
                        captionState: captionRow.recency === LiveCaptionLine.Past ? LiveCaptionLine.Recent : captionRow.recency
                        opacity: captionRow.recency === LiveCaptionLine.Live || captionRow.confirmed < 2
                                 || captionRow.index >= captionRow.confirmed - 1
                                 ? 1 : Math.pow(captionRow.index / (captionRow.confirmed - 1), 1.6) * 0.92 + 0.08
                        showSpeakerName: captions.showSpeakerNames
                        fontSize: captions.captionPointSize
                    }
                }

                // The tall panel's transcript, shown from the start of the session.
                LiveCaptionsTallBody {
                    objectName: "tallBody"
                    anchors.fill: parent
                    visible: body.showsTall
                    viewModel: captions.viewModel
                }

                // The failure (a stop, or a save that did not happen), beside the captions it kept.
                Row {
                    id: failureRow
                    objectName: "failureMessage"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 16
                    visible: failureText.text.length > 0
                    spacing: 8
                    StudioSymbol {
                        name: "exclamationmark.triangle.fill"
                        size: 14
                        color: StudioPalette.accent
                    }
                    StudioText {
                        id: failureText
                        width: failureRow.width - 30
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(13)
                        color: StudioPalette.accent
                        text: captions.viewModel.failureMessage.length > 0
                              //% "Captions stopped: %1"
                              ? qsTrId("liveCaptions.window.failureFallback").arg(captions.viewModel.failureMessage)
                              : captions.viewModel.errorMessage
                    }
                }

                LiveCaptionsSearchResults {
                    anchors.fill: parent
                    visible: body.showsResults
                    viewModel: captions.viewModel
                }

                // Starting, waiting, or why captions cannot run.
                LiveCaptionsStateBody {
                    objectName: "stateBody"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 512)
                    visible: !body.showsLines && !body.showsResults && !body.showsTall
                             && captions.viewModel.failureMessage.length === 0
                    viewModel: captions.viewModel
                    loading: body.loading
                    blocked: body.blocked
                }
            }

            LiveCaptionsBottomBar {
                Layout.fillWidth: true
                viewModel: captions.viewModel
                cornerRadius: frame.radius
            }
        }
    }
}
