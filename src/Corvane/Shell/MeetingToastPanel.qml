import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Corvane.DesignSystem
import Corvane.Shell

// A meeting toast's own window: the detected-meeting offer (platform tile,
// headline, the meeting's title or the auto-record caption, Start) or the
// meeting-ending notice (clock tile, headline with the meeting's title, the
// line under it, extend by five minutes, stop now), each with the close
// button inside the countdown ring. The card is 20 narrower than its window
// and 72 high, radius 14, with a hairline border and its shadow (black at
// 22 %, blur 14, 6 down) in the window's margin. The ring runs from full to empty over the toast's timeout;
// with reduce motion it is drawn full once and does not move. The window
// never takes the keyboard focus.
Window {
    id: panel

    required property MeetingToastViewModel toast
    readonly property bool isStart: panel.toast.kind === MeetingToastViewModel.Start

    color: "transparent"

    SystemPalette {
        id: systemPalette
    }
    //% "Meeting"
    title: qsTrId("meetingToast.window.title")

    StudioShadowed {
        target: card
        cornerRadius: card.radius
        passes: [{
                "color": Qt.rgba(0, 0, 0, 0.22),
                "radius": 14,
                "x": 0,
                "y": 6
            }]
    }

    Rectangle {
        id: card
        objectName: "meetingToastCard"
        anchors.centerIn: parent
        // 380 × 72 for an offer (a 400 × 96 window), 440 × 72 for the
        // ending notice (460 × 96): the window's margin is the shadow's.
        width: panel.width - 20
        height: 72
        radius: 14
        color: systemPalette.window
        border.width: 0.5
        border.color: SystemColorToken.separator
        Accessible.role: Accessible.Grouping

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 12

            Rectangle {
                objectName: "meetingToastTile"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 8
                color: Qt.rgba(systemPalette.highlight.r, systemPalette.highlight.g, systemPalette.highlight.b, 0.18)
                Accessible.ignored: true
                StudioSymbol {
                    anchors.centerIn: parent
                    size: 18
                    weight: StudioSymbol.Bold
                    color: systemPalette.highlight
                    name: !panel.isStart ? "clock.fill"
                                         : panel.toast.usesPeopleSymbol ? "person.2.wave.2.fill" : "video.fill"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "meetingToastHeadline"
                    Layout.fillWidth: true
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: SystemColorToken.primary
                    text: panel.isStart
                          //% "%1 meeting detected"
                          ? qsTrId("meetingToast.start.headline").arg(panel.toast.platformName)
                          //% "“%1” is about to stop recording"
                          : qsTrId("meetingToast.ending.headline").arg(panel.toast.title)
                }
                Label {
                    objectName: "meetingToastBody"
                    Layout.fillWidth: true
                    font.pixelSize: 11
                    color: SystemColorToken.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    visible: text.length > 0
                    text: !panel.isStart
                          //% "The meeting seems to be over."
                          ? qsTrId("meetingToast.ending.body")
                          : panel.toast.autoRecordOnTimeout
                            //% "Recording starts automatically"
                            ? qsTrId("meetingToast.start.autoRecord.caption")
                            : panel.toast.subtitle.length > 0
                              //% "“%1”"
                              ? qsTrId("meetingToast.start.subtitle").arg(panel.toast.subtitle) : ""
                }
            }

            Button {
                objectName: "meetingToastStart"
                visible: panel.isStart
                highlighted: true
                //% "Start"
                text: qsTrId("meetingToast.start.button.start")
                onClicked: panel.toast.start()
            }
            Button {
                objectName: "meetingToastExtend"
                visible: !panel.isStart
                highlighted: true
                //% "+5 min"
                text: qsTrId("meetingToast.ending.button.extend5")
                onClicked: panel.toast.extend()
            }
            Button {
                objectName: "meetingToastStop"
                visible: !panel.isStart
                //% "Stop Now"
                text: qsTrId("meetingToast.ending.button.stopNow")
                foreground: SystemColorToken.red
                onClicked: panel.toast.stop()
            }

            Item {
                objectName: "meetingToastCountdown"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                Accessible.role: Accessible.ProgressBar
                Accessible.name: !panel.isStart
                                 //% "Time left before recording stops"
                                 ? qsTrId("meetingToast.ending.progress.a11y")
                                 : panel.toast.autoRecordOnTimeout
                                   //% "Time left before recording starts"
                                   ? qsTrId("meetingToast.start.progress.autoRecord.a11y")
                                   //% "Time left to answer"
                                   : qsTrId("meetingToast.start.progress.a11y")

                Canvas {
                    id: ring
                    objectName: "meetingToastRing"
                    anchors.fill: parent
                    Accessible.ignored: true
                    // Full when shown, empty when the toast's time is up.
                    property real fraction: 1
                    onFractionChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        if (ring.fraction <= 0)
                            return
                        ctx.lineWidth = 2
                        ctx.lineCap = "round"
                        ctx.strokeStyle = systemPalette.highlight
                        ctx.beginPath()
                        ctx.arc(width / 2, height / 2, width / 2 - 2, -Math.PI / 2,
                                -Math.PI / 2 + 2 * Math.PI * ring.fraction, false)
                        ctx.stroke()
                    }
                    NumberAnimation {
                        target: ring
                        property: "fraction"
                        // Paused with reduce motion: the ring stays as first drawn.
                        running: !StudioMotion.reduced && panel.toast.timeoutSeconds > 0
                        from: 1
                        to: 0
                        duration: Math.max(0, panel.toast.timeoutSeconds * 1000)
                    }
                    Component.onCompleted: {
                        if (panel.toast.timeoutSeconds <= 0)
                            ring.fraction = 0
                    }
                }
                ToolButton {
                    objectName: "meetingToastClose"
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    Accessible.name: !panel.isStart
                                     //% "Close"
                                     ? qsTrId("meetingToast.ending.button.dismiss.a11y")
                                     : panel.toast.autoRecordOnTimeout
                                       //% "Don't record"
                                       ? qsTrId("meetingToast.start.button.cancel.a11y")
                                       //% "Dismiss"
                                       : qsTrId("meetingToast.start.button.dismiss.a11y")
                    onClicked: panel.toast.dismiss()
                    contentItem: StudioSymbol {
                        name: "xmark"
                        size: 11
                        weight: StudioSymbol.Bold
                        color: SystemColorToken.secondary
                    }
                    background: Item {}
                }
            }
        }
    }
}
