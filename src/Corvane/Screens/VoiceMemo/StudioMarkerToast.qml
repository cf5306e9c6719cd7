import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The confirmation of a dropped marker: its time and an undo button.
Rectangle {
    id: toast

    property string timecode
    signal undo

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 38
    radius: 19
    color: StudioPalette.panel
    border.width: 1
    border.color: StudioPalette.borderHi
    Accessible.role: Accessible.AlertMessage
    //% "Marker dropped at %1"
    Accessible.name: qsTrId("studio.booth.markerToast.a11y %@").arg(toast.timecode)

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 10
        StudioSymbol {
            name: "bookmark.fill"
            size: 12
            color: StudioPalette.accent
        }
        StudioText {
            objectName: "markerToastLabel"
            font: StudioFont.sans(12.5)
            color: StudioPalette.text
            //% "Marker at %1"
            text: qsTrId("studio.booth.markerToast.label").arg(toast.timecode)
        }
        Button {
            objectName: "markerToastUndo"
            flat: true
            //% "Undo"
            text: qsTrId("studio.booth.markerToast.undo")
            onClicked: toast.undo()
        }
    }
}
