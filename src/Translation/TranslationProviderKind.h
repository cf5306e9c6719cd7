#pragma once

// The translation providers by kind. The raw values are what the settings
// store under the default-provider setting; they are matched exactly
// ("Deepl" and "" are no kind).

#include "Platform/RawEnum.h"

namespace Corvane {

enum class TranslationProviderKind { appleLocal, whisperLocal, deepl, fake };

CORVANE_RAW_ENUM(TranslationProviderKind, (appleLocal, "apple-local"), (whisperLocal, "whisper-local"),
                 (deepl, "deepl"), (fake, "fake"))

} // namespace Corvane
