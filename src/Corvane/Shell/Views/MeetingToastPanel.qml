import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Corvane.DesignSystem
import Corvane.Shell

// A meeting toast's own window: the detected-meeting offer (platform tile,
// headline, the meeting's title or the auto-record caption, Start, and the
// close button inside the countdown ring) or the meeting-ending notice
// (title, extend by five minutes, stop now, close). The window never takes
// the keyboard focus; the card leaves a margin around it for its shadow.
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

    Rectangle {
        id: card
        objectName: "meetingToastCard"
        anchors.centerIn: parent
        width: panel.width - 20
        height: 72
        radius: 14
        color: systemPalette.window
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.2)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 12

            Rectangle {
                visible: panel.isStart
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 8
                color: Qt.rgba(systemPalette.highlight.r, systemPalette.highlight.g, systemPalette.highlight.b, 0.18)
                StudioSymbol {
                    anchors.centerIn: parent
                    size: 18
                    weight: StudioSymbol.Bold
                    color: systemPalette.highlight
                    name: panel.toast.usesPeopleSymbol ? "person.2.wave.2.fill" : "video.fill"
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
                    text: panel.isStart
                          //% "%1 meeting detected"
                          ? qsTrId("meetingToast.start.headline").arg(panel.toast.platformName)
                          //% "Recording ends in a minute"
                          : qsTrId("meetingToast.end.headline")
                }
                Label {
                    Layout.fillWidth: true
                    font.pixelSize: 11
                    opacity: 0.7
                    elide: Text.ElideRight
                    visible: text.length > 0
                    text: !panel.isStart ? panel.toast.title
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
                //% "+5 min"
                text: qsTrId("meetingToast.end.button.extend")
                onClicked: panel.toast.extend()
            }
            Button {
                objectName: "meetingToastStop"
                visible: !panel.isStart
                //% "Stop"
                text: qsTrId("meetingToast.end.button.stop")
                onClicked: panel.toast.stop()
            }

            Item {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30

                Canvas {
                    id: ring
                    anchors.fill: parent
                    property real fraction
                    onFractionChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.lineWidth = 2
                        ctx.lineCap = "round"
                        ctx.strokeStyle = systemPalette.highlight
                        ctx.beginPath()
                        ctx.arc(width / 2, height / 2, width / 2 - 2, -Math.PI / 2,
                                -Math.PI / 2 + 2 * Math.PI * ring.fraction, false)
                        ctx.stroke()
                    }
                    // Full when shown, empty when the offer lapses.
                    NumberAnimation on fraction {
                        from: 1
                        to: 0
                        duration: panel.toast.timeoutSeconds * 1000
                    }
                }
                ToolButton {
                    objectName: "meetingToastClose"
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                        text: "\u2715"
                    font.pixelSize: 11
                    onClicked: panel.toast.dismiss()
                }
            }
        }
    }
}
