#pragma once

// The connection check of a language-model provider: one GET of the
// provider's model list, shaped after the vendor family of its kind, read
// strictly into the model ids (server order, as sent) or a ConnectFailure.
// Nothing is stored and nothing is retried; every request waits at most 10 s
// (5 s for a local Ollama server, asked with its cache bypassed).
//
// Keys are sent only where they belong: never over plain http to a host
// other than this machine (the check fails before sending), and request
// addresses are never logged (the Gemini key travels in the query).
//
// Main thread; each check builds its own request, so checks may overlap.

#include "Integrations/LanguageModels/ProviderSettings/ConnectFailure.h"
#include "Models/ProviderKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class HttpSession;
struct HttpRequest;
struct HttpResponse;

struct ValidateInput
{
    ProviderKind kind = ProviderKind::anthropic;
    // Trimmed by the caller; may be empty.
    QString apiKey;
    QString baseURL;
    QString azureDeployment;

    bool operator==(const ValidateInput &) const = default;
};

// The ids, or why the check failed.
struct ValidateOutcome
{
    QStringList models;
    std::optional<ConnectFailure> failure;

    bool succeeded() const { return !failure.has_value(); }
};

using ValidateFunction = std::function<QCoro::Task<ValidateOutcome>(ValidateInput)>;

class ProviderModelListFetcher
{
public:
    // The vendors' public API hosts (scheme and host, no path).
    struct VendorBases
    {
        QString anthropic = QStringLiteral("https://api.anthropic.com");
        QString openAI = QStringLiteral("https://api.openai.com");
        QString google = QStringLiteral("https://generativelanguage.googleapis.com");
        QString groq = QStringLiteral("https://api.groq.com");
        QString xAI = QStringLiteral("https://api.x.ai");
        QString deepSeek = QStringLiteral("https://api.deepseek.com");
        QString openRouter = QStringLiteral("https://openrouter.ai");
    };

    static constexpr std::chrono::milliseconds requestTimeout{10000};
    static constexpr std::chrono::milliseconds localServerTimeout{5000};
    static constexpr const char *azureListAPIVersion = "2024-02-15-preview";

    explicit ProviderModelListFetcher(std::shared_ptr<HttpSession> session);
    // Tests point the vendors at a local server.
    ProviderModelListFetcher(std::shared_ptr<HttpSession> session, VendorBases bases);

    // Never throws: the ids, or the failure (any other error becomes
    // malformedResponse with its text).
    QCoro::Task<ValidateOutcome> validate(ValidateInput input);
    // Throws ConnectFailure.
    QCoro::Task<QStringList> fetchModels(ValidateInput input);

    // A validate function over a shared fetcher.
    static ValidateFunction function(std::shared_ptr<ProviderModelListFetcher> fetcher);

    // Accepts 2xx; 401/403 keyInvalid; other statuses httpStatus; no status
    // malformedResponse("non-HTTP response").
    static void checkHTTPStatus(const HttpResponse &response);
    // The ids of an OpenAI-style {"data":[{"id":…}]} list.
    static QStringList parseDataIDs(const QByteArray &body);
    // The names of a Gemini {"models":[{"name":"models/…"}]} list, prefix dropped.
    static QStringList parseGeminiNames(const QByteArray &body);
    // The reason of a transport failure: "timeout", "host unreachable",
    // "offline" or the transport's description.
    static QString unreachableReason(std::exception_ptr failure);

private:
    QCoro::Task<QStringList> fetchAnthropicModels(QString apiKey);
    QCoro::Task<QStringList> fetchOpenAICompatibleModels(QString baseURL, QString apiKey, QString path);
    QCoro::Task<QStringList> fetchGeminiModels(QString apiKey);
    QCoro::Task<QStringList> fetchAzureDeployments(QString baseURL, QString apiKey);
    QCoro::Task<QStringList> fetchOllamaModels(QString baseURL);
    QCoro::Task<HttpResponse> perform(HttpRequest request);

    std::shared_ptr<HttpSession> m_session;
    VendorBases m_bases;
};

} // namespace Corvane
