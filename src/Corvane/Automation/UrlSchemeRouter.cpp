#include "Corvane/Automation/UrlSchemeRouter.h"

#include "Corvane/Automation/AutomationOperations.h"
#include "Corvane/Automation/EntityText.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace Corvane {

namespace {

const Logger &urlSchemeLog()
{
    static const Logger instance = Logger::make(QStringLiteral("URLScheme"));
    return instance;
}

using Code = AutomationErrorCode;

std::optional<QString> optionalQueryValue(const QUrl &url, const QString &name)
{
    try {
        return UrlSchemeRouter::requiredQueryValue(url, name);
    } catch (const AutomationError &) {
        return std::nullopt;
    }
}

std::optional<QString> firstPathComponent(const QUrl &url)
{
    const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.constFirst();
}

QUuid identifierIn(const QString &text)
{
    return parseUuid(text).value_or(QUuid());
}

// Returns once the person allowed the request; throws refused otherwise.
QCoro::Task<void> askFirst(const UrlSchemeRouter::AskConsent &ask, LinkConsentRequest request)
{
    const bool transcribe = request.kind == LinkConsentRequest::Kind::transcribe;
    if (!ask) {
        urlSchemeLog().notice(
            u"A link asked to %1; links cannot start work without the user's consent, and nobody can be asked.",
            pub(transcribe ? QStringLiteral("transcribe a file") : QStringLiteral("export a transcript")));
        throw automationError(Code::refused, transcribe
                                                 ? QStringLiteral("Transcribing from a link needs your consent in the app.")
                                                 : QStringLiteral("Exporting from a link needs your consent in the app."));
    }
    auto asking = ask(std::move(request));
    if (!co_await std::move(asking)) {
        urlSchemeLog().notice(
            u"The user denied a link that asked to %1.",
            pub(transcribe ? QStringLiteral("transcribe a file") : QStringLiteral("export a transcript")));
        throw automationError(Code::refused, QStringLiteral("You did not allow the link."));
    }
}

} // namespace

QString UrlSchemeRouter::requiredQueryValue(const QUrl &url, const QString &name)
{
    if (!url.isValid())
        throw automationError(Code::malformedParameter, name);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != name)
            continue;
        if (value.isEmpty())
            throw automationError(Code::malformedParameter, name);
        return value;
    }
    throw automationError(Code::malformedParameter, name);
}

UrlRoute UrlSchemeRouter::parse(const QUrl &url)
{
    const QString urlScheme = url.scheme();
    if (urlScheme.isEmpty())
        throw automationError(Code::unknownAction, QStringLiteral("<nil>"));
    if (urlScheme != QLatin1String(scheme))
        throw automationError(Code::unknownAction, urlScheme);
    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        throw automationError(Code::unknownAction, QStringLiteral("<missing host>"));

    UrlRoute route;
    if (host == QLatin1String("transcribe")) {
        route.kind = UrlRoute::Kind::transcribe;
        route.text = requiredQueryValue(url, QStringLiteral("file"));
    } else if (host == QLatin1String("search")) {
        route.kind = UrlRoute::Kind::search;
        route.text = requiredQueryValue(url, QStringLiteral("q"));
        route.respond = optionalQueryValue(url, QStringLiteral("respond"));
    } else if (host == QLatin1String("transcript")) {
        route.kind = UrlRoute::Kind::openTranscript;
        const auto component = firstPathComponent(url);
        route.id = component ? identifierIn(*component) : QUuid();
        if (route.id.isNull())
            throw automationError(Code::malformedParameter, QStringLiteral("transcript/<uuid>"));
    } else if (host == QLatin1String("export")) {
        route.kind = UrlRoute::Kind::exportTranscript;
        route.id = identifierIn(requiredQueryValue(url, QStringLiteral("id")));
        if (route.id.isNull())
            throw automationError(Code::malformedParameter, QStringLiteral("id"));
        route.respond = optionalQueryValue(url, QStringLiteral("respond"));
    } else if (host == QLatin1String("voice-memo")) {
        route.kind = UrlRoute::Kind::newVoiceMemo;
        if (firstPathComponent(url) != QStringLiteral("new"))
            throw automationError(Code::malformedParameter, QStringLiteral("voice-memo/new"));
        route.text = optionalQueryValue(url, QStringLiteral("title")).value_or(QString());
    } else {
        throw automationError(Code::unknownAction, host);
    }
    return route;
}

QCoro::Task<void> UrlSchemeRouter::handle(QUrl url, std::shared_ptr<AutomationOperations> operations, AskConsent ask)
{
    const UrlRoute route = parse(url);
    switch (route.kind) {
    case UrlRoute::Kind::transcribe: {
        auto asking = askFirst(ask, {LinkConsentRequest::Kind::transcribe, route.text});
        co_await std::move(asking);
        auto transcribing = operations->transcribeFile(route.text);
        co_await std::move(transcribing);
        co_return;
    }
    case UrlRoute::Kind::exportTranscript: {
        // The transcript is found before anyone is asked about it.
        const auto transcript = operations->queries().transcript(route.id);
        if (!transcript)
            throw automationError(Code::transcriptNotFound,
                                  QStringLiteral("No transcript has the id %1.").arg(uuidText(route.id)));
        const auto recording = transcript->recording();
        const QString title = recording && !recording->title().isEmpty() ? recording->title() : uuidText(route.id);
        auto asking = askFirst(ask, {LinkConsentRequest::Kind::exportTranscript, title});
        co_await std::move(asking);
        auto exporting = operations->exportToVault(route.id);
        const QString path = co_await std::move(exporting);
        if (route.respond) {
            // Awaited: a link whose answer cannot be written has failed.
            const QJsonObject response{{QStringLiteral("path"), path}};
            auto writing =
                operations->writeResponse(*route.respond, QJsonDocument(response).toJson(QJsonDocument::Indented));
            co_await std::move(writing);
        }
        co_return;
    }
    case UrlRoute::Kind::search:
        if (!route.respond) {
            operations->showSearch(route.text);
            co_return;
        }
        {
            auto responding = respondWithSearchResults(route.text, *route.respond, operations);
            co_await std::move(responding);
        }
        co_return;
    case UrlRoute::Kind::openTranscript:
        operations->openTranscript(route.id);
        co_return;
    case UrlRoute::Kind::newVoiceMemo:
        operations->newVoiceMemo(route.text);
        co_return;
    }
}

QCoro::Task<QString> UrlSchemeRouter::respondWithSearchResults(QString query, QString respond,
                                                               std::shared_ptr<AutomationOperations> operations)
{
    std::vector<SearchHit> hits;
    try {
        auto searching = operations->searchHits(query);
        hits = co_await std::move(searching);
    } catch (const AutomationError &error) {
        urlSchemeLog().error(u"Search for a link failed: %1. Returning no hits.", pub(error.message()));
    }
    QJsonArray entries;
    const EntityQueries lookup = operations->queries();
    for (const SearchHit &hit : hits) {
        const auto transcript = lookup.transcript(hit.transcriptID);
        if (!transcript)
            continue;
        const auto recording = transcript->recording();
        entries.append(QJsonObject{
            {QStringLiteral("id"), uuidText(hit.transcriptID)},
            {QStringLiteral("score"), hit.score},
            {QStringLiteral("snippet"), EntityText::firstCharacters(hit.text, AutomationOperations::snippetLength)},
            {QStringLiteral("title"), recording ? recording->title() : QString()},
        });
    }
    auto writing = operations->writeResponse(respond, QJsonDocument(entries).toJson(QJsonDocument::Indented));
    co_return co_await std::move(writing);
}

} // namespace Corvane
