#pragma once

// The engine a recording is transcribed with: on this computer, or a cloud
// speech service. Stored form "local" or "cloud:<provider raw value>".

#include "Transcription/Selection/CloudSTTProvider.h"

#include <QString>

#include <optional>

namespace Corvane {

struct CloudSTTEngineChoice
{
    std::optional<CloudSTTProvider> cloud; // none: local

    static CloudSTTEngineChoice local() { return {}; }
    static CloudSTTEngineChoice cloudProvider(CloudSTTProvider provider) { return {provider}; }
    bool isLocal() const { return !cloud; }

    QString storedForm() const;
    // Exact stored forms only; anything else is none.
    static std::optional<CloudSTTEngineChoice> fromStoredForm(const QString &text);
    // The engine label a transcript carries for this choice ("openai",
    // "elevenlabs", "deepgram", "groq", "custom-server", "local-whisper").
    QString engineLabel() const;

    bool operator==(const CloudSTTEngineChoice &) const = default;
};

} // namespace Corvane
