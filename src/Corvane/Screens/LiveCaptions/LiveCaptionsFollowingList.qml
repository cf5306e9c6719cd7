import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The session's caption lines, following the newest text until the user
// scrolls back to read. Only the user's drag or flick (and its glide) counts
// as scrolling by hand: leaving the bottom 24 points that way stops the
// following and shows the jump-to-live pill at the bottom trailing corner;
// coming back into that zone, or pressing the pill, follows again with a
// short eased scroll to the newest line. Lines that arrive while the list is
// at the newest one keep it there without animation; scrolls the list makes
// itself never stop the following. The view model keeps whether it follows,
// so another body over the same session agrees.
Item {
    id: root

    required property LiveCaptionsWindowViewModel viewModel
    // The list, for its delegate, spacing and margins.
    readonly property alias list: lineList
    property alias delegate: lineList.delegate

    // Only a hand-driven drag, flick or scroll-bar drag, never a scroll made here.
    readonly property bool userScrolling: lineList.moving || scrollBar.pressed
    readonly property real distanceFromBottom: lineList.originY + lineList.contentHeight + lineList.bottomMargin
                                               - (lineList.contentY + lineList.height)
    readonly property bool nearBottom: root.distanceFromBottom < 24

    // The newest line at the bottom edge, below it the list's bottom margin
    // (which positionViewAtEnd() leaves out).
    function positionAtTail() {
        lineList.positionViewAtEnd()
        const end = lineList.originY + lineList.contentHeight + lineList.bottomMargin - lineList.height
        if (end > lineList.contentY && lineList.contentHeight + lineList.topMargin + lineList.bottomMargin > lineList.height)
            lineList.contentY = end
    }
    function scrollToTail(animated) {
        tailAnimation.stop()
        if (!animated || StudioMotion.reduced || lineList.moving) {
            root.positionAtTail()
            return
        }
        const from = lineList.contentY
        root.positionAtTail()
        const to = lineList.contentY
        lineList.contentY = from
        tailAnimation.from = from
        tailAnimation.to = to
        tailAnimation.start()
    }
    function follow() {
        if (root.viewModel.isAtLive && !root.userScrolling && !tailAnimation.running)
            root.positionAtTail()
    }

    onNearBottomChanged: {
        // A hidden list (another layout's) has no say.
        if (!root.visible)
            return
        if (root.nearBottom) {
            if (!root.viewModel.isAtLive)
                root.viewModel.isAtLive = true
        } else if (root.userScrolling && root.viewModel.isAtLive) {
            root.viewModel.isAtLive = false
        }
    }
    onVisibleChanged: {
        if (root.visible)
            root.scrollToTail(false)
    }
    Component.onCompleted: root.scrollToTail(false)

    readonly property bool atLive: root.viewModel.isAtLive
    onAtLiveChanged: {
        if (root.atLive)
            root.scrollToTail(true)
    }
    readonly property bool scrollBarPressed: scrollBar.pressed
    onScrollBarPressedChanged: {
        if (!root.scrollBarPressed && root.viewModel.isAtLive)
            root.scrollToTail(false)
    }

    ListView {
        id: lineList
        objectName: "captionLines"
        anchors.fill: parent
        clip: true
        model: root.viewModel.lines
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            id: scrollBar
        }

        onCountChanged: root.follow()
        onContentHeightChanged: root.follow()
        onHeightChanged: root.follow()
        onMovementEnded: {
            if (root.viewModel.isAtLive)
                root.scrollToTail(false)
        }

        NumberAnimation {
            id: tailAnimation
            target: lineList
            property: "contentY"
            duration: 220
            easing.type: Easing.BezierSpline // qmllint disable
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] // qmllint disable
            onFinished: root.follow()
        }
    }

    LiveCaptionsJumpToLivePill {
        id: pill
        objectName: "jumpToLive"
        readonly property bool shown: !root.viewModel.isAtLive
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        opacity: pill.shown ? 1 : 0
        visible: pill.opacity > 0
        enabled: pill.shown
        transform: Translate {
            y: pill.shown ? 0 : 14 + pill.height
            Behavior on y {
                NumberAnimation {
                    duration: StudioMotion.duration(180)
                    easing.type: Easing.BezierSpline // qmllint disable
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] // qmllint disable
                }
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: StudioMotion.duration(180)
                easing.type: Easing.BezierSpline // qmllint disable
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] // qmllint disable
            }
        }
        onClicked: root.viewModel.isAtLive = true
    }
}
