import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// A settings pane's grouped form: the pane's title above its groups
// (SettingsGroup), at most 640 wide, scrolling when taller than the pane.
// Panes of the settings window put their groups in one:
//
//   SettingsForm {
//       title: pane.title
//       SettingsGroup { title: qsTrId("…"); Switch { … } }
//   }
ScrollView {
    id: form

    property string title
    default property alias groups: column.data

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        id: column
        x: 24
        width: Math.min(form.availableWidth - 48, 640)
        spacing: 18

        Item {
            Layout.preferredHeight: 6
        }
        StudioText {
            objectName: "settingsPaneTitle"
            Layout.fillWidth: true
            visible: form.title.length > 0
            text: form.title
            font: StudioFont.sans(20, Font.DemiBold)
            Accessible.role: Accessible.Heading
        }
    }
}
