import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Shell

// The suggestion to export new transcripts automatically: a floating card
// 20 points from the top and trailing edges (at most 360 wide, radius 12,
// padded 12 × 8, the toast shadow) with a light bulb, a title, a caption and
// two small buttons, on the design system's toast card. Unlike the other
// toasts it takes clicks: a click on the card never reaches the content
// below. The open-settings button is there only when the application has a
// settings window to open.
StudioToastCard {
    id: nudge

    required property AutoExportNudgeViewModel viewModel

    objectName: "autoExportNudge"
    cardName: "nudgeCard"
    presented: nudge.viewModel.isPresented
    takesClicks: true
    // As wide as the longest line needs, at most 360; longer texts wrap.
    maximumWidth: Math.min(Math.ceil(Math.max(titleMetrics.advanceWidth, bodyMetrics.advanceWidth, buttons.implicitWidth))
                           + symbol.width + row.spacing + 2 * StudioMetrics.toastPaddingH, 360)

    TextMetrics {
        id: titleMetrics
        font: title.font
        text: title.text
    }
    TextMetrics {
        id: bodyMetrics
        font: body.font
        text: body.text
    }

    contentItem: Row {
        id: row
        spacing: 8

        StudioSymbol {
            id: symbol
            name: "lightbulb"
            color: SystemColorToken.accent
            size: 13
        }
        Column {
            width: nudge.maximumWidth - 2 * StudioMetrics.toastPaddingH - symbol.width - row.spacing
            spacing: 4

            Label {
                id: title
                objectName: "nudgeTitle"
                width: parent.width
                font.pixelSize: 13
                font.bold: true
                color: SystemColorToken.primary
                wrapMode: Text.Wrap
                //% "Export transcripts automatically?"
                text: qsTrId("autoExport.nudge.title")
            }
            Label {
                id: body
                objectName: "nudgeBody"
                width: parent.width
                font.pixelSize: 11
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                //% "Every new transcript can be saved as a note in your notes folder as soon as it is ready."
                text: qsTrId("autoExport.nudge.body")
            }
            Row {
                id: buttons
                topPadding: 4
                spacing: 8

                CorvaneButton {
                    objectName: "nudgeOpenSettings"
                    visible: nudge.viewModel.canOpenSettings
                    variant: CorvaneButton.Primary
                    font.pixelSize: 11
                    topPadding: 3
                    bottomPadding: 3
                    leftPadding: 8
                    rightPadding: 8
                    //% "Open Export Settings"
                    text: qsTrId("autoExport.nudge.openSettings")
                    onClicked: nudge.viewModel.openSettings()
                }
                CorvaneButton {
                    objectName: "nudgeDismiss"
                    variant: CorvaneButton.Secondary
                    font.pixelSize: 11
                    topPadding: 3
                    bottomPadding: 3
                    leftPadding: 8
                    rightPadding: 8
                    //% "No Thanks"
                    text: qsTrId("autoExport.nudge.dismiss")
                    onClicked: nudge.viewModel.dismiss()

                    // Bordered: the card has the button's own fill.
                    background: Rectangle {
                        radius: StudioMetrics.radiusControl
                        color: SystemColorToken.controlBackground
                        border.width: StudioMetrics.borderWidth
                        border.color: SystemColorToken.separator
                    }
                }
            }
        }
    }
}
