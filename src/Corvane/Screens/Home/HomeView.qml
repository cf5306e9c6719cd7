pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The Home page: the record bar fixed at the top, then in a scrolling area
// the banners (screen recording needed by an auto-record rule, no speech
// model), the action tiles (six, three or one per row as the width allows)
// and the four newest transcripts. The toolbar shows the speech model in use
// (a menu to manage models and choose the language) and the language.
StudioScreen {
    id: screen

    required property HomeViewModel viewModel

    screenModel: screen.viewModel
    busy: screen.viewModel.recordingState === HomeViewModel.Starting
          || screen.viewModel.recordingState === HomeViewModel.Stopping
          || screen.viewModel.recordingState === HomeViewModel.Transcribing

    // The view model reads them again whenever the application becomes active.
    Component.onCompleted: screen.viewModel.refreshPermissions()

    // The model menu and the language sheet are made the first time they
    // open and kept from then on: most launches never open them, and Home
    // is made while the window waits for it.
    property Menu modelMenu: null
    property LanguagePickerSheet languageSheet: null
    function openModelMenu() {
        if (!screen.modelMenu)
            screen.modelMenu = modelMenuComponent.createObject(modelButton)
        screen.modelMenu.open()
    }
    function openLanguageSheet() {
        if (!screen.languageSheet)
            screen.languageSheet = languageSheetComponent.createObject(page.parent)
        screen.languageSheet.open()
    }

    toolbar: [
        ToolButton {
            id: modelButton
            objectName: "homeModelMenuButton"
            //% "Speech model: %1"
            Accessible.name: qsTrId("home.toolbar.model.accessibilityLabel").arg(screen.viewModel.modelLabel)
            onClicked: screen.openModelMenu()
            contentItem: RowLayout {
                spacing: 6
                StudioSymbol {
                    name: "cpu"
                    color: StudioPalette.textDim
                }
                StudioText {
                    objectName: "homeModelLabel"
                    text: screen.viewModel.modelLabel
                    font: StudioFont.sans(12, Font.Medium)
                    color: StudioPalette.text
                }
                StudioSymbol {
                    name: "chevron.down"
                    size: 10
                    color: StudioPalette.textDim
                }
            }
            Component {
                id: modelMenuComponent
                Menu {
                    objectName: "homeModelMenu"
                    y: modelButton.height

                    MenuItem {
                        objectName: "homeMenuLanguage"
                        //% "Transcription Language…"
                        text: qsTrId("home.toolbar.model.multiLanguage")
                        onTriggered: screen.openLanguageSheet()
                    }
                    MenuItem {
                        objectName: "homeMenuManageModels"
                        visible: screen.viewModel.canManageModels
                        height: visible ? implicitHeight : 0
                        //% "Manage Local Models…"
                        text: qsTrId("home.toolbar.model.manageLocal")
                        onTriggered: screen.viewModel.manageModels()
                    }
                }
            }
        },
        ToolButton {
            objectName: "homeLanguageButton"
            //% "Transcription language: %1"
            Accessible.name: qsTrId("home.toolbar.language.accessibilityLabel").arg(screen.viewModel.selectedLanguageName)
            onClicked: screen.openLanguageSheet()
            contentItem: RowLayout {
                spacing: 6
                StudioSymbol {
                    name: "globe"
                    color: StudioPalette.textDim
                }
                StudioText {
                    objectName: "homeLanguageLabel"
                    text: screen.viewModel.selectedLanguageName
                    font: StudioFont.sans(12, Font.Medium)
                    color: StudioPalette.text
                }
            }
        }
    ]

    Component {
        id: languageSheetComponent
        LanguagePickerSheet {
            objectName: "homeLanguageSheet"
            model: screen.viewModel.languagePicker
        }
    }

    ColumnLayout {
        id: page
        anchors.fill: parent
        anchors.margins: 22
        anchors.topMargin: 6
        spacing: 16

        HomeOmniInput {
            objectName: "homeOmniInput"
            Layout.fillWidth: true
            recordingState: screen.viewModel.recordingState
            elapsedSeconds: screen.viewModel.elapsedSeconds
            onRecordTapped: screen.viewModel.toggleRecording()
        }

        ScrollView {
            id: scroller
            objectName: "homeScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOff
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 22

                HomeBanner {
                    objectName: "homeScreenRecordingBanner"
                    Layout.fillWidth: true
                    visible: screen.viewModel.showsScreenRecordingBanner
                    tint: StudioPalette.red
                    //% "Screen recording is needed"
                    title: qsTrId("home.banner.screenRecording.title")
                    //% "An auto-record rule records calls, which needs the screen-recording permission."
                    message: qsTrId("home.banner.screenRecording.message")
                    //% "Allow"
                    actionLabel: qsTrId("home.banner.screenRecording.action")
                    onActionTriggered: screen.viewModel.tapScreenRecordingBanner()
                }
                HomeBanner {
                    objectName: "homeNoModelBanner"
                    Layout.fillWidth: true
                    visible: screen.viewModel.showsNoModelBanner
                    systemImage: "arrow.down.doc"
                    //% "No speech model installed"
                    title: qsTrId("home.banner.noModel.title")
                    //% "Install a speech model to transcribe what you record."
                    message: qsTrId("home.banner.noModel.message")
                    //% "Choose Model"
                    actionLabel: screen.viewModel.canManageModels ? qsTrId("home.banner.noModel.action") : ""
                    onActionTriggered: screen.viewModel.showModelPicker()
                }

                GridLayout {
                    id: tiles
                    objectName: "homeTiles"
                    Layout.fillWidth: true
                    columnSpacing: 10
                    rowSpacing: 10
                    // Six columns of at least 140 when they fit, else three, else one.
                    columns: width >= 6 * 140 + 5 * 10 ? 6 : (width >= 3 * 140 + 2 * 10 ? 3 : 1)

                    // When Home is made a slice per frame (inside the split
                    // view, at launch), the tiles are finished one by one,
                    // the last first, and the grid could keep the arrangement
                    // of the first few (one full-width column) after the page
                    // showed: a click there opened another tile. Each
                    // finished tile has the grid laid out again at once.
                    Repeater {
                        model: screen.viewModel.tiles
                        onItemAdded: tiles.ensurePolished()
                        delegate: StudioActionTile {
                            id: tile

                            required property string actionId
                            required property string title
                            required property string symbol
                            required property bool comingSoon
                            required property string warning
                            required property bool notRunning
                            required property string accessibilityHint

                            objectName: "homeTile_" + tile.actionId
                            Layout.fillWidth: true
                            Layout.minimumWidth: 140
                            Layout.preferredWidth: 140
                            text: tile.title
                            systemImage: tile.symbol
                            Accessible.description: tile.accessibilityHint
                            ToolTip.visible: tile.hovered && tile.accessibilityHint.length > 0
                            ToolTip.text: tile.accessibilityHint
                            onClicked: screen.viewModel.tapTile(tile.actionId)

                            CorvaneBadge {
                                objectName: "homeTileComingSoon_" + tile.actionId
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 8
                                visible: tile.comingSoon
                                style: CorvaneBadge.ComingSoon
                            }
                            StudioSymbol {
                                objectName: "homeTileBadge_" + tile.actionId
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 8
                                visible: tile.warning.length > 0 || tile.notRunning
                                name: tile.warning.length > 0 ? "exclamationmark.triangle" : "info.circle"
                                color: tile.warning.length > 0 ? StudioPalette.red : StudioPalette.textDim
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    StudioSectionHeading {
                        objectName: "homeRecentHeading"
                        Layout.fillWidth: true
                        //% "Recent Transcriptions"
                        title: qsTrId("home.recent.transcriptions.title")
                        // The newest ones, of any age.
                        //% "Latest"
                        eyebrow: qsTrId("home.recent.eyebrow.latest")
                        //% "See All"
                        actionLabel: screen.viewModel.canSeeAll ? qsTrId("home.recent.seeAll") : ""
                        onActionTriggered: screen.viewModel.seeAll()
                    }
                    GridLayout {
                        id: recentCards
                        objectName: "homeRecents"
                        Layout.fillWidth: true
                        visible: screen.viewModel.recents.count > 0
                        // Four cards in a row where their texts fit, else two.
                        columns: width >= 4 * 200 + 3 * 10 ? 4 : 2
                        columnSpacing: 10
                        rowSpacing: 10

                        // Laid out again as each card is finished, as the tiles are.
                        Repeater {
                            model: screen.viewModel.recents
                            onItemAdded: recentCards.ensurePolished()
                            delegate: StudioTranscriptCard {
                                id: card

                                required property string transcriptId
                                required title
                                required when
                                required duration
                                required source
                                required snippet

                                objectName: "homeRecent_" + card.transcriptId
                                Layout.fillWidth: true
                                Layout.minimumWidth: 10
                                Layout.preferredWidth: 10
                                clickable: screen.viewModel.canOpenTranscripts
                                onClicked: screen.viewModel.openRecent(card.transcriptId)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "homeRecentsEmpty"
                        Layout.fillWidth: true
                        visible: screen.viewModel.recents.count === 0
                        implicitHeight: 72
                        radius: StudioMetrics.radiusCard
                        color: "transparent"
                        border.width: StudioMetrics.borderWidth
                        border.color: StudioPalette.border

                        RowLayout {
                            anchors.centerIn: parent
                            spacing: 10
                            StudioSymbol {
                                name: "doc.text"
                                size: 16
                                color: StudioPalette.textFaint
                            }
                            StudioText {
                                //% "Your transcripts will show up here."
                                text: qsTrId("home.recent.transcriptions.empty")
                                font: StudioFont.sans(13)
                                color: StudioPalette.textDim
                            }
                        }
                    }
                }
                Item {
                    Layout.preferredHeight: 0
                }
            }
        }
    }
}
