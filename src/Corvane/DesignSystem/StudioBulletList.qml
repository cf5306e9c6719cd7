import QtQuick
import Corvane.DesignSystem

// Sentences behind small round bullets, 12 apart. Long items wrap; each
// bullet's centre sits 3 above the baseline of its item's first line.
Column {
    id: list

    property list<string> items

    spacing: 12
    Accessible.role: Accessible.List
    Accessible.name: {
        let spoken = "";
        for (let i = 0; i < items.length; ++i)
            spoken += (i > 0 ? "\n" : "") + items[i];
        return spoken;
    }

    Repeater {
        model: list.items

        Item {
            id: entry

            required property string modelData

            width: parent ? parent.width : 0
            implicitHeight: sentence.implicitHeight
            height: implicitHeight

            Rectangle {
                x: 0
                // Centre 3 above the first baseline.
                y: sentence.baselineOffset - 3 - height / 2
                width: 5
                height: 5
                radius: 2.5
                color: StudioPalette.textDim
            }
            Text {
                id: sentence
                x: 13
                width: entry.width - x
                text: entry.modelData
                font.pixelSize: 13
                color: StudioPalette.textDim
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
