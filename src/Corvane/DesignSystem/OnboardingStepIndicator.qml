import QtQuick
import Corvane.DesignSystem

// Onboarding steps as dots with captions, joined by connectors that share
// the free width. `steps` is a list of { label, state } with the states of
// OnboardingStepIndicator.Pending, Active or Done. A connector is accent at
// 0.55 when both its steps are past pending, border otherwise. Read as
// "Step x of n", x the last step that is not pending.
Item {
    id: indicator

    enum StepState { Pending, Active, Done }

    property var steps: []

    readonly property int position: StudioFormat.currentStep(steps.map(step => step.state))
    //% "Step %1 of %2"
    readonly property string spoken: qsTrId("onboarding.stepIndicator.a11y").arg(position).arg(steps.length)
    readonly property real columnsWidth: steps.length * 80
    readonly property real connectorWidth: steps.length > 1 ? Math.max(0, (width - columnsWidth) / (steps.length - 1) - 8) : 0

    implicitWidth: Math.max(columnsWidth, 1)
    implicitHeight: 16 + 8 + 12
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken

    Row {
        Repeater {
            model: indicator.steps.map((step, index) => ({
                        "label": step.label,
                        "state": step.state,
                        "last": index === indicator.steps.length - 1,
                        "connectorLit": index + 1 < indicator.steps.length && step.state !== 0
                            && indicator.steps[index + 1].state !== 0,
                        "connectorWidth": indicator.connectorWidth
                    }))

            Row {
                id: stepRow

                required property var modelData

                Column {
                    width: Math.max(80, caption.implicitWidth)
                    spacing: 8

                    Rectangle {
                        objectName: "stepDot"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 16
                        height: 16
                        radius: 8
                        color: stepRow.modelData.state === 2 ? StudioPalette.accent : "transparent"
                        border.width: stepRow.modelData.state === 1 ? 2 : stepRow.modelData.state === 0 ? 1.5 : 0
                        border.color: stepRow.modelData.state === 1 ? StudioPalette.accent : StudioPalette.border

                        StudioSymbol {
                            anchors.centerIn: parent
                            visible: stepRow.modelData.state === 2
                            name: "checkmark"
                            weight: StudioSymbol.Bold
                            size: 9
                            color: StudioPalette.background
                        }
                    }
                    StudioText {
                        id: caption
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: stepRow.modelData.label
                        font: StudioFont.mono(10, Font.DemiBold)
                        tracking: 0.8
                        color: [StudioPalette.textFaint, StudioPalette.accent, StudioPalette.textDim][stepRow.modelData.state]
                    }
                }
                Item {
                    visible: !stepRow.modelData.last
                    width: stepRow.modelData.connectorWidth + 8
                    height: 16

                    Rectangle {
                        objectName: "connector"
                        x: 4
                        y: 7.5
                        width: parent.width - 8
                        height: 1
                        color: stepRow.modelData.connectorLit
                            ? Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.55)
                            : StudioPalette.border
                    }
                }
            }
        }
    }
}
