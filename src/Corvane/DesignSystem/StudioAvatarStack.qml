import QtQuick
import Corvane.DesignSystem

// A group of speakers: the first `maxVisible` avatars overlapping by 5 (each
// drawn over the one before), "+N" for the others, then every name joined
// with ", ". `people` is a list of { name, color }. A negative maxVisible
// counts as 0.
Row {
    id: stack

    property var people: []
    property int size: StudioPersonAvatar.MD
    property int maxVisible: 3

    readonly property int visibleCount: Math.min(people.length, Math.max(0, maxVisible))
    readonly property int overflow: people.length - visibleCount
    readonly property string names: people.map(person => person.name).join(", ")

    //% "Speaker: %1"
    readonly property string singularLabel: qsTrId("studio.personAvatar.a11y.speaker %1").arg(names)
    //% "Speakers: %1"
    readonly property string pluralLabel: qsTrId("studio.personAvatar.a11y.speakers %1").arg(names)

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: people.length === 1 ? singularLabel : pluralLabel

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: -5

        Repeater {
            model: stack.people.slice(0, stack.visibleCount).map(person => ({
                        "name": person.name,
                        "color": person.color,
                        "size": stack.size
                    }))

            StudioPersonAvatar {
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                name: modelData.name
                color: modelData.color
                size: modelData.size
                withStackBorder: true
            }
        }

        StudioText {
            anchors.verticalCenter: parent.verticalCenter
            visible: stack.overflow > 0
            leftPadding: 6
            rightPadding: 6
            text: "+" + stack.overflow
            font: StudioFont.mono(11)
            tracking: 0.4
            lineHeightMultiple: 1.4
            color: StudioPalette.textFaint
        }
    }

    StudioText {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, stack.width > 0 ? stack.width - x : implicitWidth))
        text: stack.names
        font: StudioFont.mono(11)
        tracking: 0.4
        lineHeightMultiple: 1.4
        color: StudioPalette.textFaint
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
