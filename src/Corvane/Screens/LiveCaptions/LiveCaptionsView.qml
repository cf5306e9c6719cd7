pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The captions panel: a top bar (drag to move the frameless window, the
// on-air time, search, stop), the body the session's state calls for, and a
// bottom bar (the audio source, pause and resume). Captions follow the live
// line until the user drags or flicks the list; the jump-to-live pill then
// brings it back. A failure shows its message beside the captions already
// confirmed. Ctrl+F searches the captions, Escape leaves the search.
// Showing the panel starts the session; closing the window saves it. The
// stored layout picks the default panel, a tall one, or the compact strip
// (the newest line alone), and the window takes that layout's size.
Rectangle {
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

    function closeWindow() {
        if (captions.Window.window)
            captions.Window.window.close()
    }
    function enterSearch() {
        captions.searchMode = true
        searchField.forceActiveFocus()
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
        const minimumWidth = captions.display.minimumWidth
        const minimumHeight = captions.display.minimumHeight
        if (!resize) {
            window.minimumWidth = minimumWidth
            window.minimumHeight = minimumHeight
            return
        }
        const width = captions.display.windowWidth
        const height = captions.display.windowHeight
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
    color: StudioPalette.panel
    border.width: 1
    border.color: StudioPalette.borderHi

    Component.onCompleted: {
        captions.viewModel.start()
        captions.applyLayout(false)
        captions.shown = true
    }
    readonly property string layoutKey: captions.display
                                        ? captions.display.windowWidth + "x" + captions.display.windowHeight
                                        : ""
    onLayoutKeyChanged: {
        if (captions.shown)
            captions.applyLayout(true)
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

    // The compact strip: the newest line alone.
    RowLayout {
        objectName: "compactStrip"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        visible: captions.compact
        spacing: 10

        StudioOnAirPill {
            visible: captions.viewModel.isStreaming
            elapsed: captions.elapsedSeconds
        }
        StudioText {
            objectName: "compactLine"
            Layout.fillWidth: true
            font: StudioFont.sans(captions.captionPointSize)
            color: StudioPalette.text
            elide: Text.ElideLeft
            text: captions.viewModel.latestLine
        }
        LiveCaptionsIconButton {
            visible: captions.viewModel.isStreaming || captions.viewModel.isPaused
            symbol: captions.viewModel.isPaused ? "play.fill" : "pause.fill"
            label: captions.viewModel.isPaused ? qsTrId("liveCaptions.chrome.resume") : qsTrId("liveCaptions.chrome.pause")
            onClicked: captions.viewModel.togglePause()
        }
        LiveCaptionsIconButton {
            objectName: "expandButton"
            symbol: "arrow.up.left.and.arrow.down.right"
            //% "Expand"
            label: qsTrId("liveCaptions.compact.expand")
            onClicked: captions.display.layout = LiveCaptionsDisplay.Default
        }
        LiveCaptionsIconButton {
            symbol: "xmark"
            //% "Close"
            label: qsTrId("liveCaptions.compact.close")
            onClicked: captions.closeWindow()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0
        visible: !captions.compact

        // The top bar, or the search bar in its place.
        Item {
            Layout.fillWidth: true
            implicitHeight: 44

            DragHandler {
                target: null
                onActiveChanged: {
                    if (active && captions.Window.window)
                        captions.Window.window.startSystemMove()
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 10
                spacing: 10
                visible: !captions.searchMode

                StudioOnAirPill {
                    objectName: "onAirPill"
                    visible: captions.hasCaptions && captions.viewModel.isStreaming
                    elapsed: captions.elapsedSeconds
                }
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.mono(10.5, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.textFaint
                    elide: Text.ElideRight
                    //% "LIVE CAPTIONS"
                    text: qsTrId("liveCaptions.topBar.title")
                }
                LiveCaptionsIconButton {
                    objectName: "searchButton"
                    symbol: "magnifyingglass"
                    //% "Search captions"
                    label: qsTrId("liveCaptions.topBar.search")
                    onClicked: captions.enterSearch()
                }
                LiveCaptionsIconButton {
                    objectName: "stopButton"
                    symbol: "stop.fill"
                    symbolColor: StudioPalette.red
                    //% "Stop and save"
                    label: qsTrId("liveCaptions.topBar.stop")
                    onClicked: captions.closeWindow()
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 10
                spacing: 8
                visible: captions.searchMode

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 30
                    radius: 15
                    color: StudioPalette.surface
                    border.width: 1
                    border.color: StudioPalette.border

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 6
                        spacing: 6
                        StudioSymbol {
                            name: "magnifyingglass"
                            size: 12
                            color: StudioPalette.textDim
                        }
                        TextField {
                            id: searchField
                            objectName: "searchField"
                            Layout.fillWidth: true
                            background: null
                            color: StudioPalette.text
                            font.pixelSize: 13
                            //% "Search captions"
                            placeholderText: qsTrId("liveCaptions.search.placeholder")
                            text: captions.viewModel.searchQuery
                            onTextEdited: captions.viewModel.searchQuery = searchField.text
                        }
                        StudioText {
                            objectName: "hitCount"
                            font: StudioFont.mono(10.5)
                            color: StudioPalette.textFaint
                            //% "%1 results"
                            text: qsTrId("liveCaptions.search.results.format").arg(captions.viewModel.searchResults.count)
                        }
                        LiveCaptionsIconButton {
                            symbol: "chevron.up"
                            size: 18
                            //% "Previous result"
                            label: qsTrId("liveCaptions.search.prev.accessibilityLabel")
                            onClicked: captions.viewModel.previousHit()
                        }
                        LiveCaptionsIconButton {
                            symbol: "chevron.down"
                            size: 18
                            //% "Next result"
                            label: qsTrId("liveCaptions.search.next.accessibilityLabel")
                            onClicked: captions.viewModel.nextHit()
                        }
                    }
                }
                LiveCaptionsIconButton {
                    objectName: "closeSearchButton"
                    symbol: "xmark"
                    //% "Close search"
                    label: qsTrId("liveCaptions.search.close.accessibilityLabel")
                    onClicked: captions.leaveSearch()
                }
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
            id: body

            // The captions of the default panel.
            LiveCaptionsFollowingList {
                id: lineList
                objectName: "defaultLines"
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                visible: body.showsLines && !captions.tall
                viewModel: captions.viewModel
                list.leftMargin: 24
                list.rightMargin: 24
                list.spacing: 6
                // Room under the last line for the failure row.
                list.bottomMargin: captions.viewModel.failureMessage.length > 0 ? failureRow.implicitHeight + 16 : 0

                delegate: Row {
                    id: line
                    required property string text
                    required property string speakerName
                    required property string speakerColor
                    required property int recency
                    width: lineList.list.width - lineList.list.leftMargin - lineList.list.rightMargin
                    spacing: 12
                    opacity: line.recency === 0 ? 0.45 : line.recency === 1 ? 0.7 : 1

                    StudioText {
                        visible: captions.showSpeakerNames
                        width: 56
                        topPadding: 8
                        font: StudioFont.mono(10, Font.DemiBold)
                        tracking: 0.6
                        color: line.speakerColor
                        elide: Text.ElideRight
                        text: line.speakerName.toUpperCase()
                    }
                    StudioText {
                        width: captions.showSpeakerNames ? line.width - 68 : line.width
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(captions.captionPointSize)
                        color: line.recency === 3 ? StudioPalette.textDim : StudioPalette.text
                        text: line.text
                    }
                }
            }

            // The tall panel's transcript, shown from the start of the session.
            LiveCaptionsTallBody {
                objectName: "tallBody"
                anchors.fill: parent
                visible: body.showsTall
                viewModel: captions.viewModel
            }

            // The failure, beside the captions it kept.
            Row {
                id: failureRow
                objectName: "failureMessage"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: captions.viewModel.failureMessage.length > 0
                spacing: 8
                StudioSymbol {
                    name: "exclamationmark.triangle.fill"
                    size: 14
                    color: StudioPalette.accent
                }
                StudioText {
                    width: failureRow.width - 30
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(13)
                    color: StudioPalette.accent
                    //% "Captions stopped: %1"
                    text: qsTrId("liveCaptions.window.failureFallback").arg(captions.viewModel.failureMessage)
                }
            }

            // Search results.
            ListView {
                id: resultList
                objectName: "searchResults"
                anchors.fill: parent
                anchors.margins: 16
                visible: body.showsResults
                clip: true
                spacing: 4
                model: captions.viewModel.searchResults
                currentIndex: captions.viewModel.currentHitIndex
                onCurrentIndexChanged: resultList.positionViewAtIndex(resultList.currentIndex, ListView.Contain)
                delegate: Rectangle {
                    id: hit
                    required property int index
                    required property string text
                    required property string speakerName
                    required property real timecodeSeconds
                    width: resultList.width
                    implicitHeight: hitRow.implicitHeight + 12
                    radius: 8
                    color: hit.index === captions.viewModel.currentHitIndex ? StudioPalette.surfaceHi : "transparent"
                    RowLayout {
                        id: hitRow
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 12
                        StudioText {
                            font: StudioFont.mono(10.5)
                            color: StudioPalette.textFaint
                            text: StudioFormat.elapsed(hit.timecodeSeconds)
                        }
                        StudioText {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font: StudioFont.sans(14)
                            color: StudioPalette.text
                            text: hit.text
                        }
                    }
                }
            }
            StudioText {
                anchors.centerIn: parent
                visible: body.showsResults && resultList.count === 0
                font: StudioFont.sans(13)
                color: StudioPalette.textDim
                //% "No captions match."
                text: qsTrId("liveCaptions.search.noResults")
            }

            // Starting, waiting, or why captions cannot run.
            Column {
                objectName: "stateBody"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 460)
                visible: !body.showsLines && !body.showsResults && !body.showsTall
                         && (captions.viewModel.failureMessage.length === 0 || !captions.hasCaptions)
                spacing: 10

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: body.loading
                    running: body.loading
                }
                StudioSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !body.loading && captions.viewModel.failureMessage.length === 0
                    size: 28
                    color: StudioPalette.textFaint
                    name: body.blocked ? (captions.viewModel.statusReason === LiveCaptionsWindowViewModel.MissingModel
                                          ? "arrow.down.circle" : "laptopcomputer")
                                       : "captions.bubble"
                }
                StudioText {
                    objectName: "stateText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font: StudioFont.serif(20)
                    color: StudioPalette.text
                    text: body.loading
                          //% "Starting captions…"
                          ? qsTrId("liveCaptions.body.loading")
                          : body.blocked
                            ? (captions.viewModel.statusReason === LiveCaptionsWindowViewModel.MissingModel
                               //% "The live captions model is not installed."
                               ? qsTrId("liveCaptions.body.missingModel")
                               //% "This computer cannot run live captions."
                               : qsTrId("liveCaptions.body.unsupportedHost"))
                            : captions.viewModel.failureMessage.length > 0 ? ""
                            : captions.viewModel.isPaused
                              //% "Paused"
                              ? qsTrId("liveCaptions.body.paused")
                              //% "Listening… captions appear as people speak."
                              : qsTrId("liveCaptions.body.idle")
                    visible: text.length > 0
                }
            }
        }

        // The bottom bar: the source the captions hear, and pause or resume,
        // at the trailing end over a faint dark backing with a top hairline.
        Item {
            Layout.fillWidth: true
            implicitHeight: 48

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.18)
            }
            Rectangle {
                width: parent.width
                height: 1
                color: StudioPalette.border
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 4

                Item {
                    Layout.fillWidth: true
                }
                // The chip is not a button: it only names the source.
                Item {
                    objectName: "sourceChip"
                    Layout.maximumWidth: parent.width - 28
                    implicitWidth: sourceRow.implicitWidth + 17
                    implicitHeight: sourceRow.implicitHeight + 10
                    RowLayout {
                        id: sourceRow
                        anchors.fill: parent
                        anchors.leftMargin: 9
                        anchors.rightMargin: 8
                        spacing: 7
                        StudioSymbol {
                            name: captions.viewModel.inputDeviceSymbol
                            size: 12
                            color: StudioPalette.textDim
                        }
                        StudioText {
                            objectName: "sourceName"
                            Layout.fillWidth: true
                            font: StudioFont.sans(12, Font.Medium)
                            color: StudioPalette.text
                            elide: Text.ElideRight
                            text: captions.viewModel.inputDeviceName.length > 0
                                  ? captions.viewModel.inputDeviceName
                                  //% "System default"
                                  : qsTrId("liveCaptions.chrome.source.fallback")
                        }
                    }
                }
                LiveCaptionsIconButton {
                    objectName: "pauseButton"
                    visible: captions.viewModel.isStreaming || captions.viewModel.isPaused
                    size: 24
                    symbol: captions.viewModel.isPaused ? "play.fill" : "pause.fill"
                    label: captions.viewModel.isPaused
                           //% "Resume"
                           ? qsTrId("liveCaptions.chrome.resume")
                           //% "Pause"
                           : qsTrId("liveCaptions.chrome.pause")
                    onClicked: captions.viewModel.togglePause()
                }
            }
        }
    }
}
