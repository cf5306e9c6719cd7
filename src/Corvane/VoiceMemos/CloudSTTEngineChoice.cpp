/*
 * Converts an engine choice to and from its stored text and gives the separate label used on
 * transcripts; storedForm() and fromStoredForm() share one prefix, so they must change together.
 */
#include "Corvane/VoiceMemos/CloudSTTEngineChoice.h"

#include "Platform/RawEnum.h"

namespace Corvane {

namespace {
const QString kCloudPrefix = QStringLiteral("cloud:");
}

QString CloudSTTEngineChoice::storedForm() const
{
    return cloud ? kCloudPrefix + rawValue(*cloud) : QStringLiteral("local");
}

std::optional<CloudSTTEngineChoice> CloudSTTEngineChoice::fromStoredForm(const QString &text)
{
    if (text == QLatin1String("local"))
        return local();
    if (!text.startsWith(kCloudPrefix))
        return std::nullopt;
    // The text after the prefix must be a known provider's raw value, so a setting that names an
    // unknown provider reads as none rather than as local.
    if (const auto provider = enumFromRaw<CloudSTTProvider>(text.mid(kCloudPrefix.size())))
        return cloudProvider(*provider);
    return std::nullopt;
}

QString CloudSTTEngineChoice::engineLabel() const
{
    if (!cloud)
        return QStringLiteral("local-whisper");
    switch (*cloud) {
    case CloudSTTProvider::openAIWhisper:
        return QStringLiteral("openai");
    case CloudSTTProvider::elevenLabsScribe:
        return QStringLiteral("elevenlabs");
    case CloudSTTProvider::deepgramNova:
        return QStringLiteral("deepgram");
    case CloudSTTProvider::groq:
        return QStringLiteral("groq");
    case CloudSTTProvider::customServer:
        return QStringLiteral("custom-server");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new provider is not handled.
    return QStringLiteral("local-whisper");
}

} // namespace Corvane
