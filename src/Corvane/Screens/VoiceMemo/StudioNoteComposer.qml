import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The note card, 520 wide: a header with the time the note is pinned to and
// the take, a serif text field that grows with the note and has the
// keyboard as soon as the card shows, and a footer with the Esc hint (a
// click on it cancels too) and Save (Ctrl+Return). The card never closes
// itself and never trims or refuses a note: the caller decides.
FocusScope {
    id: composer

    property string pinnedTimecode
    // Empty: no take is named.
    property string takeLabel
    property string text
    signal edited(string text)
    signal cancel
    signal save

    // The field takes the keyboard each time the card shows.
    onVisibleChanged: if (visible) field.forceActiveFocus()

    implicitWidth: 520
    implicitHeight: column.implicitHeight

    // The header's faint accent and the footer's shade over the card, made
    // opaque so the round corners can be drawn in pieces; the card itself is
    // opaque, so the stage's words never show through the note being written.
    readonly property color cardFill: StudioPalette.background
    readonly property color headerFill: Qt.tint(StudioPalette.background, Qt.rgba(StudioPalette.accent.r,
                                                StudioPalette.accent.g, StudioPalette.accent.b, 0.04))
    readonly property color footerFill: Qt.tint(StudioPalette.background, StudioPalette.shade)

    function saveOnControlReturn(event) {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            composer.save()
        }
    }

    Keys.onEscapePressed: composer.cancel()
    Keys.onPressed: event => composer.saveOnControlReturn(event)

    StudioShadowed {
        target: card
        cornerRadius: 14
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: composer.cardFill
        border.width: 1
        border.color: StudioPalette.borderHi
        clip: true

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            // Header: what the note is pinned to.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 1
                Layout.leftMargin: 1
                Layout.rightMargin: 1
                implicitHeight: header.implicitHeight + 20
                radius: 13
                color: composer.headerFill
                // Square lower corners: only the card's top is round.
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.radius
                    color: composer.headerFill
                }

                RowLayout {
                    id: header
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 10
                    StudioSymbol {
                        name: "note.text"
                        size: 13
                        color: StudioPalette.accent
                    }
                    StudioText {
                        font: StudioFont.mono(10, Font.DemiBold)
                        tracking: 0.8
                        color: StudioPalette.accent
                        //% "Pinned to"
                        text: qsTrId("studio.booth.noteComposer.pinnedTo").toUpperCase()
                    }
                    StudioText {
                        objectName: "notePinnedTo"
                        font: StudioFont.mono(11)
                        tracking: 0.4
                        color: StudioPalette.text
                        text: composer.pinnedTimecode
                    }
                    Item { Layout.fillWidth: true }
                    StudioText {
                        objectName: "noteTakeLabel"
                        visible: composer.takeLabel.length > 0
                        font: StudioFont.sans(12)
                        color: StudioPalette.textFaint
                        text: composer.takeLabel
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: StudioPalette.border
                }
            }

            TextArea {
                id: field
                objectName: "noteField"
                Layout.fillWidth: true
                Layout.minimumHeight: 44
                topPadding: 14
                bottomPadding: 14
                leftPadding: 16
                rightPadding: 16
                wrapMode: TextEdit.Wrap
                font: StudioFont.serif(14)
                color: StudioPalette.text
                selectionColor: StudioPalette.accent
                //% "What happened here?"
                placeholderText: qsTrId("studio.booth.noteComposer.placeholder")
                text: composer.text
                onTextChanged: if (field.text !== composer.text) composer.edited(field.text)
                // Before the field takes Return for a new line.
                Keys.onPressed: event => composer.saveOnControlReturn(event)
                background: null
            }

            // Footer: Esc to cancel, Save.
            Rectangle {
                Layout.fillWidth: true
                Layout.bottomMargin: 1
                Layout.leftMargin: 1
                Layout.rightMargin: 1
                implicitHeight: footer.implicitHeight + 16
                radius: 13
                color: composer.footerFill
                // Square upper corners: only the card's bottom is round.
                Rectangle {
                    width: parent.width
                    height: parent.radius
                    color: composer.footerFill
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: StudioPalette.border
                }
                RowLayout {
                    id: footer
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 10
                    spacing: 8

                    RowLayout {
                        objectName: "noteEscHint"
                        spacing: 4
                        Rectangle {
                            implicitWidth: escText.implicitWidth + 10
                            implicitHeight: escText.implicitHeight + 2
                            radius: 3
                            color: "transparent"
                            border.width: 1
                            border.color: StudioPalette.border
                            StudioText {
                                id: escText
                                anchors.centerIn: parent
                                font: StudioFont.mono(10)
                                tracking: 0.4
                                color: StudioPalette.textDim
                                text: "Esc"
                            }
                        }
                        StudioText {
                            font: StudioFont.sans(12)
                            color: StudioPalette.textFaint
                            //% "to cancel"
                            text: qsTrId("studio.booth.noteComposer.escHint")
                        }
                        TapHandler {
                            onTapped: composer.cancel()
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        id: saveButton
                        objectName: "noteSave"
                        implicitWidth: saveRow.implicitWidth + 24
                        implicitHeight: saveRow.implicitHeight + 12
                        radius: 6
                        color: StudioPalette.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: saveLabel.text
                        Accessible.onPressAction: composer.save()
                        RowLayout {
                            id: saveRow
                            anchors.centerIn: parent
                            spacing: 7
                            StudioText {
                                id: saveLabel
                                font: StudioFont.sans(13)
                                tracking: -0.05
                                color: StudioPalette.background
                                //% "Save"
                                text: qsTrId("studio.booth.noteComposer.save")
                            }
                            Rectangle {
                                implicitWidth: returnText.implicitWidth + 10
                                implicitHeight: returnText.implicitHeight + 2
                                radius: 3
                                color: StudioPalette.accentShade
                                StudioText {
                                    id: returnText
                                    anchors.centerIn: parent
                                    font: StudioFont.mono(10)
                                    tracking: 0.4
                                    color: StudioPalette.background
                                    opacity: 0.55
                                    text: "↵"
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor // qmllint disable
                            onClicked: composer.save()
                        }
                    }
                }
            }
        }
    }
}
