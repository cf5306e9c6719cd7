import QtQuick
import Corvane.DesignSystem

// A section's title line: the serif title, an optional upper-case eyebrow
// beside it (10 apart), and at the trailing edge an optional text action
// with an arrow. The texts share the title's first baseline.
Item {
    id: heading

    property string title
    property string eyebrow
    property string actionLabel

    signal actionTriggered

    implicitWidth: titleText.implicitWidth + (eyebrowText.visible ? 10 + eyebrowText.implicitWidth : 0)
        + (action.visible ? 10 + action.implicitWidth : 0)
    implicitHeight: titleText.implicitHeight

    StudioText {
        id: titleText
        text: heading.title
        font: StudioFont.serif(18)
        tracking: -0.3
        lineHeightMultiple: 1.2
        color: StudioPalette.text
    }

    StudioText {
        id: eyebrowText
        anchors.left: titleText.right
        anchors.leftMargin: 10
        anchors.baseline: titleText.baseline
        visible: heading.eyebrow.length > 0
        text: heading.eyebrow.toUpperCase()
        font: StudioFont.mono(11)
        tracking: 0.4
        lineHeightMultiple: 1.4
        color: StudioPalette.textFaint
    }

    Row {
        id: action
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        visible: heading.actionLabel.length > 0
        spacing: 2
        baselineOffset: actionText.baselineOffset
        Accessible.role: Accessible.Link
        Accessible.name: heading.actionLabel
        Accessible.onPressAction: heading.actionTriggered()

        StudioText {
            id: actionText
            text: heading.actionLabel
            font: StudioFont.sans(12)
            lineHeightMultiple: 1.5
            color: StudioPalette.accent
        }
        StudioText {
            text: "\u2192"
            font: StudioFont.sans(12)
            lineHeightMultiple: 1.5
            color: StudioPalette.accent
        }

        TapHandler {
            onTapped: heading.actionTriggered()
        }
    }
}
