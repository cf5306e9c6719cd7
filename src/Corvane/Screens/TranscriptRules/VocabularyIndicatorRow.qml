import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// How many of one language's active terms fit into the recognition prompt:
// "X of N terms active in this language." with the language below it.
RowLayout {
    id: indicator

    property int included
    property int total
    property string language

    spacing: 10

    StudioSymbol {
        name: "wand.and.stars"
        size: 16
        color: SystemColorToken.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        StudioText {
            objectName: "indicatorCount"
            font: StudioFont.sans(13)
            color: StudioPalette.text
            //% "%1 of %2 terms active in this language."
            text: qsTrId("settings.customVocabulary.indicator.activeCount.%lld.%lld").arg(indicator.included)
                .arg(indicator.total)
        }
        StudioText {
            objectName: "indicatorLanguage"
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "Language: %1"
            text: qsTrId("settings.customVocabulary.indicator.languageHint.%@").arg(indicator.language)
        }
    }
}
