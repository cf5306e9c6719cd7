import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.Shell

// The detail column: the selected destination's screen. None is built yet,
// so each destination shows an empty state that names it.
Pane {
    id: detail

    required property DetailRouterViewModel viewModel

    ColumnLayout {
        objectName: "detailEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        visible: !detail.viewModel.hasScreen

        Label {
            objectName: "detailTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            font.bold: true
            text: detail.viewModel.title
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            opacity: 0.6
            //% "This part of Corvane is not available yet."
            text: qsTrId("detail.notBuilt.body")
        }
    }
}
