#pragma once

#include "Platform/TextFormat.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace Corvane {

// The name of one secret. Its raw value is used unchanged as the keychain
// item's account; any text is accepted.
struct CredentialKey
{
    QString rawValue;

    CredentialKey() = default;
    explicit CredentialKey(QString raw)
        : rawValue(std::move(raw))
    {
    }

    bool operator==(const CredentialKey &) const = default;
    bool operator<(const CredentialKey &other) const { return rawValue < other.rawValue; }

    // Keys with a fixed raw value.
    static const CredentialKey cloudSTTOpenAI;
    static const CredentialKey cloudSTTElevenLabs;
    static const CredentialKey cloudSTTDeepgram;
    static const CredentialKey cloudSTTGroq;
    static const CredentialKey cloudSTTCustomServer;
    static const CredentialKey cloudSTTCustomServerURL; // the server's address, kept beside its key
    static const CredentialKey translationDeepL;
    static const CredentialKey notionToken;

    // Keys formed at run time: one per language-model provider configuration
    // and one per account of a local AI command.
    static constexpr QLatin1StringView cloudLLMPrefix{"cloud-llm."};
    static constexpr QLatin1StringView localAIIngestPrefix{"local-ai-ingest."};

    // "cloud-llm." + the configuration's id as 36 upper-case characters.
    static CredentialKey cloudLLM(const QUuid &providerConfigID)
    {
        return CredentialKey(cloudLLMPrefix + uuidText(providerConfigID));
    }
    // "local-ai-ingest." + the account name without surrounding white space.
    // The caller refuses an empty account name before it gets here.
    static CredentialKey localAIIngest(const QString &account)
    {
        return CredentialKey(localAIIngestPrefix + account.trimmed());
    }
};

inline const CredentialKey CredentialKey::cloudSTTOpenAI{QStringLiteral("cloud-stt.openai")};
inline const CredentialKey CredentialKey::cloudSTTElevenLabs{QStringLiteral("cloud-stt.elevenlabs")};
inline const CredentialKey CredentialKey::cloudSTTDeepgram{QStringLiteral("cloud-stt.deepgram")};
inline const CredentialKey CredentialKey::cloudSTTGroq{QStringLiteral("cloud-stt.groq")};
inline const CredentialKey CredentialKey::cloudSTTCustomServer{QStringLiteral("cloud-stt.custom-server")};
inline const CredentialKey CredentialKey::cloudSTTCustomServerURL{QStringLiteral("cloud-stt.custom-server.url")};
inline const CredentialKey CredentialKey::translationDeepL{QStringLiteral("translation.deepl")};
inline const CredentialKey CredentialKey::notionToken{QStringLiteral("notion.token")};

inline size_t qHash(const CredentialKey &key, size_t seed = 0) noexcept
{
    return qHash(key.rawValue, seed);
}

} // namespace Corvane
