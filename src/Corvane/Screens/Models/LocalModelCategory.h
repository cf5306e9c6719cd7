#pragma once

// The kinds of on-device speech models the local-models pane can offer, each
// with its title and icon. Only localWhisper (the on-device Whisper
// variants) holds models; the others are placeholders the pane never lists,
// whose detail is an empty state with the category's icon. Raw values are
// the case names.

#include "Platform/RawEnum.h"

#include <QString>

namespace Corvane {

enum class LocalModelCategory {
    appleSpeech,
    languageSpecific,
    localWhisper,
    parakeet,
    whisperCpp,
    speakerRecognition,
    advanced
};

CORVANE_RAW_ENUM_NAMES(LocalModelCategory, appleSpeech, languageSpecific, localWhisper, parakeet, whisperCpp,
                       speakerRecognition, advanced)

namespace LocalModelCategories {
// "settings.localModels.category." followed by the raw value.
QString titleId(LocalModelCategory category);
// The localised title.
QString title(LocalModelCategory category);
// The symbol name of its icon ("cpu" for localWhisper).
QString systemImage(LocalModelCategory category);
} // namespace LocalModelCategories

} // namespace Corvane
