import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Shell

// The detail column: the selected destination's screen. None is built yet,
// so each destination shows an empty state that names it.
Pane {
    id: detail

    required property DetailRouterViewModel viewModel

    background: Rectangle {
        color: StudioPalette.background
    }

    ColumnLayout {
        objectName: "detailEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10
        visible: !detail.viewModel.hasScreen

        Item {
            Layout.fillWidth: true
            implicitHeight: emptySymbol.height

            StudioSymbol {
                id: emptySymbol
                anchors.horizontalCenter: parent.horizontalCenter
                name: detail.viewModel.systemImage
                size: 40
                weight: StudioSymbol.Light
                color: StudioPalette.textFaint
            }
        }
        Label {
            objectName: "detailTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            color: StudioPalette.text
            text: detail.viewModel.title
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: StudioPalette.textDim
            //% "This part of Corvane is not available yet."
            text: qsTrId("detail.notBuilt.body")
        }
    }
}
