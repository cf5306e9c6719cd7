/*
 * Runs one chat exchange over HTTP and reports it as events: Started, any text deltas, one
 * Completed or Failed, then the end of the stream. streamChat() starts chatWith() as a detached
 * task, which builds the body and hands it to streamed() when the configuration has a line
 * decoder, otherwise to whole(). Both helpers signal trouble by throwing, and chatWith() is the
 * one place where an exception becomes a Failed event, worded by chatError(). The event stream and
 * the cancellation source are shared between the running task and the caller's side.
 */
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"

#include "Integrations/LanguageModels/Contracts/CancelOnReaderGone.h"
#include "Integrations/LanguageModels/Providers/ProviderRequest.h"
#include "Platform/Http/HttpLineSplitter.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Overloaded.h"

namespace Corvane {

namespace {

using namespace std::chrono_literals;

const Logger &cloudLLMChatProviderLog()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudLLMChatProvider"));
    return logger;
}

// Sorts the status into a ChatError before any body is decoded. The rows go from specific to
// general, so 503 gives "server error (503)", while 404 or an unfollowed 302 reaches the last row
// as "HTTP 404" or "HTTP 302".
void checkChatStatus(const CloudProviderConfig &config, std::optional<int> status)
{
    if (!status)
        throw ChatError::providerFailed(QStringLiteral("non-HTTP response"));
    const int code = *status;
    const QString kind = rawValue(config.kind);
    if (code >= 200 && code <= 299)
        return;
    if (code == 401 || code == 403) {
        cloudLLMChatProviderLog().error(u"Auth failed (%1) for %2", code, pub(kind));
        throw ChatError::auth(QStringLiteral("HTTP %1").arg(code));
    }
    if (code == 429) {
        cloudLLMChatProviderLog().error(u"Rate limited (429) for %1", pub(kind));
        throw ChatError::rateLimited();
    }
    if (code >= 500 && code <= 599) {
        cloudLLMChatProviderLog().error(u"Server error (%1) for %2", code, pub(kind));
        throw ChatError::providerFailed(QStringLiteral("server error (%1)").arg(code));
    }
    cloudLLMChatProviderLog().error(u"HTTP %1 for %2", code, pub(kind));
    throw ChatError::providerFailed(QStringLiteral("HTTP %1").arg(code));
}

// Any failure as a ChatError, with the key never in its text.
ChatError chatError(std::exception_ptr failure, const CloudProviderConfig &config)
{
    // Text that comes from a server, a decoder or the transport goes through here; the fixed texts
    // below need no redacting.
    const auto clean = [&](const QString &text) { return ProviderRequest::redactingSecret(text, config); };
    try {
        // Rethrowing lets the handlers pick by type. They are tried in order, so the
        // std::exception handler has to stay after the specific ones.
        std::rethrow_exception(failure);
    } catch (const CancelledError &) {
        return ChatError::streamCancelled();
    } catch (const ChatError &error) {
        // Alternatives that carry a reason are rebuilt with it redacted; the generic lambda takes
        // the remaining ones and returns the error as it came.
        return std::visit(
            Overloaded{
                [&](const ChatError::ProviderFailed &e) { return ChatError::providerFailed(clean(e.reason)); },
                [&](const ChatError::Auth &e) { return ChatError::auth(clean(e.reason)); },
                [&](const ChatError::Network &e) { return ChatError::network(clean(e.reason)); },
                [&](const auto &) { return error; },
            },
            error.value());
    } catch (const HttpTransportError &error) {
        // Tested before the switch, so that a timeout whose code is OperationCanceledError is
        // reported as a timeout and not as a cancelled stream.
        if (error.timedOut() || error.code() == QNetworkReply::TimeoutError)
            return ChatError::network(QStringLiteral("timeout"));
        switch (error.code()) {
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
            return ChatError::network(QStringLiteral("offline"));
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            return ChatError::network(QStringLiteral("cannot reach provider"));
        case QNetworkReply::OperationCanceledError:
            return ChatError::streamCancelled();
        default:
            return ChatError::network(clean(error.description()));
        }
    } catch (const std::exception &error) {
        return ChatError::providerFailed(clean(QString::fromUtf8(error.what())));
    } catch (...) {
        return ChatError::providerFailed(QStringLiteral("unknown error"));
    }
}

// Decodes one line; a non-empty delta is appended and sent.
void takeChatLine(const CloudProviderConfig &config, const QByteArray &line, QString &reply, ChatEventStream &events)
{
    // A line without a delta, or with an empty one, changes nothing. Appending and sending go
    // together, so the deltas joined in order equal the reply that Completed carries.
    const std::optional<ChatStreamDelta> delta = config.decodeChatStreamLine(QString::fromUtf8(line));
    if (delta && !delta->text.isEmpty()) {
        reply += delta->text;
        events.send(ChatEvent::Delta{delta->text});
    }
}

// How much of a reply that has given no text yet is kept, for telling an
// empty reply from an answer of the wrong shape once it ends.
constexpr qsizetype kEmptyReplyProbeBytes = 1024 * 1024;

// Takes the configuration, session and events by reference, so the caller must keep them alive
// until the task ends; chatWith() does so by awaiting it in its own frame.
QCoro::Task<QString> streamed(const CloudProviderConfig &config, HttpSession &session, QByteArray body,
                              ChatEventStream &events, CancellationToken token)
{
    const HttpRequest request = ProviderRequest::build(config, *config.chatEndpointURL, body, 60s, "text/event-stream");
    auto opening = session.openStream(request, token);
    HttpByteStream stream = co_await std::move(opening);
    // Checked before the first read, so the body of an error reply never reaches the line decoder.
    checkChatStatus(config, stream.status());

    QString reply;
    QByteArray start; // the body while it has given no text
    HttpLineSplitter lines;
    while (true) {
        auto next = stream.next();
        std::optional<QByteArray> piece = co_await std::move(next);
        if (!piece)
            break;
        // Only the room that is left is filled: with 1,048,000 bytes kept, a piece of 4,096 adds
        // 576. Once the reply has text, nothing more is kept.
        if (reply.isEmpty() && start.size() < kEmptyReplyProbeBytes)
            start += piece->left(kEmptyReplyProbeBytes - start.size());
        for (const QByteArray &line : lines.feed(*piece)) {
            // One piece can hold many lines, so a cancel is also noticed between them. The throw
            // ends up in chatError() as streamCancelled.
            token.throwIfCancelled();
            takeChatLine(config, line, reply, events);
        }
    }
    // The body may end without a line break; its last line would be lost without this.
    if (auto rest = lines.finish())
        takeChatLine(config, *rest, reply, events);
    // No text at all: an empty reply only when the body had the vendor's
    // shape; an error object or anything else sent with a success status
    // fails with what it says.
    if (reply.isEmpty() && config.checkEmptyChatStream)
        config.checkEmptyChatStream(start);
    co_return reply;
}

QCoro::Task<QString> whole(const CloudProviderConfig &config, HttpSession &session, QByteArray body,
                           CancellationToken token)
{
    // Without a line decoder this parser is the only way to read a reply, so its absence fails
    // before a request is sent.
    if (!config.parseChatFallbackResponse)
        throw ChatError::providerFailed(QStringLiteral("non-SSE chat needs parseChatFallbackResponse closure"));
    const HttpRequest request = ProviderRequest::build(config, *config.chatEndpointURL, body, 120s, "application/json");
    auto exchange = session.send(request, token);
    const HttpResponse response = co_await std::move(exchange);
    // Comes before the status check, so a cancelled exchange is reported as cancelled whatever
    // status it brought.
    token.throwIfCancelled();
    checkChatStatus(config, response.status);
    co_return config.parseChatFallbackResponse(response.body);
}

// The parameters are taken by value because the task outlives the streamChat() call; references
// would dangle after the first suspension. Holding the cancellation source here keeps it alive as
// long as the work.
QCoro::Task<void> chatWith(CloudProviderConfig config, std::shared_ptr<HttpSession> session, QList<ChatTurn> history,
                           std::optional<QString> systemPrompt, QString userMessage, ChatEventStream events,
                           std::shared_ptr<CancellationSource> cancellation)
{
    const CancellationToken token = cancellation->token();
    events.send(ChatEvent::Started{});
    // The helpers dereference chatEndpointURL unchecked, so this test must stay ahead of them.
    if (!config.chatEndpointURL || !config.buildChatBody) {
        events.send(
            ChatEvent::Failed{ChatError::providerFailed(QStringLiteral("chat not supported by this provider config"))});
        events.finish();
        co_return;
    }
    try {
        const QByteArray body = config.buildChatBody(history, systemPrompt, userMessage);
        // An empty body is how a builder's failure shows; it is not sent.
        if (body.isEmpty())
            throw ChatError::providerFailed(QStringLiteral("request body could not be built"));
        QString reply;
        if (config.decodeChatStreamLine) {
            auto work = streamed(config, *session, body, events, token);
            reply = co_await std::move(work);
        } else {
            auto work = whole(config, *session, body, token);
            reply = co_await std::move(work);
        }
        events.send(ChatEvent::Completed{reply});
    } catch (...) {
        // Failed may follow deltas that were already sent; the partial reply is not repeated in
        // it.
        events.send(ChatEvent::Failed{chatError(std::current_exception(), config)});
    }
    events.finish();
}

} // namespace

CloudLLMChatProvider::CloudLLMChatProvider(CloudProviderConfig config)
    : CloudLLMChatProvider(std::move(config), makeSession())
{
}

CloudLLMChatProvider::CloudLLMChatProvider(CloudProviderConfig config, std::shared_ptr<HttpSession> session)
    : m_config(std::move(config))
    , m_session(std::move(session))
{
}

CloudLLMChatProvider::~CloudLLMChatProvider() = default;

std::shared_ptr<HttpSession> CloudLLMChatProvider::makeSession()
{
    return std::make_shared<HttpSession>(HttpSession::Configuration{60s, 600s});
}

QString CloudLLMChatProvider::displayName() const
{
    return m_config.displayName;
}

// Answers from the configuration alone without a request, so a server that is down still counts as
// available.
QCoro::Task<bool> CloudLLMChatProvider::isAvailable()
{
    co_return m_config.chatEndpointURL.has_value();
}

ChatEventStream CloudLLMChatProvider::streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                                                 QString userMessage)
{
    ChatEventStream events;
    auto cancellation = cancelOnReaderGone(events);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Started is therefore sent before this method returns, and with an unusable
    // configuration so are Failed and the end.
    chatWith(m_config, m_session, std::move(history), std::move(systemPrompt), std::move(userMessage), events,
             cancellation);
    return events;
}

} // namespace Corvane
