import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One speech model of the catalog: its name, "<variant> · <MB> MB", the
// recommended badge, and the control its state allows (download, progress
// with cancel, installed, download again). Shared by the picker and the
// onboarding's model step.
Rectangle {
    id: row

    required property string variantId
    required property string displayName
    required property string caption
    required property string status
    required property real progress
    required property string transfer
    required property bool isRecommended

    // The caption split before its size: " · <MB> MB" is never cut.
    readonly property int sizeAt: row.caption.lastIndexOf(" · ")
    readonly property string captionVariant: row.sizeAt < 0 ? row.caption : row.caption.slice(0, row.sizeAt)
    readonly property string captionSize: row.sizeAt < 0 ? "" : row.caption.slice(row.sizeAt)

    signal downloadRequested
    signal cancelRequested

    objectName: "modelRow_" + row.variantId
    implicitHeight: layout.implicitHeight + 24
    radius: 12
    color: StudioPalette.surface
    border.color: row.isRecommended ? StudioPalette.accent : StudioPalette.border
    border.width: row.isRecommended ? 1.5 : 1

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 16

        ModelIconTile {}

        // The texts take the width the icon and the control leave. Every
        // child fills too: a column whose children all keep their preferred
        // width cannot grow, and the row then spreads the spare width into
        // gaps between its cells instead.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                StudioText {
                    id: title
                    objectName: "modelTitle"
                    text: row.displayName
                    font: StudioFont.sans(14, Font.Medium)
                    tracking: -0.2
                    elide: Text.ElideRight
                }
                Rectangle {
                    visible: row.isRecommended
                    implicitWidth: badge.implicitWidth + 12
                    implicitHeight: badge.implicitHeight + 4
                    radius: height / 2
                    color: StudioPalette.accentDim
                    StudioText {
                        id: badge
                        anchors.centerIn: parent
                        //% "RECOMMENDED"
                        text: qsTrId("onboarding.modelPicker.recommended")
                        font: StudioFont.mono(10, Font.DemiBold)
                        tracking: 0.8
                        color: StudioPalette.accent
                    }
                }
                // Keeps the badge beside the title, however wide the row.
                Item {
                    Layout.fillWidth: true
                }
            }
            // "<variant> · <MB> MB": where the row is short of room (a
            // download's progress beside it) the variant gives way, the size
            // always shows whole.
            RowLayout {
                objectName: "modelCaption"
                readonly property string text: row.caption
                Layout.fillWidth: true
                spacing: 0
                StudioText {
                    objectName: "modelCaptionVariant"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    Layout.minimumWidth: 0
                    elide: Text.ElideRight
                    text: row.captionVariant
                    font: StudioFont.mono(11)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                }
                StudioText {
                    objectName: "modelCaptionSize"
                    text: row.captionSize
                    font: StudioFont.mono(11)
                    tracking: 0.4
                    color: StudioPalette.textFaint
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        // The control the row's state allows; the others stay hidden.
        Item {
            id: trailing
            Layout.minimumWidth: 96
            Layout.preferredWidth: Math.max(progressControl.visible ? progressControl.implicitWidth : 0,
                                            installedLabel.visible ? installedLabel.implicitWidth : 0,
                                            downloadPill.visible ? downloadPill.implicitWidth : 0)
            Layout.preferredHeight: Math.max(progressControl.visible ? progressControl.implicitHeight : 0,
                                             installedLabel.visible ? installedLabel.implicitHeight : 0,
                                             downloadPill.visible ? downloadPill.implicitHeight : 0)

            DownloadingProgressIndicator {
                id: progressControl
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.status === "downloading"
                progress: row.progress
                transfer: row.transfer
                onCancelRequested: row.cancelRequested()
            }
            Rectangle {
                id: installedLabel
                objectName: "installedLabel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.status === "installed"
                implicitWidth: installedText.implicitWidth + 24
                implicitHeight: installedText.implicitHeight + 8
                radius: height / 2
                color: StudioPalette.accent
                StudioText {
                    id: installedText
                    anchors.centerIn: parent
                    //% "INSTALLED"
                    text: qsTrId("onboarding.modelPicker.row.installed")
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.background
                }
            }
            DownloadPillButton {
                id: downloadPill
                objectName: "downloadButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.status !== "downloading" && row.status !== "installed"
                filled: row.status === "needsRedownload" || row.isRecommended
                text: row.status === "needsRedownload"
                      //% "Download again"
                      ? qsTrId("onboarding.modelPicker.row.redownload")
                      : row.status === "interrupted"
                        //% "Resume"
                        ? qsTrId("onboarding.modelPicker.row.resume")
                        //% "Download"
                        : qsTrId("onboarding.modelPicker.row.download")
                onClicked: row.downloadRequested()
            }
        }
    }
}
