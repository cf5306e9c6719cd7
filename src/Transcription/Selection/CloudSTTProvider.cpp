/*
 * Maps each cloud speech provider to the keychain entry that shows it is configured and to the
 * adapter that the engine is built with. The selector calls both functions for hosted services,
 * but just the first for the custom server.
 */
#include "Transcription/Selection/CloudSTTProvider.h"

#include "Transcription/Cloud/CustomWhisperServerAdapter.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "Transcription/Cloud/ElevenLabsScribeAdapter.h"
#include "Transcription/Cloud/GroqAdapter.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"

namespace Corvane {

CredentialKey credentialKey(CloudSTTProvider provider)
{
    switch (provider) {
    case CloudSTTProvider::openAIWhisper:
        return CredentialKey::cloudSTTOpenAI;
    case CloudSTTProvider::elevenLabsScribe:
        return CredentialKey::cloudSTTElevenLabs;
    case CloudSTTProvider::deepgramNova:
        return CredentialKey::cloudSTTDeepgram;
    case CloudSTTProvider::groq:
        return CredentialKey::cloudSTTGroq;
    // The address decides whether this provider is usable; its API key has a separate entry.
    case CloudSTTProvider::customServer:
        return CredentialKey::cloudSTTCustomServerURL;
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return CredentialKey::cloudSTTCustomServerURL;
}

std::shared_ptr<const CloudSTTProviderAdapter> makeAdapter(CloudSTTProvider provider)
{
    switch (provider) {
    case CloudSTTProvider::openAIWhisper:
        return std::make_shared<OpenAIWhisperAdapter>();
    case CloudSTTProvider::elevenLabsScribe:
        return std::make_shared<ElevenLabsScribeAdapter>();
    case CloudSTTProvider::deepgramNova:
        return std::make_shared<DeepgramNovaAdapter>();
    case CloudSTTProvider::groq:
        return std::make_shared<GroqAdapter>();
    case CloudSTTProvider::customServer:
        break;
    }
    // The selector does not come here for the custom server: it builds that adapter from the
    // stored address.
    return std::make_shared<CustomWhisperServerAdapter>(QUrl(QStringLiteral("http://127.0.0.1")), false, std::nullopt);
}

} // namespace Corvane
