import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A meeting's transcription in the sidebar: a small ring filled to the
// progress while one is known, a spinner while none is. The tooltip and the
// accessible name say "transcribing"; the accessible value is the
// percentage ("46%"), empty without progress.
Item {
    id: indicator

    property bool hasProgress: false
    property real progress: 0
    property string progressText

    //% "Transcribing"
    readonly property string label: qsTrId("sidebar.activeRecordings.transcribing")

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label
    Accessible.description: progressText
    ToolTip.visible: hover.hovered
    ToolTip.text: label
    ToolTip.delay: 500

    StudioProgressRing {
        objectName: "transcribingRing"
        anchors.fill: parent
        progress: indicator.hasProgress ? indicator.progress : -1
    }

    HoverHandler {
        id: hover
    }
}
