#include "Corvane/Screens/AskVault/VaultChatViewModel.h"

#include "Integrations/Search/VaultChatService.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

namespace Corvane {

namespace {
const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("VaultChatViewModel"));
    return logger;
}
} // namespace

VaultChatViewModel::VaultChatViewModel(VaultChatService &service, ModelContext &context, QObject *parent)
    : ViewModel(parent)
    , m_service(service)
    , m_context(context)
{
}

VaultChatViewModel::~VaultChatViewModel()
{
    if (m_answer)
        m_answer->cancel();
}

QVariantList VaultChatViewModel::inProgressCitationList() const
{
    QVariantList list;
    for (const auto &citation : m_inProgressCitations) {
        list.append(QVariantMap{{QStringLiteral("number"), citation.number},
                                {QStringLiteral("segmentID"), uuidText(citation.segmentID)},
                                {QStringLiteral("transcriptID"), uuidText(citation.transcriptID)},
                                {QStringLiteral("snippet"), citation.snippet},
                                {QStringLiteral("transcriptTitle"), citation.transcriptTitle},
                                {QStringLiteral("score"), citation.score}});
    }
    return list;
}

std::vector<std::shared_ptr<VaultChatMessage>> VaultChatViewModel::storedMessages()
{
    FetchDescriptor<VaultChatMessage> all;
    all.sortBy = {SortDescriptor<VaultChatMessage>::forward(VaultChatMessage::Keys::createdAt)};
    try {
        return m_context.fetch(all);
    } catch (const StoreError &error) {
        log().error(u"Reading the vault chat failed: %1", pub(error.message()));
        return {};
    }
}

void VaultChatViewModel::ask(const QString &question)
{
    sendQuestion(question, storedMessages());
}

void VaultChatViewModel::sendQuestion(const QString &question,
                                      const std::vector<std::shared_ptr<VaultChatMessage>> &history)
{
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty())
        return;
    if (m_isSending) {
        log().notice(u"sendQuestion dropped (already sending)");
        return;
    }
    setSending(true);
    setErrorMessage(QString());

    m_context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::user, trimmed,
                                            QDateTime::currentDateTimeUtc(), std::nullopt));
    try {
        m_context.save();
    } catch (const StoreError &error) {
        log().error(u"modelContext.save failed persisting user message: %1", pub(error.message()));
    }

    QList<ChatTurn> turns;
    for (const auto &message : history) {
        if (message)
            turns.append(ChatTurn{message->role(), message->content()});
    }
    setInProgressContent(QString());
    setInProgressCitations({});
    setStreaming(true);

    m_answer = std::make_unique<CancellationSource>();
    receive(m_service.stream(trimmed, turns), m_answer->token());
}

QCoro::Task<void> VaultChatViewModel::receive(VaultChatEventStream events, CancellationToken token)
{
    QPointer<VaultChatViewModel> self(this);
    while (true) {
        auto pull = events.next(token);
        const std::optional<VaultChatStreamEvent> event = co_await std::move(pull);
        if (!self)
            co_return; // the view model is gone; its token dropped the stream
        if (token.isCancelled() || !event)
            break;
        bool ended = false;
        std::visit(
            Overloaded{
                [](const VaultChatEvent::Started &) {},
                [&](const VaultChatEvent::Citations &citations) { setInProgressCitations(citations.refs); },
                [&](const VaultChatEvent::Delta &delta) { setInProgressContent(m_inProgressContent + delta.text); },
                [&](const VaultChatEvent::Completed &completed) {
                    persistAnswer(completed.message, completed.citations);
                    finishStreaming();
                    ended = true;
                },
                [&](const VaultChatEvent::Failed &failed) {
                    handleFailure(failed.error.message(), qtTrId(errorKey(failed.error).toUtf8().constData()));
                    ended = true;
                },
            },
            *event);
        if (ended)
            co_return;
    }
    // The stream ended early, or the answer was cancelled: keep what came.
    if (!m_inProgressContent.isEmpty())
        persistAnswer(m_inProgressContent, m_inProgressCitations);
    finishStreaming();
}

void VaultChatViewModel::cancel()
{
    if (m_answer)
        m_answer->cancel();
}

void VaultChatViewModel::persistAnswer(const QString &content, const std::vector<Citation> &citations)
{
    m_context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::assistant, content,
                                            QDateTime::currentDateTimeUtc(),
                                            citations.empty() ? std::nullopt : std::optional(citations)));
    try {
        m_context.save();
    } catch (const StoreError &error) {
        log().error(u"modelContext.save failed persisting assistant reply: %1", pub(error.message()));
    }
}

void VaultChatViewModel::handleFailure(const QString &description, const QString &message)
{
    if (!m_inProgressContent.isEmpty())
        persistAnswer(m_inProgressContent, m_inProgressCitations);
    setErrorMessage(message);
    log().error(u"vault chat failed: %1", pub(description));
    finishStreaming();
}

QString VaultChatViewModel::errorKey(const ChatError &error)
{
    if (error.is<ChatError::ContextWindowExceeded>())
        return QStringLiteral("vaultChat.error.contextWindowExceeded");
    if (error.is<ChatError::StreamCancelled>())
        return QStringLiteral("vaultChat.error.cancelled");
    return QStringLiteral("vaultChat.error.providerFailed");
}

void VaultChatViewModel::finishStreaming()
{
    setInProgressContent(QString());
    setInProgressCitations({});
    setStreaming(false);
    setSending(false);
    m_answer.reset();
}

void VaultChatViewModel::clearHistory()
{
    std::vector<std::shared_ptr<VaultChatMessage>> messages;
    try {
        messages = m_context.fetch(FetchDescriptor<VaultChatMessage>{});
    } catch (const StoreError &) {
        return;
    }
    if (messages.empty())
        return;
    log().notice(u"clearHistory: deleting %1 vault chat messages", qint64(messages.size()));
    for (const auto &message : messages)
        m_context.deleteModel(message);
    try {
        m_context.save();
    } catch (const StoreError &error) {
        log().error(u"modelContext.save failed during clearHistory: %1", pub(error.message()));
    }
}

void VaultChatViewModel::setInProgressContent(const QString &value)
{
    if (m_inProgressContent == value)
        return;
    m_inProgressContent = value;
    Q_EMIT inProgressContentChanged();
}

void VaultChatViewModel::setInProgressCitations(std::vector<Citation> value)
{
    if (m_inProgressCitations == value)
        return;
    m_inProgressCitations = std::move(value);
    Q_EMIT inProgressCitationsChanged();
}

void VaultChatViewModel::setStreaming(bool value)
{
    if (m_isStreaming == value)
        return;
    m_isStreaming = value;
    Q_EMIT isStreamingChanged();
}

void VaultChatViewModel::setSending(bool value)
{
    if (m_isSending == value)
        return;
    m_isSending = value;
    Q_EMIT isSendingChanged();
}

} // namespace Corvane
