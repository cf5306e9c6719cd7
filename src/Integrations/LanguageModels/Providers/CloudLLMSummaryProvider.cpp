/*
 * Asks a configured language-model endpoint for summaries, action items and decisions, either as
 * one whole reply or as a stream of events. The whole-reply calls build a body, pass it through
 * send(), which checks the status, and read the result through parsed(); their failures are thrown
 * to the caller. streamWith() runs detached, frames server-sent events into payloads and adds up
 * their text, and reports failures as a Failed event instead. When the configuration cannot
 * stream, it falls back to summarizeWith(), the same path that summarize() takes. Each task works
 * on its own copy of the configuration.
 */
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"

#include "Integrations/LanguageModels/Contracts/CancelOnReaderGone.h"
#include "Integrations/LanguageModels/Providers/ProviderRequest.h"
#include "Integrations/LanguageModels/Wire/SSEDecoder.h"
#include "Platform/Http/HttpLineSplitter.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

using namespace std::chrono_literals;

const Logger &cloudLLMSummaryProviderLog()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudLLMSummaryProvider"));
    return logger;
}

QString kindName(const CloudProviderConfig &config)
{
    return rawValue(config.kind);
}

// The status rows; `logged` writes the failing row's line first.
void checkSummaryStatus(const CloudProviderConfig &config, const HttpRequest &request, std::optional<int> status,
                        bool logged)
{
    // Each failing row throws the same kind, ProviderFailed, so only the text tells them apart.
    // send() asks for logging; streamWith() does not.
    if (!status) {
        if (logged)
            cloudLLMSummaryProviderLog().error(u"Non-HTTP response from %1", pub(request.loggableUrl()));
        throw SummaryError::providerFailed(QStringLiteral("non-HTTP response"));
    }
    const int code = *status;
    if (code >= 200 && code <= 299)
        return;
    // Only 401 counts as an auth failure here; 403 falls through to the last row as "HTTP 403".
    if (code == 401) {
        if (logged)
            cloudLLMSummaryProviderLog().error(u"Auth failed (401) for %1", pub(kindName(config)));
        throw SummaryError::providerFailed(QStringLiteral("auth failed (401)"));
    }
    if (code == 429) {
        if (logged)
            cloudLLMSummaryProviderLog().error(u"Rate limited (429) for %1", pub(kindName(config)));
        throw SummaryError::providerFailed(QStringLiteral("rate limited (429)"));
    }
    if (code >= 500 && code <= 599) {
        if (logged)
            cloudLLMSummaryProviderLog().error(u"Server error (%1) for %2", code, pub(kindName(config)));
        throw SummaryError::providerFailed(QStringLiteral("server error (%1)").arg(code));
    }
    if (logged)
        cloudLLMSummaryProviderLog().error(u"HTTP %1 for %2", code, pub(kindName(config)));
    throw SummaryError::providerFailed(QStringLiteral("HTTP %1").arg(code));
}

// Any failure as a SummaryError, with the key never in its text.
SummaryError summaryError(std::exception_ptr failure, const CloudProviderConfig &config)
{
    // Used where the text comes from outside this function and could contain the key; fixed texts
    // are built directly.
    const auto redacted = [&](const QString &text) {
        return SummaryError::providerFailed(ProviderRequest::redactingSecret(text, config));
    };
    try {
        std::rethrow_exception(failure);
    } catch (const SummaryError &error) {
        // Only this kind has its text rebuilt, and providerFailure() is read only after the kind
        // is known. Other kinds are returned unchanged.
        if (error.is<SummaryError::ProviderFailed>())
            return redacted(error.providerFailure());
        return error;
    } catch (const HttpTransportError &error) {
        // Tested before the code is looked at, so a timeout keeps its own text even if the
        // transport gave it another code.
        if (error.timedOut() || error.code() == QNetworkReply::TimeoutError)
            return SummaryError::providerFailed(QStringLiteral("timeout"));
        switch (error.code()) {
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
            return SummaryError::providerFailed(QStringLiteral("offline"));
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            return SummaryError::providerFailed(QStringLiteral("cannot reach provider"));
        default:
            return redacted(QStringLiteral("network error: ") + error.description());
        }
    } catch (const CancelledError &error) {
        // Reached from the streaming path, where a cancel becomes a Failed event. In the
        // whole-reply calls send() lets CancelledError through, so it does not come here.
        return redacted(QStringLiteral("network error: ") + error.message());
    } catch (const std::exception &error) {
        return redacted(QString::fromUtf8(error.what()));
    } catch (...) {
        return SummaryError::providerFailed(QStringLiteral("unknown error"));
    }
}

QCoro::Task<QByteArray> send(CloudProviderConfig config, std::shared_ptr<HttpSession> session, QByteArray body,
                             std::chrono::milliseconds timeout, CancellationToken token)
{
    // An empty body is how a builder's failure shows; stopping here keeps it from being sent.
    if (body.isEmpty())
        throw SummaryError::providerFailed(QStringLiteral("request body could not be built"));
    const HttpRequest request = ProviderRequest::build(config, config.endpointURL, body, timeout, "application/json");
    HttpResponse response;
    try {
        auto exchange = session->send(request, token);
        response = co_await std::move(exchange);
    } catch (const CancelledError &) {
        // Passed on unchanged so that callers can tell their own cancel from a failed request; the
        // handler below would turn it into a ProviderFailed.
        throw;
    } catch (...) {
        throw summaryError(std::current_exception(), config);
    }
    // Stands outside the try block: what it throws is already a SummaryError with a fixed text, so
    // it needs no conversion.
    checkSummaryStatus(config, request, response.status, true);
    co_return response.body;
}

// Runs a parser over a reply; its failures come back as SummaryError.
template<typename Parse>
auto parsed(const CloudProviderConfig &config, const Parse &parse, const QByteArray &body)
{
    // The return type follows the parser, so one helper serves summaries, action items and
    // decisions. The configuration is needed only to redact the key from a failure.
    try {
        return parse(body);
    } catch (...) {
        throw summaryError(std::current_exception(), config);
    }
}

QCoro::Task<SummaryResult> summarizeWith(CloudProviderConfig config, std::shared_ptr<HttpSession> session,
                                         SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token)
{
    // A missing template and an empty one look the same to the builder.
    const QByteArray body = config.buildBody(input, promptTemplate.value_or(QString()), StructuredShape::summary);
    auto exchange = send(config, session, body, 60s, token);
    const QByteArray reply = co_await std::move(exchange);
    // A cancel that arrives together with the reply still wins: the body is dropped unparsed.
    token.throwIfCancelled();
    co_return parsed(config, config.parseSummaryResponse, reply);
}

// Decodes one framed event; false when the summary ends here.
bool takeSummaryPayload(const CloudProviderConfig &config, const QString &payload, QString &summary,
                        SummaryEventStream &events)
{
    // A payload that decodes to nothing is skipped and reading goes on; it does not end the
    // summary.
    const std::optional<SummaryStreamDelta> delta = config.decodeStreamLine(payload);
    if (!delta)
        return true;
    if (!delta->text.isEmpty()) {
        summary += delta->text;
        events.send(SummaryEvent::Delta{delta->text});
    }
    // Returned after the text was taken, because a terminal event may carry the last piece of the
    // summary.
    return !delta->isTerminal;
}

// Owns all its parameters, since it keeps running after streamSummary() has returned. Both
// branches close the event stream, so a reader always sees an end.
QCoro::Task<void> streamWith(CloudProviderConfig config, std::shared_ptr<HttpSession> session, SummaryInput input,
                             QString promptTemplate, SummaryEventStream events,
                             std::shared_ptr<CancellationSource> cancellation)
{
    const CancellationToken token = cancellation->token();
    events.send(SummaryEvent::Started{});
    // Both parts are needed to stream, and both are used unchecked below. Without them the reader
    // gets Started and then the whole parsed result in Completed, with no deltas between.
    if (!config.streamEndpointURL || !config.decodeStreamLine) {
        try {
            auto work = summarizeWith(config, session, std::move(input), promptTemplate, token);
            SummaryResult result = co_await std::move(work);
            events.send(SummaryEvent::Completed{std::move(result)});
        } catch (...) {
            events.send(SummaryEvent::Failed{summaryError(std::current_exception(), config)});
        }
        events.finish();
        co_return;
    }

    QString summary;
    try {
        // The streaming body builder is optional; without one the body of the whole-reply request
        // goes to the streaming endpoint.
        const QByteArray body = config.buildStreamBody
            ? config.buildStreamBody(input, promptTemplate)
            : config.buildBody(input, promptTemplate, StructuredShape::summary);
        if (body.isEmpty())
            throw SummaryError::providerFailed(QStringLiteral("request body could not be built"));
        const HttpRequest request = ProviderRequest::build(config, *config.streamEndpointURL, body, 120s,
                                                           "text/event-stream");
        auto opening = session->openStream(request, token);
        HttpByteStream stream = co_await std::move(opening);
        checkSummaryStatus(config, request, stream.status(), false);

        HttpLineSplitter lines;
        SSEDecoder frames;
        // Cleared by a terminal event, so reading stops there even if the server keeps the
        // connection open.
        bool reading = true;
        const auto feed = [&](const QByteArray &line) {
            // In the server-sent event format a blank line closes an event, so most lines only add
            // to the open one and give no payload yet.
            if (auto payload = frames.feed(QString::fromUtf8(line)))
                reading = takeSummaryPayload(config, *payload, summary, events);
        };
        // A cancel seen here leaves the loop without throwing, so the text gathered so far goes on
        // to Completed. A cancel thrown out of an await goes to Failed instead.
        while (reading && !token.isCancelled()) {
            auto next = stream.next();
            std::optional<QByteArray> piece = co_await std::move(next);
            if (!piece) {
                // The last line may lack a line break and can still belong to the open event, so
                // it is fed before the flush below.
                if (auto rest = lines.finish())
                    feed(*rest);
                break;
            }
            for (const QByteArray &line : lines.feed(*piece)) {
                // Lines behind a terminal event in the same piece are dropped: if the second of
                // three events is terminal, the third adds no text.
                if (!reading || token.isCancelled())
                    break;
                feed(line);
            }
        }
        // An event left open when reading stopped still counts; whether it
        // was terminal no longer matters.
        if (auto payload = frames.flush())
            takeSummaryPayload(config, *payload, summary, events);
        // A streamed summary is plain text only: the second part of the result stays empty, unlike
        // in the fallback, where the parser fills the result.
        events.send(SummaryEvent::Completed{SummaryResult{summary, {}}});
    } catch (...) {
        // Deltas sent earlier stay with the reader; the event carries the error and not the
        // partial summary.
        events.send(SummaryEvent::Failed{summaryError(std::current_exception(), config)});
    }
    events.finish();
}

} // namespace

CloudLLMSummaryProvider::CloudLLMSummaryProvider(CloudProviderConfig config)
    : CloudLLMSummaryProvider(std::move(config), makeSession())
{
}

CloudLLMSummaryProvider::CloudLLMSummaryProvider(CloudProviderConfig config, std::shared_ptr<HttpSession> session)
    : m_config(std::move(config))
    , m_session(std::move(session))
{
}

CloudLLMSummaryProvider::~CloudLLMSummaryProvider() = default;

// The second value equals the 120 s that the streaming request asks for, the longest timeout used
// here.
std::shared_ptr<HttpSession> CloudLLMSummaryProvider::makeSession()
{
    return std::make_shared<HttpSession>(HttpSession::Configuration{60s, 120s});
}

QString CloudLLMSummaryProvider::displayName() const
{
    return m_config.displayName;
}

// No request is made and nothing in the configuration is tested, so a wrong key or address shows
// only when a call fails.
QCoro::Task<bool> CloudLLMSummaryProvider::isAvailable()
{
    co_return true;
}

QCoro::Task<SummaryResult> CloudLLMSummaryProvider::summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                                              CancellationToken token)
{
    // The members are copied into the new task at the call, before anything suspends, so the wait
    // does not depend on this object.
    auto work = summarizeWith(m_config, m_session, std::move(input), std::move(promptTemplate), std::move(token));
    co_return co_await std::move(work);
}

QCoro::Task<QList<ActionItem>> CloudLLMSummaryProvider::extractActionItems(SummaryInput input, CancellationToken token)
{
    // Copied because the configuration is needed again after the await, when this object may be
    // gone. The same holds in extractDecisions().
    const CloudProviderConfig config = m_config;
    const QByteArray body = config.buildBody(input, QString(), StructuredShape::actionItems);
    auto exchange = send(config, m_session, body, 30s, token);
    const QByteArray reply = co_await std::move(exchange);
    token.throwIfCancelled();
    co_return parsed(config, config.parseActionItemsResponse, reply);
}

QCoro::Task<QList<Decision>> CloudLLMSummaryProvider::extractDecisions(SummaryInput input, CancellationToken token)
{
    const CloudProviderConfig config = m_config;
    // No prompt template is passed; the shape alone tells the builder what to ask for, and it must
    // match the parser used below.
    const QByteArray body = config.buildBody(input, QString(), StructuredShape::decisions);
    auto exchange = send(config, m_session, body, 30s, token);
    const QByteArray reply = co_await std::move(exchange);
    token.throwIfCancelled();
    co_return parsed(config, config.parseDecisionsResponse, reply);
}

SummaryEventStream CloudLLMSummaryProvider::streamSummary(SummaryInput input, std::optional<QString> promptTemplate)
{
    SummaryEventStream events;
    auto cancellation = cancelOnReaderGone(events);
    // Starts at once and runs on although its task is dropped, as QCoro tasks do. The reader hook
    // is set up first, so the work has its cancellation source from the start.
    streamWith(m_config, m_session, std::move(input), promptTemplate.value_or(QString()), events, cancellation);
    return events;
}

} // namespace Corvane
