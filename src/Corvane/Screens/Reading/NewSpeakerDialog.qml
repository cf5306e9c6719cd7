import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// Asks for a new speaker's name for the segments of a row or paragraph;
// "Create" is offered only for a name that is not blank.
Dialog {
    id: dialog

    property var segmentIds: []
    signal create(var segmentIds, string name)

    objectName: "newSpeakerDialog"
    modal: true
    anchors.centerIn: parent
    width: 340
    //% "New Speaker"
    title: qsTrId("transcript.newSpeaker.title")
    onOpened: {
        nameField.text = "";
        nameField.forceActiveFocus();
    }

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: SystemColorToken.controlBackground
        border.color: StudioPalette.border
    }
    TextField {
        id: nameField
        width: parent.width
        objectName: "newSpeakerName"
        //% "Name"
        placeholderText: qsTrId("transcript.newSpeaker.placeholder")
        onAccepted: createButton.clicked()
    }
    footer: DialogButtonBox {
        background: null
        Button {
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: dialog.close()
        }
        Button {
            id: createButton
            objectName: "newSpeakerCreate"
            enabled: nameField.text.trim().length > 0
            //% "Create"
            text: qsTrId("transcript.newSpeaker.create")
            onClicked: {
                if (!enabled)
                    return;
                dialog.create(dialog.segmentIds, nameField.text.trim());
                dialog.close();
            }
        }
    }
}
