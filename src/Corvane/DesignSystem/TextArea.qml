import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A text entry of several lines: like the text field (the field frame, the
// palette's text, the faint placeholder, accent selections). Inside a
// scroll view the frame is the scroll view's to draw, or none.
T.TextArea {
    id: control

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 8
    rightPadding: 8
    color: StudioPalette.text
    selectionColor: StudioPalette.accent
    selectedTextColor: StudioPalette.background
    placeholderTextColor: StudioPalette.textFaint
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
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== TextEdit.AlignHCenter)
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        renderType: control.renderType
    }

    background: StudioFieldFrame {
        focused: control.activeFocus && !control.readOnly
    }
}
