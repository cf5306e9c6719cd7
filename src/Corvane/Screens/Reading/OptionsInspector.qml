pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The transcript page's side column: how the transcript is shown (text size,
// times, speakers), the find-and-replace rules that changed it (only when
// some did; collapsed at first), the start offset with its sheet, the
// speakers with their rename and colour, and the favourites to jump to.
// Every change goes through the page's view model; the inspector keeps only
// which alert or sheet is open.
Rectangle {
    id: inspector

    required property TranscriptReadingViewModel viewModel
    readonly property TranscriptDisplayOptions options: inspector.viewModel.options

    // The speaker whose rename alert or colour sheet is open.
    property string renameTarget
    property string renameDraft
    property string colorTarget
    property string colorTargetName
    property string colorTargetHex

    signal openStartTimestampSheet

    objectName: "optionsInspector"
    color: StudioPalette.panel
    implicitWidth: 280
    Accessible.role: Accessible.Pane
    //% "Options"
    Accessible.name: qsTrId("transcript.inspector.title")

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: StudioMetrics.borderWidth
        color: StudioPalette.border
    }

    component SectionHeader: StudioText {
        Layout.fillWidth: true
        Layout.topMargin: 14
        font: StudioFont.mono(10.5, Font.Medium)
        tracking: 0.6
        color: StudioPalette.textFaint
    }
    component EmptyText: StudioText {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: StudioFont.mono(11)
        tracking: 0.4
        lineHeightMultiple: 1.4
        color: StudioPalette.textDim
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.leftMargin: StudioMetrics.borderWidth
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: form
            width: scroller.availableWidth - 32
            x: 16
            spacing: 8

            StudioText {
                Layout.fillWidth: true
                Layout.topMargin: 16
                font: StudioFont.serif(18)
                tracking: -0.3
                color: StudioPalette.text
                text: inspector.Accessible.name
                Accessible.role: Accessible.Heading
            }

            // Display.
            SectionHeader {
                //% "Display"
                text: qsTrId("transcript.inspector.display.section")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                StudioText {
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    //% "Text size"
                    text: qsTrId("transcript.inspector.fontSize")
                }
                Slider {
                    id: fontSlider
                    objectName: "fontSizeSlider"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 120
                    from: inspector.options.minimumFontSize
                    to: inspector.options.maximumFontSize
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: inspector.options.fontSize
                    onMoved: inspector.options.fontSize = fontSlider.value
                    Accessible.name: qsTrId("transcript.inspector.fontSize")
                }
                StudioText {
                    objectName: "fontSizeValue"
                    Layout.preferredWidth: 20
                    horizontalAlignment: Text.AlignRight
                    font: StudioFont.mono(11)
                    color: StudioPalette.textDim
                    text: String(inspector.options.fontSize)
                }
            }
            StudioSwitch {
                objectName: "showTimestampsSwitch"
                Layout.fillWidth: true
                //% "Show timestamps"
                text: qsTrId("transcript.inspector.showTimestamps")
                checked: inspector.options.showsTimestamps
                onToggled: inspector.options.showsTimestamps = checked
            }
            StudioSwitch {
                objectName: "showSpeakersSwitch"
                Layout.fillWidth: true
                //% "Show speakers"
                text: qsTrId("transcript.inspector.showSpeakers")
                checked: inspector.options.showsSpeakers
                onToggled: inspector.options.showsSpeakers = checked
            }

            // Find and replace: only when rules changed this transcript.
            SectionHeader {
                objectName: "auditSection"
                visible: inspector.options.auditLog.count > 0
                //% "Find & Replace"
                text: qsTrId("transcript.inspector.findReplaceAudit.section")
            }
            AbstractButton {
                id: auditDisclosure
                objectName: "auditDisclosure"
                Layout.fillWidth: true
                visible: inspector.options.auditLog.count > 0
                checkable: true
                checked: false
                Accessible.name: inspector.options.auditCountText
                implicitHeight: auditDisclosure.implicitContentHeight + 8
                contentItem: RowLayout {
                    spacing: 6
                    StudioSymbol {
                        name: auditDisclosure.checked ? "chevron.down" : "chevron.right"
                        size: 11
                        color: StudioPalette.textDim
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13)
                        color: StudioPalette.text
                        text: inspector.options.auditCountText
                    }
                }
            }
            Repeater {
                model: auditDisclosure.checked && auditDisclosure.visible ? inspector.options.auditLog : null
                delegate: RowLayout {
                    id: auditRow
                    required property string pattern
                    required property string replacement
                    required property string appliedAt
                    required property string matchCount

                    objectName: "auditRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 17
                    spacing: 6

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            StudioText {
                                Layout.maximumWidth: form.width / 3
                                elide: Text.ElideRight
                                font: StudioFont.sans(13)
                                tracking: -0.05
                                color: StudioPalette.text
                                text: auditRow.pattern
                            }
                            StudioSymbol {
                                name: "arrow.right"
                                size: 11
                                color: StudioPalette.textDim
                            }
                            StudioText {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                font: StudioFont.sans(13)
                                tracking: -0.05
                                color: StudioPalette.text
                                text: auditRow.replacement
                            }
                        }
                        StudioText {
                            font: StudioFont.mono(11)
                            tracking: 0.4
                            color: StudioPalette.textDim
                            text: auditRow.appliedAt
                        }
                    }
                    StudioText {
                        font: StudioFont.mono(12)
                        color: StudioPalette.textDim
                        text: auditRow.matchCount
                    }
                }
            }

            // Start time.
            SectionHeader {
                //% "Start Time"
                text: qsTrId("transcript.startTimestamp.section")
            }
            RowLayout {
                Layout.fillWidth: true
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    //% "Current offset"
                    text: qsTrId("transcript.startTimestamp.currentOffset")
                }
                StudioText {
                    objectName: "offsetValue"
                    font: StudioFont.mono(12)
                    color: StudioPalette.textDim
                    text: inspector.viewModel.options.offsetText(inspector.viewModel.startTimestampOffset)
                }
            }
            CorvaneButton {
                objectName: "openStartTimestampSheet"
                variant: CorvaneButton.Secondary
                enabled: !inspector.viewModel.isMissing
                //% "Adjust Start Time…"
                text: qsTrId("transcript.startTimestamp.openSheet")
                onClicked: inspector.openStartTimestampSheet()
            }

            // Speakers.
            SectionHeader {
                //% "Speakers"
                text: qsTrId("transcript.inspector.speakers.section")
            }
            EmptyText {
                objectName: "speakersEmpty"
                visible: inspector.viewModel.speakers.rows.count === 0
                //% "No speakers in this transcript."
                text: qsTrId("transcript.inspector.speakers.empty")
            }
            Repeater {
                model: inspector.viewModel.speakers.rows
                delegate: RowLayout {
                    id: speakerRow
                    required property string speakerId
                    required property string name
                    required property string color
                    required property int segmentCount

                    objectName: "inspectorSpeakerRow"
                    Layout.fillWidth: true
                    spacing: 10
                    Accessible.role: Accessible.ListItem
                    Accessible.name: (speakerRow.name.length > 0 ? speakerRow.name : "—") + ", " + countText.text

                    StudioPersonAvatar {
                        name: speakerRow.name
                        color: speakerRow.color.length > 0 ? speakerRow.color : StudioPalette.accent
                        size: StudioPersonAvatar.XL
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: StudioFont.sans(14, Font.Medium)
                            tracking: -0.2
                            color: StudioPalette.text
                            text: speakerRow.name.length > 0 ? speakerRow.name : "—"
                        }
                        StudioText {
                            id: countText
                            font: StudioFont.mono(11)
                            tracking: 0.4
                            color: StudioPalette.textDim
                            text: Number(speakerRow.segmentCount).toLocaleString(Qt.locale(), "f", 0)
                            //% "Segments"
                            Accessible.name: qsTrId("transcript.inspector.speakers.countLabel")
                        }
                    }
                    ToolButton {
                        id: editButton
                        objectName: "speakerEditMenuButton"
                        flat: true
                        //% "Edit speaker"
                        Accessible.name: qsTrId("transcript.inspector.speakers.editMenu")
                        onClicked: editMenu.popup(editButton, 0, editButton.height)
                        contentItem: StudioSymbol {
                            name: "ellipsis.circle"
                            size: 14
                            color: StudioPalette.textDim
                        }
                        Menu {
                            id: editMenu
                            MenuItem {
                                objectName: "speakerRenameItem"
                                //% "Rename…"
                                text: qsTrId("transcript.inspector.speakers.rename")
                                onTriggered: {
                                    inspector.renameDraft = speakerRow.name;
                                    inspector.renameTarget = speakerRow.speakerId;
                                    renameAlert.open();
                                }
                            }
                            MenuItem {
                                objectName: "speakerColorItem"
                                //% "Change Colour…"
                                text: qsTrId("transcript.inspector.speakers.changeColor")
                                onTriggered: {
                                    inspector.colorTargetName = speakerRow.name;
                                    inspector.colorTargetHex = speakerRow.color;
                                    inspector.colorTarget = speakerRow.speakerId;
                                    colorSheet.open();
                                }
                            }
                        }
                    }
                }
            }

            // Favourites.
            SectionHeader {
                //% "Favourites"
                text: qsTrId("transcript.inspector.favorites.section")
            }
            EmptyText {
                objectName: "favoritesEmpty"
                visible: inspector.viewModel.favorites.rows.count === 0
                //% "Star a segment to find it here."
                text: qsTrId("transcript.inspector.favorites.empty")
            }
            Repeater {
                model: inspector.viewModel.favorites.rows
                delegate: AbstractButton {
                    id: favoriteRow
                    required property string segmentId
                    required property string timecode
                    // The button's own text, given the segment's text.
                    required text

                    readonly property string excerpt: favoriteRow.text.trim().substring(0, 80)

                    objectName: "favoriteJumpRow"
                    Layout.fillWidth: true
                    implicitHeight: favoriteRow.implicitContentHeight + 8
                    Accessible.name: favoriteRow.timecode + " — " + favoriteRow.excerpt
                    onClicked: inspector.viewModel.favorites.reveal(favoriteRow.segmentId)

                    background: Rectangle {
                        radius: StudioMetrics.radiusSmall
                        color: favoriteRow.hovered ? StudioPalette.surfaceHi : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        StudioSymbol {
                            Layout.preferredWidth: 14
                            name: "star.fill"
                            size: 11
                            color: "#e8b93a"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            StudioText {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: StudioFont.mono(11)
                                tracking: 0.4
                                color: StudioPalette.text
                                text: favoriteRow.excerpt
                            }
                            StudioText {
                                font: StudioFont.mono(10)
                                color: StudioPalette.textDim
                                text: favoriteRow.timecode
                            }
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 16
            }
        }
    }

    StudioAlert {
        id: renameAlert
        objectName: "renameSpeakerAlert"
        parent: Overlay.overlay
        //% "Rename Speaker"
        title: qsTrId("transcript.rename.alert.title")
        onClosed: inspector.renameTarget = ""
        onOpened: {
            renameField.text = inspector.renameDraft;
            renameField.selectAll();
            renameField.forceActiveFocus();
        }
        details: TextField {
            id: renameField
            objectName: "renameSpeakerField"
            Layout.fillWidth: true
            selectByMouse: true
            //% "Name"
            placeholderText: qsTrId("transcript.rename.alert.placeholder")
            onTextEdited: inspector.renameDraft = text
            onAccepted: renameSave.clicked()
        }
        CorvaneButton {
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: renameAlert.close()
        }
        CorvaneButton {
            id: renameSave
            objectName: "renameSpeakerSave"
            //% "Save"
            text: qsTrId("common.save")
            onClicked: {
                if (inspector.renameTarget.length > 0)
                    inspector.viewModel.speakers.rename(inspector.renameTarget, inspector.renameDraft);
                renameAlert.close();
            }
        }
    }

    StudioAlert {
        id: colorSheet
        objectName: "speakerColorSheet"
        parent: Overlay.overlay
        //% "Speaker Colour"
        title: qsTrId("transcript.changeColor.sheet.title")
        message: inspector.colorTargetName
        onClosed: inspector.colorTarget = ""
        details: Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: inspector.options.speakerColors
                delegate: AbstractButton {
                    id: swatch
                    required property string modelData
                    readonly property bool selected: inspector.colorTargetHex.toLowerCase() === swatch.modelData.toLowerCase()
                    objectName: "speakerColorSwatch"
                    implicitWidth: 28
                    implicitHeight: 28
                    Accessible.name: swatch.modelData
                    Accessible.checked: swatch.selected
                    // Each pick is stored at once; Done only closes.
                    onClicked: {
                        inspector.colorTargetHex = swatch.modelData;
                        if (inspector.colorTarget.length > 0)
                            inspector.viewModel.speakers.recolor(inspector.colorTarget, swatch.modelData);
                    }
                    background: Rectangle {
                        radius: width / 2
                        color: StudioFormat.hexColor(swatch.modelData, StudioPalette.accent)
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -3
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: StudioPalette.text
                            visible: swatch.selected
                        }
                    }
                }
            }
        }
        CorvaneButton {
            objectName: "speakerColorDone"
            //% "Done"
            text: qsTrId("common.done")
            onClicked: colorSheet.close()
        }
    }
}
