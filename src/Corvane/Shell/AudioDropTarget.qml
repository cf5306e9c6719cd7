import QtQuick
import QtQuick.Controls
import Corvane.Shell

// Turns its content into a place to drop audio and video files: a dashed,
// tinted overlay while an acceptable drag hovers, then the files go to the
// view model (links as they are, bytes without a file as a copy).
Item {
    id: target

    required property AudioDropTargetViewModel viewModel
    default property alias content: holder.data
    readonly property bool isTargeted: dropArea.containsDrag && target.acceptable

    property bool acceptable: false
    // The links the drag offered when it came in. Over X11 the drop itself
    // can arrive with its links no longer readable (the data was already
    // handed over at the enter), so the drop falls back to these.
    property var offeredUrls: []

    SystemPalette {
        id: systemPalette
    }

    // What a drop hands over: links, or the bytes of the first audio or video
    // type with the name the drag suggests. Returns whether it was taken.
    function take(urls, formats, bytesOf, suggestedName) {
        if (urls.length > 0)
            return target.viewModel.dropUrls(urls)
        for (let i = 0; i < formats.length; ++i) {
            const format = formats[i]
            if (format.startsWith("audio/") || format.startsWith("video/"))
                return target.viewModel.dropData(bytesOf(format), suggestedName)
        }
        return false
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        onEntered: drag => {
            target.acceptable = target.viewModel.accepts(drag.urls, drag.formats)
            // Copied as text: the event's own list goes with the event.
            const offered = []
            for (let i = 0; i < drag.urls.length; ++i)
                offered.push(drag.urls[i].toString())
            target.offeredUrls = offered
            drag.accepted = target.acceptable
        }
        onExited: {
            target.acceptable = false
            target.offeredUrls = []
        }
        onDropped: drop => {
            target.acceptable = false
            const urls = drop.urls.length > 0 ? drop.urls : target.offeredUrls
            target.offeredUrls = []
            // A drag of bytes names no file: the default name is used.
            const taken = target.take(urls, drop.formats, format => drop.getDataAsArrayBuffer(format), "")
            if (taken)
                drop.accept(Qt.CopyAction)
        }
    }

    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        anchors.margins: 8
        visible: target.isTargeted
        radius: 12
        color: Qt.rgba(systemPalette.highlight.r, systemPalette.highlight.g, systemPalette.highlight.b, 0.1)
        border.color: systemPalette.highlight
        border.width: 2

        Column {
            anchors.centerIn: parent
            spacing: 8
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                font.bold: true
                //% "Drop audio to transcribe"
                text: qsTrId("dropTarget.overlay.title")
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 11
                opacity: 0.7
                //% "Audio and video files: WAV, M4A, MP3, AAC, OGG, Opus, MOV, MP4"
                text: qsTrId("dropTarget.overlay.subtitle")
            }
        }
    }
}
