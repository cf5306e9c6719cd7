pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The quick-dictate editor: a banner when no live preview can run, the text
// being dictated (editable), and a footer with where the dictation stands.
// Return pastes the text into the window that was active before, Escape
// cancels; either closes the window. Closing it any other way cancels too.
Rectangle {
    id: quick

    required property QuickDictateWindowViewModel viewModel

    readonly property int status: quick.viewModel.streamingStatus
    readonly property int state: quick.viewModel.state

    function closeWindow() {
        if (quick.Window.window)
            quick.Window.window.close()
    }

    implicitWidth: 480
    implicitHeight: 200
    color: StudioPalette.background

    Component.onCompleted: {
        editor.forceActiveFocus()
        quick.viewModel.start()
    }

    // Typing reaches the editor once its window is active and it holds the focus.
    readonly property bool editorHasKeyboard: editor.activeFocus && quick.Window.active
    onEditorHasKeyboardChanged: quick.viewModel.noteEditorKeyboard(quick.editorHasKeyboard)

    // The view model says when the dictation is over.
    readonly property bool dismissed: quick.viewModel.dismissed
    onDismissedChanged: if (quick.dismissed) quick.closeWindow()

    Column {
        anchors.fill: parent

        // Why there is no live preview.
        Rectangle {
            objectName: "previewBanner"
            width: parent.width
            height: quick.status === QuickDictateWindowViewModel.Live ? 0 : bannerRow.implicitHeight + 12
            visible: quick.status !== QuickDictateWindowViewModel.Live
            color: StudioPalette.surface

            // The text wraps inside the window's width (the window may be
            // narrower than one line of it).
            Row {
                id: bannerRow
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                readonly property color tint: quick.status === QuickDictateWindowViewModel.MissingModel
                                              ? SystemColorToken.orange : StudioPalette.textDim
                StudioSymbol {
                    id: bannerSymbol
                    anchors.verticalCenter: parent.verticalCenter
                    size: 12
                    color: bannerRow.tint
                    name: quick.status === QuickDictateWindowViewModel.MissingModel ? "arrow.down.circle"
                        : quick.status === QuickDictateWindowViewModel.CloudPreviewUnavailable ? "cloud"
                        : "laptopcomputer"
                    Accessible.ignored: true
                }
                StudioText {
                    objectName: "previewBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: bannerRow.width - bannerSymbol.width - bannerRow.spacing
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(11)
                    color: bannerRow.tint
                    text: quick.status === QuickDictateWindowViewModel.MissingModel
                          //% "No live preview: the streaming model is not installed. Your words appear when you press Return."
                          ? qsTrId("dictation.quickDictate.preview.missingModel")
                          : quick.status === QuickDictateWindowViewModel.CloudPreviewUnavailable
                            //% "No live preview with a cloud dictation engine. Your words appear when you press Return."
                            ? qsTrId("dictation.quickDictate.preview.cloudPreviewUnavailable")
                            //% "No live preview on this computer. Your words appear when you press Return."
                            : qsTrId("dictation.quickDictate.preview.unsupportedHost")
                }
            }
        }

        ScrollView {
            width: parent.width
            height: parent.height - y - divider.height - footer.height

            TextArea {
                id: editor
                objectName: "quickDictateEditor"
                padding: 12
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                font: StudioFont.sans(20)
                color: StudioPalette.text
                selectionColor: StudioPalette.accentDim
                background: null
                //% "Start speaking…"
                placeholderText: qsTrId("dictation.quickDictate.editor.placeholder")
                placeholderTextColor: StudioPalette.textFaint
                text: quick.viewModel.liveText
                onTextChanged: quick.viewModel.liveText = editor.text
                //% "Dictated text"
                Accessible.name: qsTrId("dictation.quickDictate.editor.accessibilityLabel")
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        quick.viewModel.commit()
                    } else if (event.key === Qt.Key_Escape) {
                        event.accepted = true
                        quick.viewModel.cancel()
                    }
                }
            }
        }

        Rectangle {
            id: divider
            width: parent.width
            height: 1
            color: StudioPalette.border
        }

        // Where the dictation stands, and the keys. A long status (the reason
        // a paste failed) wraps in the room the hint leaves it, and the
        // footer grows to hold it.
        Item {
            id: footer
            width: parent.width
            height: footerRow.implicitHeight + 16

            RowLayout {
                id: footerRow
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                RowLayout {
                    id: statusRow
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter // qmllint disable
                    spacing: 4
                    readonly property color tint: quick.state === QuickDictateWindowViewModel.Recording
                                                  ? SystemColorToken.orange
                                                  : quick.state === QuickDictateWindowViewModel.Committed
                                                    ? StudioPalette.green
                                                    : quick.state === QuickDictateWindowViewModel.Failed
                                                      ? StudioPalette.red : StudioPalette.textDim
                    StudioSymbol {
                        objectName: "quickDictateStatusSymbol"
                        // Kept whole when a long status takes the row's room.
                        Layout.minimumWidth: implicitWidth
                        Layout.alignment: Qt.AlignTop // qmllint disable
                        Layout.topMargin: 1
                        visible: quick.state !== QuickDictateWindowViewModel.Idle
                        size: 12
                        color: statusRow.tint
                        name: quick.state === QuickDictateWindowViewModel.Recording ? "waveform"
                            : quick.state === QuickDictateWindowViewModel.Transcribing ? "ellipsis"
                            : quick.state === QuickDictateWindowViewModel.Committed ? "checkmark.circle"
                            : quick.state === QuickDictateWindowViewModel.Cancelled ? "xmark.circle"
                            : "exclamationmark.triangle"
                        Accessible.ignored: true
                    }
                    StudioText {
                        objectName: "quickDictateStatus"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: statusRow.tint
                        text: quick.state === QuickDictateWindowViewModel.Recording
                              //% "Listening"
                              ? qsTrId("dictation.quickDictate.status.recording")
                              : quick.state === QuickDictateWindowViewModel.Transcribing
                                //% "Transcribing"
                                ? qsTrId("dictation.quickDictate.status.transcribing")
                                : quick.state === QuickDictateWindowViewModel.Committed
                                  //% "Pasted"
                                  ? qsTrId("dictation.quickDictate.status.committed")
                                  : quick.state === QuickDictateWindowViewModel.Cancelled
                                    //% "Cancelled"
                                    ? qsTrId("dictation.quickDictate.status.cancelled")
                                    : quick.state === QuickDictateWindowViewModel.Failed
                                      ? quick.viewModel.failureReason
                                      //% "Ready"
                                      : qsTrId("dictation.quickDictate.status.idle")
                    }
                }

                StudioText {
                    id: hint
                    objectName: "quickDictateHint"
                    Layout.minimumWidth: implicitWidth
                    Layout.alignment: Qt.AlignRight | Qt.AlignTop // qmllint disable
                    font: StudioFont.sans(11)
                    color: StudioPalette.textDim
                    //% "Return to paste · Esc to cancel"
                    text: qsTrId("dictation.quickDictate.footer.hint")
                }
            }
        }
    }
}
