pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The hits of a caption search, oldest first: each with its segment's time
// (hh:mm:ss, on the right of a 64-point column), its speaker (a dot and the
// name in the speaker's colour) and its text, selectable, with the passages
// that match on the accent's faint tint. The selected hit sits on the raised
// surface inside a borderHi hairline. Display only: it takes no clicks and
// never scrolls by itself. No hits: nothing at all.
Item {
    id: results

    required property LiveCaptionsWindowViewModel viewModel

    // `text` as rich text with the (start, length) ranges marked, in order;
    // a range outside the text is skipped.
    function marked(text, ranges, tint) {
        const css = "rgba(" + Math.round(tint.r * 255) + "," + Math.round(tint.g * 255) + "," + Math.round(tint.b * 255)
                    + "," + Math.round(tint.a * 100) + "%)"
        const escape = s => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        let out = ""
        let at = 0
        for (const range of ranges) {
            const start = range.start
            const end = range.start + range.length
            if (start < at || end > text.length || range.length <= 0)
                continue
            out += escape(text.substring(at, start))
            out += "<span style=\"background-color:" + css + "\">" + escape(text.substring(start, end)) + "</span>"
            at = end
        }
        return out + escape(text.substring(at))
    }

    FontMetrics {
        id: hitMetrics
        font: StudioFont.sans(14)
    }
    FontMetrics {
        id: timeMetrics
        font: StudioFont.mono(10.5)
    }

    ListView {
        id: resultList
        objectName: "searchResults"
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        topMargin: 4
        bottomMargin: 14
        visible: resultList.count > 0
        clip: true
        spacing: 10
        interactive: true
        highlightFollowsCurrentItem: false
        model: results.viewModel.searchResults
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            id: hit
            required property int index
            required property string text
            required property string speakerName
            required property string speakerColor
            required property string timeLabel
            required property var highlights
            readonly property bool isCurrent: hit.index === results.viewModel.currentHitIndex
            readonly property color speakerTint: StudioFormat.hexColor(hit.speakerColor, "#8e8e93")
            objectName: "searchHit" + hit.index
            width: resultList.width
            implicitHeight: hitRow.implicitHeight + 12
            radius: 8
            color: hit.isCurrent ? StudioPalette.surfaceHi : "transparent"
            border.width: 1
            border.color: hit.isCurrent ? StudioPalette.borderHi : "transparent"
            RowLayout {
                id: hitRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 12
                StudioText {
                    objectName: "hitTime"
                    Layout.preferredWidth: 64
                    Layout.alignment: Qt.AlignTop // qmllint disable
                    // On the first baseline of the column: the speaker's, else the text's.
                    topPadding: hit.speakerName.length > 0 ? 0 : Math.max(0, hitMetrics.ascent - timeMetrics.ascent)
                    horizontalAlignment: Text.AlignRight
                    font: StudioFont.mono(10.5)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                    text: hit.timeLabel
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop // qmllint disable
                    spacing: 3
                    Row {
                        id: speakerLine
                        objectName: "hitSpeaker"
                        visible: hit.speakerName.length > 0
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 5
                            height: 5
                            radius: 2.5
                            color: hit.speakerTint
                        }
                        StudioText {
                            anchors.verticalCenter: parent.verticalCenter
                            font: StudioFont.mono(10.5)
                            tracking: 0.4
                            color: hit.speakerTint
                            text: hit.speakerName
                        }
                    }
                    TextEdit {
                        id: hitText
                        objectName: "hitText"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        // The passages marked, as given to the editor (which
                        // keeps its own form of the markup in `text`).
                        readonly property string markup: results.marked(hit.text, hit.highlights, StudioPalette.accentDim)
                        font.family: StudioFont.sans(14).family
                        font.pixelSize: 14
                        font.letterSpacing: -0.15
                        color: StudioPalette.text
                        selectionColor: StudioPalette.accentDim
                        selectedTextColor: StudioPalette.text
                        textFormat: TextEdit.RichText
                        text: "<div style=\"line-height:" + Math.round(hitMetrics.height + 5.6) + "px\">" + hitText.markup
                              + "</div>"
                    }
                }
            }
        }
    }
}
