import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A one-line text entry: the control's font in the palette's text colour on
// the field frame (the accent ring while it holds the focus), the
// placeholder in the faint text colour, selections in the accent. Disabled
// it is drawn at opacity 0.5.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 5
    leftPadding: 8
    rightPadding: 8
    color: StudioPalette.text
    selectionColor: StudioPalette.accent
    selectedTextColor: StudioPalette.background
    placeholderTextColor: StudioPalette.textFaint
    verticalAlignment: TextInput.AlignVCenter
    opacity: enabled ? 1 : 0.5

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        horizontalAlignment: control.effectiveHorizontalAlignment
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== TextInput.AlignHCenter)
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: StudioFieldFrame {
        focused: control.activeFocus && !control.readOnly
    }
}
