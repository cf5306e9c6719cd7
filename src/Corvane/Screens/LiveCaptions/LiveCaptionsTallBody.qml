pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The tall panel's body: the whole session as a transcript. A header names
// the session and counts its words and speakers; below it every confirmed
// line is a row with the speaker, the time it ended and its text, and the
// pending text is a live row at the end. The newest confirmed row is large
// and in full colour; older rows are smaller, dimmer and fade with age
// (the oldest of a long session at 8 %). The list follows the newest text
// and offers the jump-to-live pill once the user scrolls back.
Item {
    id: body

    required property LiveCaptionsWindowViewModel viewModel

    readonly property int confirmedCount: body.viewModel.confirmedLineCount

    // Opacity of confirmed row `index`: 1 for the newest (or a single row),
    // else rising from 0.08 for the oldest along (index / (n − 1))^1.6.
    function ageOpacity(index) {
        const n = body.confirmedCount
        if (n < 2 || index >= n - 1)
            return 1
        return Math.pow(index / (n - 1), 1.6) * 0.92 + 0.08
    }

    function italic(font) {
        return Qt.font({family: font.family, pixelSize: font.pixelSize, weight: font.weight, italic: true})
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "tallHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 4
            Layout.bottomMargin: 8
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                StudioText {
                    Layout.alignment: Qt.AlignBaseline // qmllint disable
                    font: StudioFont.serif(16)
                    tracking: -0.3
                    color: StudioPalette.text
                    //% "This session"
                    text: qsTrId("liveCaptions.tall.sessionLabel")
                }
                Item {
                    Layout.fillWidth: true
                }
                StudioText {
                    objectName: "tallSummary"
                    Layout.alignment: Qt.AlignBaseline // qmllint disable
                    font: StudioFont.mono(10)
                    tracking: 0.6
                    color: StudioPalette.textFaint
                    //% "%n word(s)"
                    text: (qsTrId("liveCaptions.tall.summary.words", body.viewModel.wordCount) + " · "
                           //% "%n speaker(s)"
                           + qsTrId("liveCaptions.tall.summary.speakers", body.confirmedCount > 0 ? 1 : 0)).toUpperCase()
                }
            }
            StudioText {
                objectName: "tallEyebrow"
                visible: body.confirmedCount > 0
                font: StudioFont.mono(10)
                tracking: 0.4
                color: StudioPalette.textFaint
                //% "Transcript · newest last"
                text: qsTrId("liveCaptions.tall.eyebrow")
            }
        }

        LiveCaptionsFollowingList {
            id: transcript
            Layout.fillWidth: true
            Layout.fillHeight: true
            viewModel: body.viewModel
            list.spacing: 14
            list.leftMargin: 18
            list.rightMargin: 18
            list.topMargin: 6
            list.bottomMargin: 16

            delegate: Column {
                id: row
                required property int index
                required property string text
                required property string speakerName
                required property string speakerColor
                required property int recency
                required property string timecode
                readonly property bool live: row.recency === 3
                readonly property bool newest: row.live || row.index === body.confirmedCount - 1

                objectName: row.live ? "tallLiveRow" : "tallRow" + row.index
                width: transcript.list.width - transcript.list.leftMargin - transcript.list.rightMargin
                spacing: 4
                opacity: row.live ? 1 : body.ageOpacity(row.index)

                Row {
                    spacing: 8
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: 3
                            color: row.speakerColor
                        }
                        StudioText {
                            anchors.verticalCenter: parent.verticalCenter
                            font: StudioFont.mono(10.5, row.newest ? Font.Medium : Font.Normal)
                            tracking: 0.4
                            color: row.newest ? StudioPalette.readable(row.speakerColor)
                                              : Qt.rgba(StudioPalette.text.r, StudioPalette.text.g,
                                                        StudioPalette.text.b, 0.5)
                            text: row.speakerName
                        }
                    }
                    StudioText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !row.live
                        font: StudioFont.mono(10.5)
                        tracking: 0.4
                        color: StudioPalette.textFaint
                        text: row.timecode
                    }
                }
                Item {
                    width: row.width
                    implicitHeight: caption.implicitHeight

                    // The bar beside a confirmed line: the speaker's colour on the newest.
                    Rectangle {
                        visible: !row.live
                        x: 2
                        width: 2
                        height: parent.height
                        color: row.newest ? row.speakerColor : StudioPalette.border
                    }
                    StudioText {
                        id: caption
                        objectName: "tallCaption"
                        x: row.live ? 14 : 16
                        width: parent.width - caption.x
                        wrapMode: Text.Wrap
                        font: row.live ? body.italic(StudioFont.sans(17)) : StudioFont.sans(row.newest ? 17 : 14.5)
                        tracking: -0.15
                        lineHeightMultiple: row.newest ? 1.4 : 1.5
                        color: row.newest && !row.live ? StudioPalette.text : StudioPalette.textDim
                        text: row.text
                    }
                }
            }
        }
    }

    // The transcript fades out under the header.
    Rectangle {
        x: transcript.x
        y: transcript.y
        width: transcript.width
        height: 22
        gradient: Gradient {
            GradientStop {
                position: 0
                color: StudioPalette.background
            }
            GradientStop {
                position: 1
                color: Qt.rgba(StudioPalette.background.r, StudioPalette.background.g, StudioPalette.background.b, 0)
            }
        }
    }
}
