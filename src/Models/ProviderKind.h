#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// The kind of a configured language-model provider; its identifier is its raw value. Raw value = case name.
enum class ProviderKind {
    anthropic,
    openAI,
    google,
    groq,
    xAI,
    deepSeek,
    azureOpenAI,
    openRouter,
    ollama,
    lmStudio,
    custom
};
CORVANE_RAW_ENUM_NAMES(ProviderKind, anthropic, openAI, google, groq, xAI, deepSeek, azureOpenAI, openRouter, ollama,
                       lmStudio, custom)

} // namespace Corvane
