#include "Transcription/SpeechModels/ModelCatalog.h"

#include <algorithm>

namespace Corvane {

// The sizes are those of the hub's ggml files in decimal megabytes, so that
// what the picker and the storage total show is what the download costs.
const std::vector<ModelCatalogEntry> &curatedCatalog()
{
    static const std::vector<ModelCatalogEntry> entries{
        {QStringLiteral("openai_whisper-tiny.en"), QStringLiteral("Tiny (English)"), 78, {QStringLiteral("en")}, false},
        {QStringLiteral("openai_whisper-small.en"),
         QStringLiteral("Small (English)"),
         488,
         {QStringLiteral("en")},
         false},
        {QStringLiteral("openai_whisper-medium.en"),
         QStringLiteral("Medium (English)"),
         1534,
         {QStringLiteral("en")},
         false},
        {QStringLiteral("openai_whisper-large-v3"), QStringLiteral("Large v3 (Multilingual)"), 3095, {}, true},
        {QStringLiteral("distil-whisper_distil-large-v3"),
         QStringLiteral("Distil Large v3 (English, Fast)"),
         1520,
         {QStringLiteral("en")},
         true},
    };
    return entries;
}

std::optional<ModelCatalogEntry> firstRecommended(const std::vector<ModelCatalogEntry> &entries)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e.isRecommended; });
    if (it == entries.end())
        return std::nullopt;
    return *it;
}

} // namespace Corvane
