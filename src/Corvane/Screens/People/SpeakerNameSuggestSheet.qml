pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The name suggestions over the speaker edit sheet: the attendee names its
// caller offers, as pills (none from the edit sheet, which offers none), a
// typed name (Save takes it trimmed) and, where contacts can be searched,
// the contacts section: the
// ask for access, the way to settings after a refusal, or a search field
// with one row per found contact. A choice closes the sheet; Cancel closes
// it and changes nothing.
StudioSheet {
    id: picker

    property SpeakerNameSuggestViewModel suggest: null

    function openFor(suggest) {
        if (suggest === null)
            return
        picker.suggest = suggest
        picker.open()
        suggest.start()
    }

    function choose() {
        picker.accept()
    }

    objectName: "speakerNameSuggest"
    width: 400
    //% "Suggest a Name"
    title: qsTrId("speaker.nameSuggest.title")
    // The heading on the sheet's own background, not the style's title strip.
    header: StudioText {
        objectName: "nameSuggestTitle"
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        elide: Text.ElideRight
        font: StudioFont.sans(15, Font.DemiBold)
        color: StudioPalette.text
        text: picker.title
        Accessible.role: Accessible.Heading
    }
    onSuggestChanged: {
        if (picker.suggest !== null)
            picker.suggest.chosen.connect(picker.choose)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        ColumnLayout {
            objectName: "nameSuggestAttendees"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            visible: picker.suggest !== null && picker.suggest.attendeeNames.length > 0
            spacing: 8

            StudioText {
                font: StudioFont.sans(12, Font.DemiBold)
                color: SystemColorToken.secondary
                //% "Attendees"
                text: qsTrId("speaker.nameSuggest.attendeePillRow")
            }
            AttendeePillGrid {
                objectName: "nameSuggestAttendeePills"
                Layout.fillWidth: true
                names: picker.suggest !== null ? picker.suggest.attendeeNames : []
                onPicked: name => picker.suggest.chooseAttendee(name)
            }
        }
        StudioText {
            font: StudioFont.sans(12, Font.DemiBold)
            color: SystemColorToken.secondary
            //% "Type a name"
            text: qsTrId("speaker.nameSuggest.freeTextLabel")
        }
        TextField {
            id: draftField
            objectName: "nameSuggestDraft"
            Layout.fillWidth: true
            selectByMouse: true
            color: SystemColorToken.primary
            placeholderTextColor: SystemColorToken.secondary
            //% "Name"
            placeholderText: qsTrId("speaker.nameSuggest.freeTextPlaceholder")
            text: picker.suggest ? picker.suggest.draftName : ""
            onTextEdited: picker.suggest.draftName = draftField.text
            background: Rectangle {
                radius: 6
                color: SystemColorToken.controlBackground
                border.color: draftField.activeFocus ? SystemColorToken.accent : SystemColorToken.separator
            }
        }

        ColumnLayout {
            objectName: "nameSuggestContacts"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: picker.suggest !== null && picker.suggest.showsContacts
            spacing: 8

            StudioText {
                font: StudioFont.sans(12, Font.DemiBold)
                color: SystemColorToken.secondary
                //% "Find in Contacts"
                text: qsTrId("speaker.nameSuggest.findInContacts.section")
            }
            StudioText {
                objectName: "nameSuggestContactsExplanation"
                Layout.fillWidth: true
                visible: picker.suggest !== null
                         && picker.suggest.contactsStatus !== SpeakerNameSuggestViewModel.Granted
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                text: picker.suggest !== null && picker.suggest.contactsStatus === SpeakerNameSuggestViewModel.Denied
                      //% "Corvane cannot read your contacts. Choose a contacts folder in Settings to find people by name."
                      ? qsTrId("speaker.nameSuggest.findInContacts.deniedExplanation")
                      //% "Find this speaker among your contacts and link them to the contact."
                      : qsTrId("speaker.nameSuggest.findInContacts.preprompt")
            }
            CorvaneButton {
                objectName: "nameSuggestContactsAccess"
                visible: picker.suggest !== null
                         && picker.suggest.contactsStatus !== SpeakerNameSuggestViewModel.Granted
                variant: CorvaneButton.Secondary
                text: picker.suggest !== null && picker.suggest.contactsStatus === SpeakerNameSuggestViewModel.Denied
                      //% "Open Settings"
                      ? qsTrId("speaker.nameSuggest.findInContacts.openSettings")
                      //% "Allow Access to Contacts"
                      : qsTrId("speaker.nameSuggest.findInContacts.requestButton")
                onClicked: {
                    if (picker.suggest.contactsStatus === SpeakerNameSuggestViewModel.Denied)
                        picker.suggest.openSettings()
                    else
                        picker.suggest.requestAccess()
                }
            }
            TextField {
                id: contactsField
                objectName: "nameSuggestContactsQuery"
                Layout.fillWidth: true
                visible: picker.suggest !== null
                         && picker.suggest.contactsStatus === SpeakerNameSuggestViewModel.Granted
                selectByMouse: true
                color: SystemColorToken.primary
                placeholderTextColor: SystemColorToken.secondary
                //% "Search contacts"
                placeholderText: qsTrId("speaker.nameSuggest.findInContacts.searchPlaceholder")
                text: picker.suggest ? picker.suggest.contactsQuery : ""
                onTextEdited: picker.suggest.contactsQuery = contactsField.text
                background: Rectangle {
                    radius: 6
                    color: SystemColorToken.controlBackground
                    border.color: contactsField.activeFocus ? SystemColorToken.accent : SystemColorToken.separator
                }
            }
            Repeater {
                model: picker.suggest !== null && picker.suggest.contactsStatus === SpeakerNameSuggestViewModel.Granted
                       ? picker.suggest.contactResults : null
                delegate: AbstractButton {
                    id: contactRow
                    required property string identifier
                    required property string displayName
                    required property string organizationName
                    required property string thumbnail
                    objectName: "nameSuggestContact"
                    Layout.fillWidth: true
                    topPadding: 2
                    bottomPadding: 2
                    hoverEnabled: true
                    Accessible.name: contactRow.displayName
                    onClicked: picker.suggest.chooseContact(contactRow.identifier)
                    background: Rectangle {
                        radius: 6
                        color: contactRow.hovered ? SystemColorToken.controlBackground : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            Image {
                                objectName: "nameSuggestContactPhoto"
                                anchors.fill: parent
                                visible: contactRow.thumbnail.length > 0
                                source: contactRow.thumbnail
                                fillMode: Image.PreserveAspectCrop
                            }
                            StudioSymbol {
                                anchors.centerIn: parent
                                visible: contactRow.thumbnail.length === 0
                                name: "person.crop.circle.fill"
                                size: 32
                                color: SystemColorToken.secondary
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            StudioText {
                                Layout.fillWidth: true
                                font: StudioFont.sans(13)
                                color: SystemColorToken.primary
                                elide: Text.ElideRight
                                text: contactRow.displayName
                            }
                            StudioText {
                                Layout.fillWidth: true
                                visible: contactRow.organizationName.length > 0
                                font: StudioFont.sans(11)
                                color: SystemColorToken.secondary
                                elide: Text.ElideRight
                                text: contactRow.organizationName
                            }
                        }
                    }
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        CorvaneButton {
            objectName: "nameSuggestCancel"
            Layout.bottomMargin: 16
            variant: CorvaneButton.Secondary
            text: qsTrId("common.cancel")
            onClicked: picker.reject()
        }
        CorvaneButton {
            objectName: "nameSuggestSave"
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            variant: CorvaneButton.Primary
            enabled: picker.suggest !== null && picker.suggest.canSave
            //% "Save"
            text: qsTrId("common.save")
            onClicked: picker.suggest.saveTypedName()
        }
    }
}
