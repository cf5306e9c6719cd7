/*
 * Maps each local-model category to its translation id, its localised title and its icon name. The
 * functions keep no state and depend only on the category passed in.
 */
#include "Corvane/Screens/Models/LocalModelCategory.h"

namespace Corvane::LocalModelCategories {

QString titleId(LocalModelCategory category)
{
    // For parakeet this gives "settings.localModels.category.parakeet", the id title() looks up
    // for that case. The two agree only while the raw names and the ids spelled out below stay the
    // same.
    return QStringLiteral("settings.localModels.category.") + rawValue(category);
}

QString title(LocalModelCategory category)
{
    // The ids are written out in full rather than built with titleId(), because Qt's translation
    // tools collect ids and their source texts from literals.
    switch (category) {
    case LocalModelCategory::appleSpeech:
        //% "Speech Recognition"
        return qtTrId("settings.localModels.category.appleSpeech");
    case LocalModelCategory::languageSpecific:
        //% "Language-Specific"
        return qtTrId("settings.localModels.category.languageSpecific");
    case LocalModelCategory::localWhisper:
        //% "Whisper"
        return qtTrId("settings.localModels.category.localWhisper");
    case LocalModelCategory::parakeet:
        //% "Parakeet"
        return qtTrId("settings.localModels.category.parakeet");
    case LocalModelCategory::whisperCpp:
        //% "whisper.cpp"
        return qtTrId("settings.localModels.category.whisperCpp");
    case LocalModelCategory::speakerRecognition:
        //% "Speaker Recognition"
        return qtTrId("settings.localModels.category.speakerRecognition");
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enum, so there is a title on every path.
    case LocalModelCategory::advanced:
        break;
    }
    //% "Advanced"
    return qtTrId("settings.localModels.category.advanced");
}

QString systemImage(LocalModelCategory category)
{
    switch (category) {
    case LocalModelCategory::appleSpeech:
        return QStringLiteral("applelogo");
    case LocalModelCategory::languageSpecific:
        return QStringLiteral("character.bubble");
    case LocalModelCategory::localWhisper:
        return QStringLiteral("cpu");
    case LocalModelCategory::parakeet:
        return QStringLiteral("bird");
    case LocalModelCategory::whisperCpp:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case LocalModelCategory::speakerRecognition:
        return QStringLiteral("person.wave.2");
    // Same shape as title(): advanced and any value outside the enum get the slider icon after the
    // switch.
    case LocalModelCategory::advanced:
        break;
    }
    return QStringLiteral("slider.horizontal.3");
}

} // namespace Corvane::LocalModelCategories
