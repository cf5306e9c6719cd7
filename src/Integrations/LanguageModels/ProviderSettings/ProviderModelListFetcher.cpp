/*
 * Checks a provider's configuration by asking its server for the models it offers. validate() is
 * the entry: it calls fetchModels, which picks an endpoint by kind, and it stores a failure in the
 * outcome. Most kinds then share one sequence: form the URL, send it through perform, check the
 * status and parse the body. The status must come before the body, since an error answer need not
 * hold a model list. Ollama goes through OllamaModelDiscovery instead, and its errors are
 * translated. Inside, failures travel as thrown ConnectFailure values.
 */
#include "Integrations/LanguageModels/ProviderSettings/ProviderModelListFetcher.h"

#include "Integrations/LanguageModels/LocalServer/LocalServerFailure.h"
#include "Integrations/LanguageModels/LocalServer/OllamaModelDiscovery.h"
#include "Platform/Http/CredentialTransportRule.h"
#include "Platform/Http/HttpTransportError.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/ValueCoding.h"

#include <QUrlQuery>

namespace Corvane {

namespace {

// The paths added later begin with a slash, so one at the end of the base would be doubled. Only
// one is removed: "host/v1/ " becomes "host/v1", but "host//" becomes "host/".
QString withoutOneTrailingSlash(QString base)
{
    base = base.trimmed();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl formURL(const QString &text)
{
    // Strict mode rejects malformed text where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    // The host test catches an address typed without a scheme: "localhost:1234" parses with
    // "localhost" as its scheme and no host.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw ConnectFailure::malformedResponse(QStringLiteral("url"));
    return url;
}

HttpRequest getRequest(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.timeout = ProviderModelListFetcher::requestTimeout;
    return request;
}

Json parseModelListObject(const QByteArray &body)
{
    Json json;
    try {
        json = parseJson(body);
    } catch (const std::exception &error) {
        // Rethrown as a ConnectFailure so that the reason says it was the body that could not be
        // read.
        throw ConnectFailure::malformedResponse(
            QStringLiteral("body not JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
    if (!json.is_object())
        throw ConnectFailure::malformedResponse(QStringLiteral("body not an object"));
    return json;
}

bool isArrayOfObjects(const Json &object, const char *member)
{
    const auto found = object.find(member);
    // The order of the tests matters, as a missing member must not be dereferenced. An empty array
    // passes, so a server with no models counts as a success, while a single entry that is not an
    // object rejects the whole list.
    return found != object.end() && found->is_array()
        && std::all_of(found->begin(), found->end(), [](const Json &entry) { return entry.is_object(); });
}

} // namespace

ProviderModelListFetcher::ProviderModelListFetcher(std::shared_ptr<HttpSession> session)
    : ProviderModelListFetcher(std::move(session), VendorBases())
{
}

ProviderModelListFetcher::ProviderModelListFetcher(std::shared_ptr<HttpSession> session, VendorBases bases)
    : m_session(std::move(session))
    , m_bases(std::move(bases))
{
}

ValidateFunction ProviderModelListFetcher::function(std::shared_ptr<ProviderModelListFetcher> fetcher)
{
    // The captured shared pointer keeps the fetcher alive for as long as the function object
    // exists.
    return [fetcher](ValidateInput input) { return fetcher->validate(std::move(input)); };
}

QCoro::Task<ValidateOutcome> ProviderModelListFetcher::validate(ValidateInput input)
{
    ValidateOutcome outcome;
    try {
        outcome.models = co_await fetchModels(std::move(input));
    } catch (const ConnectFailure &failure) {
        // Kept as it is, so the case and its payload reach the caller; other standard exceptions
        // are reduced to their text below.
        outcome.failure = failure;
    } catch (const std::exception &error) {
        outcome.failure = ConnectFailure::malformedResponse(QString::fromUtf8(error.what()));
    }
    co_return outcome;
}

QCoro::Task<QStringList> ProviderModelListFetcher::fetchModels(ValidateInput input)
{
    // Shared by the kinds whose list sits under the usual OpenAI path.
    const QString v1 = QStringLiteral("/v1/models");
    switch (input.kind) {
    case ProviderKind::anthropic:
        co_return co_await fetchAnthropicModels(input.apiKey);
    case ProviderKind::openAI:
        co_return co_await fetchOpenAICompatibleModels(m_bases.openAI, input.apiKey, v1);
    case ProviderKind::google:
        co_return co_await fetchGeminiModels(input.apiKey);
    case ProviderKind::groq:
        // The suffix goes in before the trailing slash is trimmed, so this vendor base must not
        // end in one itself. The resulting path is "/openai/v1/models".
        co_return co_await fetchOpenAICompatibleModels(m_bases.groq + QStringLiteral("/openai"), input.apiKey, v1);
    case ProviderKind::xAI:
        co_return co_await fetchOpenAICompatibleModels(m_bases.xAI, input.apiKey, v1);
    case ProviderKind::deepSeek:
        co_return co_await fetchOpenAICompatibleModels(m_bases.deepSeek, input.apiKey, v1);
    case ProviderKind::azureOpenAI:
        co_return co_await fetchAzureDeployments(input.baseURL, input.apiKey);
    case ProviderKind::openRouter:
        co_return co_await fetchOpenAICompatibleModels(m_bases.openRouter + QStringLiteral("/api"), input.apiKey, v1);
    case ProviderKind::ollama:
        co_return co_await fetchOllamaModels(input.baseURL);
    case ProviderKind::lmStudio:
        // A local server that never takes a key: none is sent, whatever was typed.
        co_return co_await fetchOpenAICompatibleModels(input.baseURL, QString(), QStringLiteral("/models"));
    case ProviderKind::custom:
        // The version segment is appended here, so a custom base is given without it: a base
        // ending in "/v1" would lead to "/v1/v1/models".
        co_return co_await fetchOpenAICompatibleModels(input.baseURL, input.apiKey, v1);
    }
    // Reached only with a value outside the listed kinds.
    throw ConnectFailure::malformedResponse(QStringLiteral("unknown provider kind"));
}

// The key is taken by value because the coroutine may resume after the caller's argument is gone;
// a reference could dangle across the co_await.
QCoro::Task<QStringList> ProviderModelListFetcher::fetchAnthropicModels(QString apiKey)
{
    // A missing key ends the check before anything is sent, with the same failure as a key the
    // server refuses.
    if (apiKey.isEmpty())
        throw ConnectFailure::keyInvalid();
    HttpRequest request = getRequest(
        formURL(withoutOneTrailingSlash(m_bases.anthropic) + QStringLiteral("/v1/models")));
    request.setHeader("x-api-key", apiKey.toUtf8());
    request.setHeader("anthropic-version", "2023-06-01");
    const HttpResponse response = co_await perform(std::move(request));
    checkHTTPStatus(response);
    co_return parseDataIDs(response.body);
}

QCoro::Task<QStringList> ProviderModelListFetcher::fetchOpenAICompatibleModels(QString baseURL, QString apiKey,
                                                                               QString path)
{
    const QString base = withoutOneTrailingSlash(baseURL);
    // Tested before formURL so that a blank field reads "missing base URL" and not "url". A lone
    // "/" ends here too, being empty once trimmed.
    if (base.isEmpty())
        throw ConnectFailure::malformedResponse(QStringLiteral("missing base URL"));
    HttpRequest request = getRequest(formURL(base + path));
    // An empty key is no error on this path: the header is left out, and a server that needs a key
    // answers 401 or 403, which checkHTTPStatus reports as keyInvalid.
    if (!apiKey.isEmpty())
        request.setHeader("Authorization", "Bearer " + apiKey.toUtf8());
    const HttpResponse response = co_await perform(std::move(request));
    checkHTTPStatus(response);
    co_return parseDataIDs(response.body);
}

QCoro::Task<QStringList> ProviderModelListFetcher::fetchGeminiModels(QString apiKey)
{
    if (apiKey.isEmpty())
        throw ConnectFailure::keyInvalid();
    QUrl url = formURL(withoutOneTrailingSlash(m_bases.google) + QStringLiteral("/v1beta/models"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), apiKey);
    // The key travels in the query and not in a header, which makes the finished URL itself a
    // secret.
    url.setQuery(query);
    const HttpResponse response = co_await perform(getRequest(url));
    checkHTTPStatus(response);
    co_return parseGeminiNames(response.body);
}

QCoro::Task<QStringList> ProviderModelListFetcher::fetchAzureDeployments(QString baseURL, QString apiKey)
{
    // Checked before the address, so a configuration lacking both is reported as keyInvalid.
    if (apiKey.isEmpty())
        throw ConnectFailure::keyInvalid();
    const QString base = withoutOneTrailingSlash(baseURL);
    if (base.isEmpty())
        throw ConnectFailure::malformedResponse(QStringLiteral("missing base URL"));
    QUrl url = formURL(base + QStringLiteral("/openai/deployments"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api-version"), QString::fromLatin1(azureListAPIVersion));
    url.setQuery(query);
    HttpRequest request = getRequest(url);
    request.setHeader("api-key", apiKey.toUtf8());
    const HttpResponse response = co_await perform(std::move(request));
    checkHTTPStatus(response);
    co_return parseDataIDs(response.body);
}

QCoro::Task<QStringList> ProviderModelListFetcher::fetchOllamaModels(QString baseURL)
{
    QString base = baseURL.trimmed();
    // A blank address falls back to Ollama's usual local one, the same that
    // ProviderKindPresentation proposes, where the other kinds with a typed base URL fail.
    if (base.isEmpty())
        base = QStringLiteral("http://localhost:11434");
    OllamaModelDiscovery discovery(m_session, OllamaModelDiscovery::defaultCacheTTL, localServerTimeout);
    QStringList models;
    std::optional<ConnectFailure> failure;
    try {
        models = co_await discovery.fetchAvailableModels(base, true);
    } catch (const OllamaDiscoveryError &error) {
        // Each discovery case becomes the ConnectFailure of the same meaning with its payload
        // kept, so validate() deals with one failure type. Exceptions of other types are not
        // caught here and go up to validate().
        if (const auto *unreachable = std::get_if<OllamaDiscoveryUnreachable>(&error.code()))
            failure = ConnectFailure::unreachable(unreachable->reason);
        else if (const auto *status = std::get_if<OllamaDiscoveryHttpStatus>(&error.code()))
            failure = ConnectFailure::httpStatus(status->status);
        else if (const auto *malformed = std::get_if<OllamaDiscoveryMalformedResponse>(&error.code()))
            failure = ConnectFailure::malformedResponse(malformed->reason);
    }
    if (failure)
        throw *failure;
    co_return models;
}

QCoro::Task<HttpResponse> ProviderModelListFetcher::perform(HttpRequest request)
{
    std::optional<HttpResponse> response;
    std::exception_ptr error;
    try {
        response = co_await m_session->send(std::move(request));
    } catch (const CredentialTransportError &) {
        // Refused before any connection: the address is wrong, not unreachable.
        throw ConnectFailure::malformedResponse(CredentialTransportRule::text());
    } catch (...) {
        // Held until after the handler, where unreachableReason inspects it. Whatever the session
        // throws, apart from a credential refusal, counts as unreachable.
        error = std::current_exception();
    }
    if (error)
        throw ConnectFailure::unreachable(unreachableReason(error));
    // With no error stored, the send has completed and the optional holds a response.
    co_return std::move(*response);
}

QString ProviderModelListFetcher::unreachableReason(std::exception_ptr failure)
{
    // The local server's reading of a transport failure, except that a cloud
    // provider's host that refuses, is unknown or hangs up reads "host unreachable".
    try {
        // Rethrowing is how the type behind an exception_ptr is found; the handlers below keep it
        // from leaving this function.
        std::rethrow_exception(failure);
    } catch (const HttpTransportError &error) {
        // A timeout skips the host test whatever its network code, so it gets the wording of
        // LocalServerFailure.
        if (!error.timedOut()) {
            switch (error.code()) {
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::RemoteHostClosedError:
                return QStringLiteral("host unreachable");
            default:
                break;
            }
        }
    } catch (...) {
    }
    return LocalServerFailure::unreachableReason(failure);
}

void ProviderModelListFetcher::checkHTTPStatus(const HttpResponse &response)
{
    if (!response.status)
        throw ConnectFailure::malformedResponse(QStringLiteral("non-HTTP response"));
    const int status = *response.status;
    // Must come before the range test, which would report a refused key as a plain HTTP status.
    if (status == 401 || status == 403)
        throw ConnectFailure::keyInvalid();
    // Redirects count as failures too: 302 gives httpStatus(302). A 204 passes here and fails
    // later, when its empty body is parsed.
    if (status < 200 || status > 299)
        throw ConnectFailure::httpStatus(status);
}

QStringList ProviderModelListFetcher::parseDataIDs(const QByteArray &body)
{
    const Json object = parseModelListObject(body);
    // Establishes what the loop relies on: at() finds the member, and each entry is an object that
    // can be searched.
    if (!isArrayOfObjects(object, "data"))
        throw ConnectFailure::malformedResponse(QStringLiteral("missing data array"));
    QStringList ids;
    for (const Json &entry : object.at("data")) {
        const auto id = entry.find("id");
        // An entry without a text id is skipped and does not fail the list: {"data": [{"id": "a"},
        // {"id": 7}]} gives just "a". Server order and duplicates are kept.
        if (id != entry.end() && id->is_string())
            ids.append(QString::fromStdString(id->get<std::string>()));
    }
    return ids;
}

QStringList ProviderModelListFetcher::parseGeminiNames(const QByteArray &body)
{
    const Json object = parseModelListObject(body);
    if (!isArrayOfObjects(object, "models"))
        throw ConnectFailure::malformedResponse(QStringLiteral("missing models array"));
    QStringList names;
    const QString prefix = QStringLiteral("models/");
    for (const Json &entry : object.at("models")) {
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string())
            continue;
        QString text = QString::fromStdString(name->get<std::string>());
        // The prefix is removed only at the start, so "models/abc" becomes "abc" and a name
        // without it stays unchanged.
        if (text.startsWith(prefix))
            text.remove(0, prefix.size());
        names.append(text);
    }
    return names;
}

} // namespace Corvane
