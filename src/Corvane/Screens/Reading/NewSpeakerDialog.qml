import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// Asks for a new speaker's name for the segments of a row or paragraph;
// Save is offered only for a name that is not blank. Each opening starts
// from an empty name.
StudioAlert {
    id: dialog

    property var segmentIds: []
    signal create(var segmentIds, string name)

    objectName: "newSpeakerDialog"
    titleObjectName: "newSpeakerTitle"
    //% "New Speaker"
    title: qsTrId("transcript.newSpeaker.alert.title")
    onOpened: {
        nameField.text = "";
        nameField.forceActiveFocus();
    }
    onClosed: dialog.segmentIds = []

    details: TextField {
        id: nameField
        objectName: "newSpeakerName"
        Layout.fillWidth: true
        selectByMouse: true
        //% "Name"
        placeholderText: qsTrId("transcript.newSpeaker.alert.placeholder")
        onAccepted: createButton.clicked()
    }
    CorvaneButton {
        objectName: "newSpeakerCancel"
        variant: CorvaneButton.Secondary
        //% "Cancel"
        text: qsTrId("common.cancel")
        onClicked: dialog.close()
    }
    CorvaneButton {
        id: createButton
        objectName: "newSpeakerCreate"
        enabled: nameField.text.trim().length > 0
        //% "Save"
        text: qsTrId("common.save")
        onClicked: {
            if (!enabled)
                return;
            dialog.create(dialog.segmentIds, nameField.text.trim());
            dialog.close();
        }
    }
}
