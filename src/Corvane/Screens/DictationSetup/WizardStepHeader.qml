import QtQuick
import Corvane.DesignSystem

// A wizard page's title over its explanation, both wrapping.
Column {
    id: header

    property string title
    property string body

    spacing: 8

    StudioText {
        objectName: "stepTitle"
        width: header.width
        text: header.title
        wrapMode: Text.WordWrap
        font: StudioFont.sans(24, Font.Bold)
        color: SystemColorToken.primary
    }
    StudioText {
        objectName: "stepBody"
        width: header.width
        visible: header.body.length > 0
        text: header.body
        wrapMode: Text.WordWrap
        font: StudioFont.sans(13)
        color: SystemColorToken.secondary
    }
}
