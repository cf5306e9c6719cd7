import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One privacy permission of the onboarding: icon tile, title and
// explanation, and a trailing control by state: pending shows "next" (or
// "skipped" once the walk-through has passed it by, `passedOver`), active
// a grant pill, done a green check badge, preDenied a pill that opens the
// system settings, missing (something to install or start, nothing to grant)
// an amber warning badge. Both pills emit `grant`. The caller moves `state`;
// an empty explanation takes no line.
Rectangle {
    id: row

    enum State { Pending, Active, Done, PreDenied, Missing }

    property int stepIndex: 1
    property int totalSteps: 1
    property string systemImage
    property string title
    property string bodyText
    property int state: StudioPermissionRow.Pending
    // A pending row the walk-through has already gone past.
    property bool passedOver: false

    signal grant

    readonly property bool asking: state === StudioPermissionRow.Active || state === StudioPermissionRow.PreDenied
    readonly property color tint: state === StudioPermissionRow.Done ? StudioPalette.green : StudioPalette.accent

    //% "Step %1 of %2"
    readonly property string stepText: qsTrId("onboarding.stepIndicator.a11y").arg(stepIndex).arg(totalSteps)
    //% "Not yet"
    readonly property string pendingWord: qsTrId("onboarding.permissions.row.state.pending")
    //% "Needs your permission"
    readonly property string activeWord: qsTrId("onboarding.permissions.row.state.active")
    //% "Granted"
    readonly property string doneWord: qsTrId("onboarding.permissions.row.state.done")
    //% "Denied earlier"
    readonly property string preDeniedWord: qsTrId("onboarding.permissions.row.state.preDenied")
    //% "Missing"
    readonly property string missingWord: qsTrId("onboarding.permissions.row.state.missing")
    //% "Grant access"
    readonly property string grantText: qsTrId("onboarding.permissions.grant")
    //% "Open system settings"
    readonly property string openSettingsText: qsTrId("onboarding.permissions.openSettings")
    //% "Settings"
    readonly property string openSettingsShort: qsTrId("onboarding.permissions.openSettings.short")
    //% "NEXT"
    readonly property string nextText: qsTrId("onboarding.permissions.next")
    //% "SKIPPED"
    readonly property string skippedText: qsTrId("onboarding.permissions.skipped")

    implicitWidth: 520
    implicitHeight: content.implicitHeight + 28
    radius: StudioMetrics.radiusTile
    color: asking ? StudioPalette.accentDim : StudioPalette.surface
    border.width: 1
    border.color: asking ? StudioPalette.accent : StudioPalette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: stepText + ", " + title + ", " + [pendingWord, activeWord, doneWord, preDeniedWord, missingWord][state]
                     + (bodyText.length > 0 ? ", " + bodyText : "")
    Accessible.onPressAction: if (asking) row.grant()

    Behavior on color {
        ColorAnimation {
            duration: StudioMotion.duration(240)
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 16

        Rectangle {
            objectName: "iconTile"
            implicitWidth: 54
            implicitHeight: 54
            radius: StudioMetrics.radiusControl
            color: row.state === StudioPermissionRow.Pending ? StudioPalette.surfaceHi : Qt.rgba(row.tint.r, row.tint.g, row.tint.b, row.state === StudioPermissionRow.Done ? 0.18 : 0.22)
            border.width: 1
            border.color: row.state === StudioPermissionRow.Pending ? StudioPalette.border : Qt.rgba(row.tint.r, row.tint.g, row.tint.b, row.state === StudioPermissionRow.Done ? 0.32 : 0.40)

            StudioSymbol {
                anchors.centerIn: parent
                name: row.systemImage
                size: 22
                color: row.state === StudioPermissionRow.Pending ? StudioPalette.textDim : row.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            StudioText {
                objectName: "permissionTitle"
                Layout.fillWidth: true
                text: row.title
                font: StudioFont.sans(17, Font.Medium)
                tracking: -0.2
                wrapMode: Text.Wrap
                opacity: row.state === StudioPermissionRow.Done ? 0.85 : 1
            }
            StudioText {
                objectName: "permissionBody"
                Layout.fillWidth: true
                visible: row.bodyText.length > 0
                text: row.bodyText
                font: StudioFont.sans(14)
                lineHeightMultiple: 1.2
                color: StudioPalette.textDim
                wrapMode: Text.Wrap
            }
        }

        Item {
            objectName: "trailing"
            // At least 110 wide, content at the trailing edge; a longer
            // translation widens it rather than covering the text.
            Layout.leftMargin: 12 - 16
            implicitWidth: Math.max(110, row.asking ? grantPill.implicitWidth : 0)
            implicitHeight: 32

            StudioText {
                objectName: "pendingText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.state === StudioPermissionRow.Pending
                text: row.passedOver ? row.skippedText : row.nextText
                font: StudioFont.mono(10, Font.DemiBold)
                tracking: 0.8
                color: StudioPalette.textFaint
            }
            StudioGrantPill {
                id: grantPill
                objectName: "grantPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.asking
                text: row.state === StudioPermissionRow.PreDenied ? row.openSettingsShort : row.grantText
                trailingSymbol: row.state === StudioPermissionRow.PreDenied ? "arrow.up.right" : ""
                onClicked: row.grant()
            }
            Rectangle {
                objectName: "doneBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.state === StudioPermissionRow.Done
                width: 32
                height: 32
                radius: 16
                color: Qt.rgba(StudioPalette.green.r, StudioPalette.green.g, StudioPalette.green.b, 0.18)

                StudioSymbol {
                    anchors.centerIn: parent
                    name: "checkmark"
                    weight: StudioSymbol.Bold
                    size: 12
                    color: StudioPalette.green
                }
            }
            Rectangle {
                objectName: "missingBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.state === StudioPermissionRow.Missing
                width: 32
                height: 32
                radius: 16
                color: StudioPalette.accentDim

                StudioSymbol {
                    anchors.centerIn: parent
                    name: "exclamationmark.triangle"
                    weight: StudioSymbol.Bold
                    size: 13
                    color: StudioPalette.accent
                }
            }
        }
    }
}
