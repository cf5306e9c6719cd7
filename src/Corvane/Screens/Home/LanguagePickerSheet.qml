pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The searchable list of transcription languages, as a sheet over Home. A
// row shows the flag, the language's own name and, where it differs, its
// English name, and a check mark on the selected one; a click chooses it and
// leaves the sheet open. Escape or a click outside closes it.
Popup {
    id: sheet

    required property LanguagePickerModel model
    // The rows (each with a flag from a colour emoji font) are made the first
    // time the sheet shows and kept from then on: until a person asks for the
    // list they would only hold memory.
    property bool wasShown: false

    onVisibleChanged: {
        if (sheet.visible)
            sheet.wasShown = true
    }

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: 420
    height: Math.min(560, (sheet.parent ? sheet.parent.height : 560) - 40)
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        sheet.model.query = ""
        searchField.forceActiveFocus()
    }

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: StudioPalette.panel
        border.width: StudioMetrics.borderWidth
        border.color: StudioPalette.border
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8

            StudioSymbol {
                name: "magnifyingglass"
                color: StudioPalette.textDim
                Accessible.ignored: true
            }
            TextField {
                id: searchField
                objectName: "languageSearchField"
                Layout.fillWidth: true
                //% "Search languages"
                placeholderText: qsTrId("home.languagePicker.search")
                Accessible.name: qsTrId("home.languagePicker.search")
                text: sheet.model.query
                selectByMouse: true
                onTextEdited: sheet.model.query = searchField.text
            }
            ToolButton {
                objectName: "languageClearButton"
                visible: sheet.model.query.length > 0
                //% "Clear search"
                Accessible.name: qsTrId("home.languagePicker.clear")
                contentItem: StudioSymbol {
                    name: "xmark.circle.fill"
                    color: StudioPalette.textDim
                }
                onClicked: {
                    sheet.model.query = ""
                    searchField.forceActiveFocus()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }
        Item {
            objectName: "languageNoMatches"
            visible: sheet.model.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.StaticText
            Accessible.name: noMatches.text + " " + tryAgain.text

            Column {
                anchors.centerIn: parent
                spacing: 8

                StudioSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 32
                    weight: StudioSymbol.Light
                    color: StudioPalette.textDim
                }
                StudioText {
                    id: noMatches
                    anchors.horizontalCenter: parent.horizontalCenter
                    //% "No matches"
                    text: qsTrId("home.languagePicker.noMatches")
                    font: StudioFont.sans(14, Font.DemiBold)
                    color: StudioPalette.text
                }
                StudioText {
                    id: tryAgain
                    anchors.horizontalCenter: parent.horizontalCenter
                    //% "Try a different search."
                    text: qsTrId("home.languagePicker.tryAgain")
                    font: StudioFont.sans(11)
                    color: StudioPalette.textDim
                }
            }
        }
        ListView {
            id: list
            objectName: "languageList"
            visible: !sheet.model.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.wasShown ? sheet.model.languages : null
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: row

                required property string code
                required property string englishName
                required property string nativeName
                required property string flag
                required property bool showsEnglishName
                required property bool isSelected
                required property string accessibilityHint

                objectName: "languageRow_" + row.code
                width: list.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 8
                bottomPadding: 8
                Accessible.name: row.englishName
                Accessible.description: row.accessibilityHint
                Accessible.selected: row.isSelected
                onClicked: sheet.model.choose(row.code)

                background: Rectangle {
                    color: row.hovered ? StudioPalette.surfaceHi : "transparent"
                    Rectangle {
                        anchors.left: parent.left
                        anchors.leftMargin: 60
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: StudioPalette.border
                    }
                }
                contentItem: RowLayout {
                    spacing: 12
                    // A fixed column, so every name starts at the same x
                    // whatever the flag's glyphs measure.
                    Text {
                        Layout.preferredWidth: 28
                        Layout.minimumWidth: 28
                        Layout.maximumWidth: 28
                        horizontalAlignment: Text.AlignHCenter
                        clip: true
                        text: row.flag
                        font.family: "Noto Color Emoji"
                        font.pixelSize: 20
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            text: row.nativeName
                            font: StudioFont.sans(13)
                            color: StudioPalette.text
                        }
                        StudioText {
                            visible: row.showsEnglishName
                            text: row.englishName
                            font: StudioFont.sans(11)
                            color: StudioPalette.textDim
                        }
                    }
                    StudioSymbol {
                        name: "checkmark"
                        weight: StudioSymbol.Bold
                        color: StudioPalette.accent
                        opacity: row.isSelected ? 1 : 0
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
