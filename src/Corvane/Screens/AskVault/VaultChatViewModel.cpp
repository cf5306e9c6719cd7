/*
 * Sends one question at a time to the chat service and stores both sides of the conversation.
 * ask() stores the question, then receive() pulls the answer's events one by one into the
 * in-progress text and citations until the answer completes, fails, is cancelled or breaks off.
 * Each of these endings stores what there is to keep and goes through finishStreaming(), which
 * frees the view model for the next question. The message rows are read from the store, so
 * in-progress text is not among them until persistAnswer() has inserted it.
 */
#include "Corvane/Screens/AskVault/VaultChatViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/DesignSystem/InlineMarkdown.h"
#include "Corvane/DesignSystem/StudioFormat.h"
#include "Integrations/Search/CitationToken.h"
#include "Integrations/Search/VaultChatService.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/Workspace/DesktopShell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

namespace Corvane {

namespace {
const Logger &vaultChatViewModelLog()
{
    static const Logger logger = Logger::make(QStringLiteral("VaultChatViewModel"));
    return logger;
}

// A text piece carries just `isMarker` and `styledText`; the citation keys exist only on markers,
// so a reader has to test `isMarker` first.
QVariantMap tokenMap(const CitationToken &token)
{
    if (const auto *text = std::get_if<QString>(&token.value))
        return {{QStringLiteral("isMarker"), false},
                {QStringLiteral("styledText"), InlineMarkdown::toStyledText(*text)}};
    // Relies on the value being either text or a citation; with a third alternative std::get would
    // throw here.
    const auto &citation = std::get<Citation>(token.value);
    return {
        {QStringLiteral("isMarker"), true},
        {QStringLiteral("styledText"), QString()},
        {QStringLiteral("number"), citation.number},
        {QStringLiteral("title"),
         citation.transcriptTitle.isEmpty() ? qtTrId("search.results.untitledTranscript") : citation.transcriptTitle},
        {QStringLiteral("percent"), StudioFormat::percent(citation.score)},
        {QStringLiteral("snippet"), citation.snippet},
        {QStringLiteral("transcriptId"), uuidText(citation.transcriptID)},
        {QStringLiteral("segmentId"), uuidText(citation.segmentID)}};
}

// An answer with citations is split at its markers; a question never is.
QVariantList tokensOf(const VaultChatMessage &message)
{
    QVariantList list;
    const auto &citations = message.citations();
    // An empty list means the message is not split; its whole text is still in the "content" cell.
    if (message.role() != ChatRole::assistant || !citations || citations->empty())
        return list;
    for (const CitationToken &token : CitationToken::tokenize(message.content(), *citations))
        list.append(tokenMap(token));
    return list;
}

const RoleTable<std::shared_ptr<VaultChatMessage>> &messageRoles()
{
    using Message = std::shared_ptr<VaultChatMessage>;
    static const RoleTable<Message> table{
        {"messageId", [](const Message &m) { return uuidText(m->id()); }},
        {"isUser", [](const Message &m) { return m->role() == ChatRole::user; }},
        {"content", [](const Message &m) { return m->content(); }},
        {"styledText",
         [](const Message &m) {
             // A question is not read as Markdown: this cell stays empty and its text is found
             // under "content" as typed.
             return m->role() == ChatRole::user ? QString() : InlineMarkdown::toStyledText(m->content());
         }},
        {"tokens", [](const Message &m) { return tokensOf(*m); }},
    };
    return table;
}

} // namespace

// Rows are keyed by the text of the message id, the same text as the "messageId" cell, which is
// what lets copyMessage() find a row from it.
VaultChatViewModel::VaultChatViewModel(VaultChatService &service, ModelContext &context, ScreenNavigator *navigator,
                                       AppCoordinator *coordinator, QObject *parent)
    : ViewModel(parent)
    , m_service(service)
    , m_context(context)
    , m_navigator(navigator)
    , m_coordinator(coordinator)
    , m_messages(context.container(), {VaultChatMessage::entity().name}, messageRoles().names(), [this] {
        return messageRoles().rows(storedMessages(), [](const auto &m) { return uuidText(m->id()); });
    })
{
    m_messages.refetch();
}

// Partial text is not stored once the object is gone: receive() then finds `self` null and returns
// before it touches a member.
VaultChatViewModel::~VaultChatViewModel()
{
    if (m_answer)
        m_answer->cancel();
}

// Hands out raw values: the score is not turned into a percentage and an empty title stays empty,
// unlike in tokenMap(). The keys differ as well, "segmentID" and "transcriptID" here against
// "segmentId" and "transcriptId" there.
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

// Oldest first, the order in which the rows are shown and the history is sent. A failed read gives
// an empty list, so a question asked then goes out without history.
std::vector<std::shared_ptr<VaultChatMessage>> VaultChatViewModel::storedMessages()
{
    FetchDescriptor<VaultChatMessage> all;
    all.sortBy = {SortDescriptor<VaultChatMessage>::forward(VaultChatMessage::Keys::createdAt)};
    try {
        return m_context.fetch(all);
    } catch (const StoreError &error) {
        vaultChatViewModelLog().error(u"Reading the vault chat failed: %1", pub(error.message()));
        return {};
    }
}

void VaultChatViewModel::ask(const QString &question)
{
    // The history is read before sendQuestion() inserts the new question. Read later, it would
    // contain the question, and the service would get it twice: as the prompt and as the last
    // turn.
    sendQuestion(question, storedMessages());
}

void VaultChatViewModel::sendQuestion(const QString &question,
                                      const std::vector<std::shared_ptr<VaultChatMessage>> &history)
{
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty())
        return;
    // One answer at a time: `m_answer` and the in-progress text and citations exist once and would
    // be mixed by a second stream. The question is dropped, not queued.
    if (m_isSending) {
        vaultChatViewModelLog().notice(u"sendQuestion dropped (already sending)");
        return;
    }
    // Set before the work begins and lifted in finishStreaming(); a path that ended without that
    // call would block further questions.
    setSending(true);
    setErrorMessage(QString());

    m_context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::user, trimmed,
                                            QDateTime::currentDateTimeUtc(), std::nullopt));
    // A failed save is only logged; the question is still sent.
    try {
        m_context.save();
    } catch (const StoreError &error) {
        vaultChatViewModelLog().error(u"modelContext.save failed persisting user message: %1", pub(error.message()));
    }

    QList<ChatTurn> turns;
    // A turn carries role and text; the citations of earlier answers are not sent along.
    for (const auto &message : history) {
        if (message)
            turns.append(ChatTurn{message->role(), message->content()});
    }
    // Deltas are appended to this text, so a new answer has to start from an empty one.
    setInProgressContent(QString());
    setInProgressCitations({});
    setStreaming(true);

    // The source must exist before receive() takes its token, and cancel() finds it here while the
    // answer runs.
    m_answer = std::make_unique<CancellationSource>();
    // The returned task is dropped on purpose of no later step: a QCoro task starts at once and
    // runs on without its handle. If the events are ready, finishStreaming() may already have
    // reset `m_answer` when this returns, so nothing after it may rely on that.
    receive(m_service.stream(trimmed, turns), m_answer->token());
}

// Both parameters are taken by value so that they live in the coroutine's frame across each wait,
// after the caller has returned.
QCoro::Task<void> VaultChatViewModel::receive(VaultChatEventStream events, CancellationToken token)
{
    // Becomes null when the view model is destroyed during a wait, so it has to be tested after
    // each resumption before a member is used.
    QPointer<VaultChatViewModel> self(this);
    while (true) {
        auto pull = events.next(token);
        const std::optional<VaultChatStreamEvent> event = co_await std::move(pull);
        if (!self)
            co_return; // the view model is gone; its token dropped the stream
        // An event that arrives together with a cancellation is discarded. Leaving the loop, not
        // the function, leads to the code that keeps the partial answer.
        if (token.isCancelled() || !event)
            break;
        // The handlers below are lambdas and cannot end the coroutine themselves; this flag
        // carries their decision out of the visit.
        bool ended = false;
        std::visit(
            Overloaded{
                [](const VaultChatEvent::Started &) {},
                [&](const VaultChatEvent::Citations &citations) { setInProgressCitations(citations.refs); },
                [&](const VaultChatEvent::Delta &delta) { setInProgressContent(m_inProgressContent + delta.text); },
                [&](const VaultChatEvent::Completed &completed) {
                    // The completed message is stored, not the collected deltas: after "Par" and
                    // "is" the text shown is "Paris", but what is saved is whatever this event
                    // carries.
                    persistAnswer(completed.message, completed.citations);
                    finishStreaming();
                    ended = true;
                },
                [&](const VaultChatEvent::Failed &failed) {
                    // The first text goes to the log, the second, translated, to the user.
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

// Only signals the token. receive() notices it, stores the partial text and resets the state; no
// error message is set on that path.
void VaultChatViewModel::cancel()
{
    if (!m_answer)
        return;
    vaultChatViewModelLog().debug(u"Cancelling the answer in progress");
    m_answer->cancel();
}

// An empty citation list is stored as no citations, and tokensOf() treats both alike. A failed
// save is logged and does not keep the answer from finishing.
void VaultChatViewModel::persistAnswer(const QString &content, const std::vector<Citation> &citations)
{
    m_context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::assistant, content,
                                            QDateTime::currentDateTimeUtc(),
                                            citations.empty() ? std::nullopt : std::optional(citations)));
    try {
        m_context.save();
        vaultChatViewModelLog().debug(u"Stored an answer of %1 characters with %2 citations",
                                      pub(qint64(content.size())), pub(qint64(citations.size())));
    } catch (const StoreError &error) {
        vaultChatViewModelLog().error(u"modelContext.save failed persisting assistant reply: %1", pub(error.message()));
    }
}

// Text received before the failure is stored as an answer, so it has to be saved before
// finishStreaming() empties it. With no text yet, only the error message appears.
void VaultChatViewModel::handleFailure(const QString &description, const QString &message)
{
    if (!m_inProgressContent.isEmpty())
        persistAnswer(m_inProgressContent, m_inProgressCitations);
    setErrorMessage(message);
    vaultChatViewModelLog().error(u"vault chat failed: %1", pub(description));
    finishStreaming();
}

// Returns a translation id, not the text; the caller looks it up. An error that is neither of the
// two tested kinds gets the general provider message.
QString VaultChatViewModel::errorKey(const ChatError &error)
{
    if (error.is<ChatError::ContextWindowExceeded>())
        //% "The conversation is too long for the model. Clear the history and ask again."
        return QString::fromLatin1(QT_TRID_NOOP("vaultChat.error.contextWindowExceeded"));
    if (error.is<ChatError::StreamCancelled>())
        //% "The answer was cancelled."
        return QString::fromLatin1(QT_TRID_NOOP("vaultChat.error.cancelled"));
    //% "The language model could not answer. Check its settings and try again."
    return QString::fromLatin1(QT_TRID_NOOP("vaultChat.error.providerFailed"));
}

// openCitation() relies on this test before it uses `m_navigator`, which may be null.
bool VaultChatViewModel::canOpenCitations() const
{
    return m_navigator && m_navigator->canOpen(QStringLiteral("transcript"));
}

void VaultChatViewModel::openCitation(const QString &transcriptId, const QString &segmentId)
{
    vaultChatViewModelLog().notice(u"citation Open: transcript=%1 segment=%2", pub(transcriptId), pub(segmentId));
    if (!canOpenCitations())
        return;
    // Text that is not a UUID gives a null id, which skips the fetch. That case, a failed read and
    // a deleted transcript all end in the same message below.
    const QUuid transcript(transcriptId);
    std::vector<std::shared_ptr<Transcript>> found;
    try {
        if (!transcript.isNull())
            found = m_context.fetch<Transcript>({Transcript::Keys::id == transcript, {}, {}, {}});
    } catch (const StoreError &error) {
        vaultChatViewModelLog().error(u"Reading the cited transcript failed: %1", pub(error.message()));
    }
    if (found.empty()) {
        //% "The cited transcript is no longer in your library."
        showError(QT_TRID_NOOP("vaultChat.citation.error.transcriptGone"));
        return;
    }
    // Set only once the transcript is found, and before it is opened, so that the segment is
    // already in place when the navigator acts.
    if (m_coordinator)
        m_coordinator->setPendingSegmentID(QUuid(segmentId));
    m_navigator->open({QStringLiteral("transcript"), found.front()->persistentModelID()});
}

void VaultChatViewModel::copyText(const QString &text)
{
    DesktopShell::setClipboardText(text);
}

// Copies the stored text, with its Markdown and citation markers as written, not the styled form.
// An unknown id copies nothing.
void VaultChatViewModel::copyMessage(const QString &messageId)
{
    const int row = m_messages.indexOf(messageId);
    if (row < 0)
        return;
    copyText(m_messages.value(row, "content").toString());
}

// Empties the in-progress text and citations, so whatever is to be kept must be stored first. The
// error message is left alone: it stays until the next question clears it.
void VaultChatViewModel::finishStreaming()
{
    setInProgressContent(QString());
    setInProgressCitations({});
    setStreaming(false);
    setSending(false);
    m_answer.reset();
}

// Deletes the messages one by one in the context and commits them with a single save. A failed
// read or an empty history ends it before anything is changed.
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
    vaultChatViewModelLog().notice(u"clearHistory: deleting %1 vault chat messages", qint64(messages.size()));
    for (const auto &message : messages)
        m_context.deleteModel(message);
    try {
        m_context.saveOrRollBack();
    } catch (const StoreError &error) {
        // The conversation stays as stored, and no later save empties it.
        vaultChatViewModelLog().error(u"modelContext.save failed during clearHistory: %1", pub(error.message()));
    }
}

// Signals only a real change, so clearing text that is already empty or appending an empty delta
// tells the page nothing.
void VaultChatViewModel::setInProgressContent(const QString &value)
{
    if (m_inProgressContent == value)
        return;
    m_inProgressContent = value;
    Q_EMIT inProgressContentChanged();
}

// Replaces the whole list: a second citations event does not add to the first.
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

#include "moc_VaultChatViewModel.cpp"
