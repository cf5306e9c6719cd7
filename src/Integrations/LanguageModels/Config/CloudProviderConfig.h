#pragma once

// The data-only description of one language-model endpoint: where requests
// go, which header carries the credential, which model is asked, and the
// closures that build the vendor's request bodies and read its replies. The
// two vendor-neutral providers (CloudLLMSummaryProvider, CloudLLMChatProvider)
// send what the closures build and hand back what the vendor returns;
// everything vendor-specific lives in the per-kind factories below.
//
// A plain value: copied freely and never changed after construction. The
// closures capture only immutable values (the model identifier) and may run
// on any thread. An empty std::function means the kind does not offer that
// operation; callers test before use.
//
// Closure contracts:
// - buildBody(input, promptTemplate, shape): the JSON body of one artefact
//   request; the template is the user's extra summary instructions (empty for
//   none). Never throws. Text that is not valid UTF-8 is written with
//   replacement characters; an empty result means the body could not be
//   built, and the providers then fail without sending anything.
// - parseSummaryResponse / parseActionItemsResponse / parseDecisionsResponse:
//   read the whole body of a successful reply; throw SummaryError
//   (providerFailed with a vendor-prefixed text, or guardrailViolation for a
//   safety refusal). Entries without text are skipped; every item gets a
//   fresh identifier.
// - buildStreamBody(input, promptTemplate): the body of a streamed summary.
// - decodeStreamLine(data): the data of one server-sent event (its data lines
//   without "data:" and one blank, joined by a line feed) to a delta or
//   nothing; a terminal delta ends the summary. A vendor error event throws
//   SummaryError, so a failing stream never looks finished.
// - buildChatBody(history, systemPrompt, userMessage): the chat body; an
//   absent or empty system prompt is left out; the user message comes last.
// - decodeChatStreamLine(line): one raw line of a streamed chat reply (it
//   strips "data:" and blanks itself) to a text delta or nothing; a vendor
//   error event throws ChatError.
// - checkEmptyChatStream(body): the body (its first megabyte) of a streamed
//   chat reply that carried no text at all. Returns when it was the vendor's
//   reply with nothing in it; throws ChatError::providerFailed otherwise: with
//   the vendor's error text when the body is its error object (sent with a
//   success status in place of a stream), else saying the answer is no chat
//   stream. Never an empty reply from an answer of the wrong shape.
// - parseChatFallbackResponse(body): the reply text of a whole chat reply;
//   throws ChatError::providerFailed.

#include "Integrations/LanguageModels/Contracts/ChatStreamDelta.h"
#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Integrations/LanguageModels/Contracts/StructuredShape.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Integrations/LanguageModels/Contracts/SummaryStreamDelta.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Models/ProviderKind.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Corvane {

struct CloudProviderConfig
{
    // The header that carries the credential: `key` set to `valuePrefix`
    // (nothing when absent) followed directly by the key, even an empty one.
    struct AuthHeader
    {
        QString key;
        std::optional<QString> valuePrefix;

        friend bool operator==(const AuthHeader &, const AuthHeader &) = default;
    };

    using BuildBody = std::function<QByteArray(const SummaryInput &, const QString &, StructuredShape)>;
    using ParseSummary = std::function<SummaryResult(const QByteArray &)>;
    using ParseActionItems = std::function<QList<ActionItem>(const QByteArray &)>;
    using ParseDecisions = std::function<QList<Decision>(const QByteArray &)>;
    using BuildStreamBody = std::function<QByteArray(const SummaryInput &, const QString &)>;
    using DecodeStreamLine = std::function<std::optional<SummaryStreamDelta>(const QString &)>;
    using BuildChatBody =
        std::function<QByteArray(const QList<ChatTurn> &, const std::optional<QString> &, const QString &)>;
    using DecodeChatStreamLine = std::function<std::optional<ChatStreamDelta>(const QString &)>;
    using CheckEmptyChatStream = std::function<void(const QByteArray &)>;
    using ParseChatFallback = std::function<QString(const QByteArray &)>;

    ProviderKind kind = ProviderKind::anthropic;
    QString displayName;
    QUrl endpointURL;
    std::optional<AuthHeader> authHeader;
    // Set after every other header: an entry replaces an earlier header of the
    // same name (compared case-insensitively), the credential header included.
    QMap<QString, QString> additionalHeaders;
    QString modelID;
    QString apiKeyPlaintext;
    BuildBody buildBody;
    ParseSummary parseSummaryResponse;
    ParseActionItems parseActionItemsResponse;
    ParseDecisions parseDecisionsResponse;
    std::optional<QUrl> streamEndpointURL;
    BuildStreamBody buildStreamBody;
    DecodeStreamLine decodeStreamLine;
    std::optional<QUrl> chatEndpointURL;
    BuildChatBody buildChatBody;
    DecodeChatStreamLine decodeChatStreamLine;
    CheckEmptyChatStream checkEmptyChatStream;
    ParseChatFallback parseChatFallbackResponse;

    // ---- per-kind factories ------------------------------------------------
    // Kinds with a fixed endpoint never fail. Kinds built on a base URL the
    // user typed (one trailing "/" dropped) throw CloudProviderConfigError when
    // it does not form a valid http(s) URL: no configuration, never a silent
    // fallback to another address that would then receive the key.
    static CloudProviderConfig anthropic(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig openAI(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig googleGemini(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig groq(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig xAI(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig deepSeek(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig azureOpenAI(const QString &displayName, const QString &baseURL,
                                           const QString &deployment, const QString &apiVersion, const QString &modelID,
                                           const QString &apiKey);
    static CloudProviderConfig openRouter(const QString &displayName, const QString &model, const QString &apiKey);
    static CloudProviderConfig ollama(const QString &displayName, const QString &baseURL, const QString &model,
                                      const QString &apiKey);
    static CloudProviderConfig lmStudio(const QString &displayName, const QString &baseURL, const QString &model,
                                        const QString &apiKey);
    static CloudProviderConfig customOpenAICompatible(const QString &displayName, const QString &baseURL,
                                                      const QString &model, const QString &apiKey,
                                                      const QMap<QString, QString> &customHeaders);

    // Suggested model identifiers per kind (empty: typed by the user or
    // discovered from the server).
    static QStringList anthropicCanonicalModels();
    static QStringList openAICanonicalModels();
    static QStringList googleGeminiCanonicalModels();
    static QStringList groqCanonicalModels();
    static QStringList xAICanonicalModels();
    static QStringList deepSeekCanonicalModels();
    static QStringList azureOpenAICanonicalModels();
    static QStringList openRouterCanonicalModels();
    static QStringList ollamaCanonicalModels();
    static QStringList lmStudioCanonicalModels();
    static QStringList customCanonicalModels();
};

} // namespace Corvane
