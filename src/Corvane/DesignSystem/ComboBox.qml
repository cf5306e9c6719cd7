pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The drop-down picker (the combo box): the chosen entry in sans 13 on a rounded field of
// the palette's raised surface with a hairline border, a down chevron at the
// trailing edge (mirrored right to left), and a list of the entries in a popup of the same width
// below it. Every colour comes from StudioPalette, so the field and its list
// follow the colour scheme. Keyboard focus draws a 2-point accent ring
// around the field; Up and Down change the choice, Space opens the list.
// Disabled it is drawn at opacity 0.5. Entries come from `model` like any
// combo box (a list model with `textRole`, or an array of strings or of
// objects); a caller may hand its own `delegate`, best a StudioPickerRow.
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 10 + (control.mirrored ? indicator.width + spacing : 0)
    rightPadding: 10 + (control.mirrored ? 0 : indicator.width + spacing)
    topPadding: 6
    bottomPadding: 6
    spacing: 6
    font: StudioFont.sans(13)
    hoverEnabled: false
    opacity: enabled ? 1 : 0.5

    delegate: StudioPickerRow {
        required property var model
        required property int index

        width: control.popup.availableWidth
        text: control.textRole.length === 0 ? model.modelData
            : Array.isArray(control.model) ? model.modelData[control.textRole] : model[control.textRole]
        font: control.font
        chosen: control.currentIndex === index
        highlighted: control.highlightedIndex === index
    }

    indicator: StudioSymbol {
        objectName: "pickerChevron"
        x: control.mirrored ? 10 : control.width - 10 - width
        y: (control.height - height) / 2
        name: "chevron.down"
        size: 11
        weight: StudioSymbol.Bold
        color: StudioPalette.textDim
    }

    contentItem: StudioText {
        objectName: "pickerText"
        text: control.displayText
        font: control.font
        color: StudioPalette.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        objectName: "pickerField"
        implicitWidth: 140
        implicitHeight: 30
        radius: StudioMetrics.radiusControl
        color: control.down || control.popup.visible ? StudioPalette.surfaceMax : StudioPalette.surfaceHi
        border.width: StudioMetrics.borderWidth
        border.color: StudioPalette.borderHi

        StudioFocusRing {
            objectName: "pickerFocusRing"
            controlRadius: StudioMetrics.radiusControl
            visible: control.visualFocus
        }
    }

    popup: T.Popup {
        objectName: "pickerPopup"
        y: control.height + 4
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            // The combo box's own rows; the linter cannot see the type of
            // this property, which the templates declare only in C++.
            model: control.delegateModel // qmllint disable
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
        }

        background: StudioPopupFrame {
            objectName: "pickerPopupBackground"
        }
    }
}
