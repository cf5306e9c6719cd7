pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The hits of a caption search, oldest first: each with its segment's time
// and its text, the passages that match drawn on the accent's faint tint;
// the selected hit stands out and is kept in view. "No captions match."
// when nothing does.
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

    ListView {
        id: resultList
        objectName: "searchResults"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.bottomMargin: 14
        clip: true
        spacing: 10
        model: results.viewModel.searchResults
        currentIndex: results.viewModel.currentHitIndex
        onCurrentIndexChanged: resultList.positionViewAtIndex(resultList.currentIndex, ListView.Contain)
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            id: hit
            required property int index
            required property string text
            required property string speakerName
            required property real timecodeSeconds
            required property var highlights
            width: resultList.width
            implicitHeight: hitRow.implicitHeight + 12
            radius: 8
            color: hit.index === results.viewModel.currentHitIndex ? StudioPalette.surfaceHi : "transparent"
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
                    objectName: "hitText"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(14)
                    tracking: -0.15
                    color: StudioPalette.text
                    textFormat: Text.RichText
                    text: results.marked(hit.text, hit.highlights, StudioPalette.accentDim)
                }
            }
        }
    }
    StudioText {
        anchors.centerIn: parent
        visible: resultList.count === 0
        font: StudioFont.sans(13)
        color: StudioPalette.textDim
        //% "No captions match."
        text: qsTrId("liveCaptions.search.noResults")
    }
}
