/*
 * Runs a chat about one stored transcript. A question is stored first; startReply() then launches
 * reply(), which finds a provider, gathers the streamed text in m_inProgress and stores it as a
 * message at the end. m_sending is the gate: it admits one reply at a time and stays up until
 * finish(). Beside this, the provider that would answer is priced, so that sendDraft() can hold
 * back a costly question until confirmCost() or cancelCostWarning().
 */
#include "Corvane/Screens/Insights/TranscriptChatViewModel.h"

#include "Corvane/DesignSystem/InlineMarkdown.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Pricing/CloudProviderPricing.h"
#include "Integrations/LanguageModels/Pricing/CostEstimator.h"
#include "Models/ProviderConfig.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/ErrorTaxonomy.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/TextFormat.h"
#include "Platform/Workspace/DesktopShell.h"


#include <algorithm>

namespace Corvane {

namespace {

const Logger &transcriptChatLog()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptChat"));
    return logger;
}

// The order must match the values of the rows built in the constructor.
const QList<QByteArray> messageRoleNames{"messageId", "isUser", "content", "styledText"};

// What a chat error turns into: the text for the user, and the domain, kind and retry flag for
// error analytics.
struct FailureReport
{
    QString message;
    ErrorDomain domain;
    ErrorKind kind;
    bool retryable;
};

// Maps each kind of chat error to its report. std::visit needs a handler for every alternative, so
// a new kind of error does not compile until it is given one here. Only network errors and rate
// limits are marked retryable.
FailureReport reportOf(const ChatError &error)
{
    //% "The chat provider failed."
    const QString failed = qtTrId("transcript.chat.error.providerFailed");
    return std::visit(
        Overloaded{
            [&](const ChatError::ProviderFailed &value) {
                // The provider's reason follows the general sentence, as in "The chat provider
                // failed. model not found".
                return FailureReport{failed + u' ' + value.reason, ErrorDomain::integration,
                                     ErrorKind::integrationUnexpectedResponse, false};
            },
            [&](const ChatError::ContextWindowExceeded &) {
                //% "The conversation is too long for the model."
                return FailureReport{qtTrId("transcript.chat.error.contextWindowExceeded"), ErrorDomain::integration,
                                     ErrorKind::integrationUnexpectedResponse, false};
            },
            [&](const ChatError::Auth &) {
                // Carries the general sentence alone; that the cause was authentication shows only
                // in the error kind.
                return FailureReport{failed, ErrorDomain::integration, ErrorKind::integrationAuthFailed, false};
            },
            [&](const ChatError::Network &value) {
                return FailureReport{failed + u' ' + value.reason, ErrorDomain::network, ErrorKind::networkServerError,
                                     true};
            },
            [&](const ChatError::StreamCancelled &) {
                //% "The reply was cut off."
                return FailureReport{qtTrId("transcript.chat.error.streamCancelled"), ErrorDomain::integration,
                                     ErrorKind::integrationUnexpectedResponse, false};
            },
            [&](const ChatError::RateLimited &) {
                return FailureReport{failed, ErrorDomain::integration, ErrorKind::integrationRateLimited, true};
            },
        },
        error.value());
}

} // namespace

TranscriptChatViewModel::TranscriptChatViewModel(ModelContext &context, UserDefaults &defaults,
                                                 PersistentIdentifier transcript, TranscriptInsightsServices services,
                                                 QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_record(std::move(transcript))
    , m_services(std::move(services))
    , m_messages(context.container(), {ChatMessage::entity().name}, messageRoleNames,
                 [this] {
                     // Called to build the rows from the stored conversation. Only replies are
                     // turned into styled text; a user's message leaves that column empty and is
                     // available as plain content.
                     std::vector<RowListModel::Row> rows;
                     for (const auto &message : conversation()) {
                         const QString id = uuidText(message->id());
                         const bool isUser = message->role() == ChatRole::user;
                         rows.push_back({id,
                                         {id, isUser, message->content(),
                                          isUser ? QString() : InlineMarkdown::toStyledText(message->content())}});
                     }
                     return rows;
                 })
    , m_providers({"configId", "title", "isEnabled", "isChecked"})
{
    m_messages.refetch();
    // m_configs is still empty here, so the list holds just the default entry until refresh() has
    // loaded the configurations.
    publishProviders();
}

TranscriptChatViewModel::~TranscriptChatViewModel()
{
    // The reply listens to its own cancellation source and ignores the token run() hands out, so
    // it has to be stopped here.
    if (m_reply)
        m_reply->cancel();
}

std::shared_ptr<Transcript> TranscriptChatViewModel::transcript() const
{
    return m_context.model<Transcript>(m_record);
}

// The messages in the order they were written, read from the record on each call. Null and deleted
// entries are removed first, so callers may dereference each element. The sort is stable: messages
// with the same time keep their stored order.
std::vector<std::shared_ptr<ChatMessage>> TranscriptChatViewModel::conversation() const
{
    const auto record = transcript();
    if (!record)
        return {};
    auto messages = record->chatMessages();
    std::erase_if(messages, [](const auto &message) { return !message || message->isDeleted(); });
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto &a, const auto &b) { return a->createdAt() < b->createdAt(); });
    return messages;
}

QString TranscriptChatViewModel::inProgressStyledText() const
{
    return InlineMarkdown::toStyledText(m_inProgress);
}

bool TranscriptChatViewModel::canRegenerate() const
{
    const auto messages = conversation();
    // The same conditions regenerate() checks, apart from its search for a question before the
    // reply.
    return !m_sending && !messages.empty() && messages.back()->role() == ChatRole::assistant;
}

// Builds the text that gives the model its context: the fixed instruction, a blank line, a
// heading, then one line per segment in order of start time. A segment "Hello" by the speaker
// "Host" becomes "Host: Hello"; without a speaker name it is just "Hello". The summary stands in
// only when there are no segments, and with neither the instruction goes alone.
QString TranscriptChatViewModel::systemPrompt(const Transcript &transcript)
{
    QStringList lines{instruction};
    auto segments = transcript.segments();
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    if (!segments.empty()) {
        lines << QString() << QStringLiteral("--- Transcript ---");
        for (const auto &segment : segments) {
            const auto speaker = segment->speaker();
            const QString name = speaker ? speaker->name() : QString();
            lines << (name.isEmpty() ? segment->text() : name + QStringLiteral(": ") + segment->text());
        }
    } else if (const auto summary = transcript.summary(); summary && !summary->isEmpty()) {
        lines << QString() << QStringLiteral("--- Summary (no segments available) ---") << *summary;
    }
    return lines.join(QLatin1Char('\n'));
}

QString TranscriptChatViewModel::failureText(const ChatError &error)
{
    return reportOf(error).message;
}

// Returns true once the question is stored and a reply has been started, not when the answer
// arrives. Blank text, a reply still running, a missing transcript or a failed save give false.
bool TranscriptChatViewModel::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const auto record = transcript();
    if (m_sending || !record) {
        transcriptChatLog().notice(u"sendChatMessage dropped (already sending or no transcript)");
        return false;
    }
    // Collected before the question is inserted: it is passed to the provider separately and would
    // otherwise appear twice.
    QList<ChatTurn> turns;
    for (const auto &message : conversation())
        turns.append(ChatTurn{message->role(), message->content()});
    auto question = ChatMessage::make(QUuid::createUuid(), ChatRole::user, trimmed, QDateTime::currentDateTimeUtc(),
                                      std::nullopt, record);
    m_context.insert(question);
    // No reply is asked for unless the question is stored, so an answer cannot end up without it.
    if (!save("send chat user message"))
        return false;
    startReply(trimmed, std::move(turns), nullptr);
    return true;
}

void TranscriptChatViewModel::regenerate()
{
    if (m_sending)
        return;
    const auto messages = conversation();
    if (messages.empty() || messages.back()->role() != ChatRole::assistant) {
        transcriptChatLog().notice(u"regenerateLastAssistantReply: trailing message is not an assistant turn — no-op");
        return;
    }
    // Starts one before the last message, which is the reply to replace, and goes backwards. For
    // question A, reply B, question C, reply D it finds C; the turns are then A and B, and D is
    // replaced.
    const auto question = std::find_if(std::next(messages.rbegin()), messages.rend(),
                                       [](const auto &message) { return message->role() == ChatRole::user; });
    if (question == messages.rend()) {
        transcriptChatLog().notice(u"regenerateLastAssistantReply: no preceding user turn — no-op");
        return;
    }
    // The stored question is asked again; the turns are those before it.
    QList<ChatTurn> turns;
    for (auto it = messages.begin(); it != messages.end() && *it != *question; ++it)
        turns.append(ChatTurn{(*it)->role(), (*it)->content()});
    // The old reply is only handed on here; storeReply() deletes it once there is new text to put
    // in its place.
    startReply((*question)->content(), std::move(turns), messages.back());
}

void TranscriptChatViewModel::startReply(const QString &question, QList<ChatTurn> turns,
                                         std::shared_ptr<ChatMessage> replacing)
{
    // Raised before anything is awaited: a second send is refused.
    m_sending = true;
    m_streaming = true;
    // A discard asked for by clear() concerns one reply, so a new one starts without it.
    m_discardReply = false;
    m_errorText.clear();
    m_providerMissing = false;
    Q_EMIT stateChanged();
    setInProgress(QString());
    // A source that was cancelled stays cancelled, so each reply gets a new one.
    m_reply = std::make_unique<CancellationSource>();
    // The token from run() is left unused: with the reply's own token, cancel() stops the reply
    // and leaves pricing and configuration loading alone.
    run([this, question, turns = std::move(turns), replacing = std::move(replacing),
         token = m_reply->token()](CancellationToken) mutable {
        // Moved into parameters taken by value, which the coroutine keeps for as long as it is
        // suspended.
        return reply(std::move(question), std::move(turns), std::move(replacing), std::move(token));
    });
}

QCoro::Task<void> TranscriptChatViewModel::reply(QString question, QList<ChatTurn> turns,
                                                 std::shared_ptr<ChatMessage> replacing, CancellationToken token)
{
    // The view model can be destroyed while the coroutine waits. After each await this pointer is
    // tested before any member is touched.
    QPointer<TranscriptChatViewModel> self(this);
    const auto record = transcript();
    if (!record || !m_services.chat) {
        setError(InsightsText::providerMissing(), true);
        finish();
        co_return;
    }
    auto resolving = m_services.chat->resolveProvider(record->chatProviderConfigID());
    std::shared_ptr<ChatProvider> provider = co_await std::move(resolving);
    // A cancelled reply still has to call finish() when the view model is alive, or m_sending
    // would stay set and block further questions.
    if (!self || token.isCancelled()) {
        if (self)
            finish();
        co_return;
    }
    auto asking = provider->isAvailable();
    const bool available = co_await std::move(asking);
    if (!self || token.isCancelled()) {
        if (self)
            finish();
        co_return;
    }
    if (!available) {
        transcriptChatLog().notice(u"chat: provider unavailable");
        setError(InsightsText::providerMissing(), true);
        finish();
        co_return;
    }
    // Earlier turns, context and question go in separately; the question is not among the turns.
    ChatEventStream events = provider->streamChat(std::move(turns), systemPrompt(*record), question);
    while (true) {
        auto pull = events.next(token);
        std::optional<ChatStreamEvent> event;
        // A cancellation is swallowed here and leaves the event empty, so the checks below end the
        // loop and the code after it can keep the partial text.
        try {
            event = co_await std::move(pull);
        } catch (const CancelledError &) {
        }
        if (!self)
            co_return;
        // An empty event without a cancellation means the stream has ended.
        if (token.isCancelled() || !event)
            break;
        if (const auto *delta = std::get_if<ChatEvent::Delta>(&*event)) {
            setInProgress(m_inProgress + delta->text);
        } else if (const auto *completed = std::get_if<ChatEvent::Completed>(&*event)) {
            // The text of the completed event is stored, not the sum of the pieces shown so far.
            storeReply(completed->message, replacing);
            finish();
            co_return;
        } else if (const auto *failed = std::get_if<ChatEvent::Failed>(&*event)) {
            // fail() calls finish() itself.
            fail(failed->error, replacing);
            co_return;
        }
    }
    // Reached when the reply was cancelled or the stream ended with neither a completed nor a
    // failed event. A cancelled new answer "It was" is stored as "It was", a blank line and
    // "[Cancelled]"; if nothing had arrived, nothing is stored.
    if (token.isCancelled()) {
        transcriptChatLog().notice(u"chat stream cancelled by user");
        // A regenerated reply keeps the old one unless the new one came whole.
        if (!m_inProgress.isEmpty() && !replacing && !m_discardReply)
            storeReply(m_inProgress + QStringLiteral("\n\n[Cancelled]"), nullptr);
    } else if (!m_inProgress.isEmpty()) {
        // Without a final event, the text that did arrive is taken as the reply.
        storeReply(m_inProgress, replacing);
    }
    finish();
}

// Stores a finished or partial reply and removes the one it replaces, if any. Deletion and
// insertion share one save, so a failure undoes both and the old reply is not lost.
void TranscriptChatViewModel::storeReply(const QString &content, const std::shared_ptr<ChatMessage> &replacing)
{
    const auto record = transcript();
    if (!record)
        return;
    if (replacing)
        m_context.deleteModel(replacing);
    m_context.insert(ChatMessage::make(QUuid::createUuid(), ChatRole::assistant, content,
                                       QDateTime::currentDateTimeUtc(), record->chatProviderConfigID(), record));
    save("send chat assistant reply (streamed)");
}

void TranscriptChatViewModel::fail(const ChatError &error, const std::shared_ptr<ChatMessage> &replacing)
{
    // A new answer keeps what had arrived, without a marker. When regenerating, the partial text
    // is dropped and the old reply stays.
    if (!m_inProgress.isEmpty() && !replacing)
        storeReply(m_inProgress, nullptr);
    const FailureReport report = reportOf(error);
    setError(report.message);
    transcriptChatLog().error(u"chat stream failed: %1", pub(error.message()));
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(ErrorReport{report.domain, report.kind, 0, report.retryable, true, {}});
    finish();
}

// Closes a reply however it ended. The error text is left alone, so a message set just before
// stays visible until the next startReply() clears it.
void TranscriptChatViewModel::finish()
{
    setInProgress(QString());
    m_sending = false;
    m_streaming = false;
    Q_EMIT stateChanged();
}

// Only signals the reply to stop. reply() notices when it resumes, keeps or drops the partial text
// and calls finish(); until then m_sending stays set and a new question is refused.
void TranscriptChatViewModel::cancel()
{
    if (!m_reply || !m_sending)
        return;
    transcriptChatLog().notice(u"cancelChatStream: cancelling in-flight chat stream");
    m_reply->cancel();
}

void TranscriptChatViewModel::clear()
{
    // A reply still streaming is ended first and stores nothing: it would
    // come back alone, its question deleted.
    if (m_sending) {
        // Set before cancelling, so reply() finds it no matter how soon it resumes.
        m_discardReply = true;
        cancel();
    }
    const auto messages = conversation();
    if (messages.empty())
        return;
    transcriptChatLog().notice(u"clearAllChatMessages: deleting %1 rows", pub(qint64(messages.size())));
    for (const auto &message : messages)
        m_context.deleteModel(message);
    save("clear chat messages");
    Q_EMIT stateChanged();
}

void TranscriptChatViewModel::copyMessage(const QString &messageId)
{
    // Copies the content as stored, markdown included, not the styled text; an unknown id copies
    // nothing.
    for (const auto &message : conversation()) {
        if (uuidText(message->id()) == messageId) {
            DesktopShell::setClipboardText(message->content());
            transcriptChatLog().debug(u"Copied message %1", pub(messageId));
            return;
        }
    }
}

// Saves all pending changes of the context. On failure it logs, shows the error and returns false,
// so callers need no handling of their own. The note appears only in the log.
bool TranscriptChatViewModel::save(const char *note)
{
    try {
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        transcriptChatLog().error(u"Save failed for %1: %2", pub(QString::fromLatin1(note)),
                                  pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. Nothing was changed."
        showError(QT_TRID_NOOP("transcript.insights.error.saveFailed"));
        return false;
    }
    transcriptChatLog().info(u"Saved: %1", pub(QString::fromLatin1(note)));
    return true;
}

void TranscriptChatViewModel::setInProgress(const QString &text)
{
    // startReply() and finish() both clear the text, often when it is already empty; this spares
    // listeners a needless signal.
    if (text == m_inProgress)
        return;
    m_inProgress = text;
    Q_EMIT inProgressContentChanged();
}

void TranscriptChatViewModel::setError(const QString &text, bool providerMissing)
{
    m_errorText = text;
    m_providerMissing = providerMissing;
    Q_EMIT stateChanged();
}

QString TranscriptChatViewModel::providerTitle() const
{
    const auto record = transcript();
    const auto chosen = record ? record->chatProviderConfigID() : std::nullopt;
    // A chosen configuration that is not in m_configs, for instance before refresh() has loaded
    // them, falls through to the default title.
    if (chosen) {
        for (const auto &config : m_configs) {
            if (config->id() == *chosen)
                return config->displayName();
        }
    }
    //% "Default chat provider"
    return qtTrId("transcript.chat.provider.default");
}

void TranscriptChatViewModel::chooseProvider(const QString &configId)
{
    const auto record = transcript();
    if (!record)
        return;
    const auto choice = enabledProviderChoice(m_configs, configId);
    if (!choice)
        return;
    // Null stands for the default provider, as publishProviders() reads it.
    const std::optional<QUuid> chosen = *choice;
    if (record->chatProviderConfigID() == chosen)
        return;
    record->setChatProviderConfigID(chosen);
    save("choose chat provider");
    // Runs whether or not the save succeeded: the title, the check marks and the price are all
    // read from the record again, so they follow what it holds.
    publishProviders();
    Q_EMIT providerChanged();
    priceNextMessage();
}

void TranscriptChatViewModel::refresh()
{
    // Need not wait for the configurations loaded below, since pricing asks the chat service
    // itself which one would answer.
    priceNextMessage();
    if (!m_services.configs)
        return;
    run([configs = m_services.configs] { return configs->fetchAll(); },
        [this](std::vector<std::shared_ptr<ProviderConfig>> configs) {
            m_configs = std::move(configs);
            publishProviders();
            Q_EMIT providerChanged();
        });
}

// Starts a new price lookup and outdates those still running. If provider A is looked up as
// generation 1 and B as generation 2, a late answer for A finds 1 against 2 and is dropped, so B's
// price stands.
void TranscriptChatViewModel::priceNextMessage()
{
    if (!m_services.chat)
        return;
    const int generation = ++m_pricingGeneration;
    run([this, generation](CancellationToken token) { return readPricing(token, generation); });
}

QCoro::Task<void> TranscriptChatViewModel::readPricing(CancellationToken token, int generation)
{
    const auto record = transcript();
    if (!record)
        co_return;
    // The router's own choice: the transcript's provider when it can answer,
    // else the default chat configuration, else the local model (free).
    auto asking = m_services.chat->answeringConfig(record->chatProviderConfigID());
    const std::shared_ptr<ProviderConfig> config = co_await std::move(asking);
    token.throwIfCancelled();
    if (generation != m_pricingGeneration)
        co_return; // a later choice is being priced
    // Without a configuration there is no price, and so neither an estimate nor a warning.
    std::optional<PricingTable> pricing = config ? CloudProviderPricing::chargedPricing(*config) : std::nullopt;
    if (pricing == m_pricing)
        co_return;
    m_pricing = std::move(pricing);
    Q_EMIT costChanged();
}

void TranscriptChatViewModel::setDraft(const QString &text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    Q_EMIT draftChanged();
    // Without a price there is no estimate, so a new draft cannot change the cost line.
    if (m_pricing)
        Q_EMIT costChanged();
}

// What sending the current draft would cost; null for a blank draft, an unknown price or a missing
// transcript.
std::optional<CostEstimate> TranscriptChatViewModel::sendEstimate() const
{
    const QString trimmed = m_draft.trimmed();
    const auto record = transcript();
    if (trimmed.isEmpty() || !m_pricing || !record)
        return std::nullopt;
    // The transcript goes with every question: its text counts, the earlier
    // turns and the fixed instruction do not.
    qint64 characters = UnicodeText::graphemeCount(trimmed);
    // A draft of 20 characters with segments of 500 and 480 is estimated as 1000.
    for (const auto &segment : record->segments())
        characters += UnicodeText::graphemeCount(segment->text());
    return CostEstimator::estimateChat(characters, *m_pricing);
}

QString TranscriptChatViewModel::costLine() const
{
    const auto estimate = sendEstimate();
    if (!estimate)
        return {};
    // The leading sign (≈) marks the amount as approximate.
    return QStringLiteral("\u2248 ") + InsightsText::costAmount(estimate->total, estimate->currency, 0, 4);
}

// Sends the draft, or holds it back when its estimate is above the warning threshold; an estimate
// equal to the threshold goes out. False means nothing was sent, and the draft is then still in
// place.
bool TranscriptChatViewModel::sendDraft()
{
    const QString trimmed = m_draft.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (const auto estimate = sendEstimate(); estimate && estimate->total > costSoftWarningThreshold(m_defaults)) {
        // Keeps a copy of the text for confirmCost(); the draft itself stays editable.
        m_pendingSend = trimmed;
        Q_EMIT costChanged();
        return false;
    }
    if (!send(trimmed))
        return false;
    // Cleared only after send() has accepted the text, so a refused question is not lost.
    setDraft(QString());
    return true;
}

bool TranscriptChatViewModel::confirmCost()
{
    if (!m_pendingSend)
        return false;
    // The text held when the warning was raised, even if the draft changed.
    const QString text = *std::exchange(m_pendingSend, std::nullopt);
    Q_EMIT costChanged();
    // Calls send() directly, as sendDraft() would estimate again and raise the same warning. If it
    // is refused, the warning is gone but the draft remains.
    if (!send(text))
        return false;
    setDraft(QString());
    return true;
}

void TranscriptChatViewModel::cancelCostWarning()
{
    if (!m_pendingSend)
        return;
    // Drops only the held text; the draft stays for editing.
    m_pendingSend.reset();
    Q_EMIT costChanged();
}

void TranscriptChatViewModel::openSettings()
{
    if (m_services.openProviderSettings)
        m_services.openProviderSettings();
}

// Rebuilds the provider menu: the default entry first, checked when the transcript has no choice
// of its own, then each loaded configuration. Disabled ones are listed too, with isEnabled false.
void TranscriptChatViewModel::publishProviders()
{
    const auto record = transcript();
    const auto chosen = record ? record->chatProviderConfigID() : std::nullopt;
    std::vector<RowListModel::Row> rows;
    rows.push_back({QStringLiteral("default"), {QString(), qtTrId("transcript.chat.provider.default"), true, !chosen}});
    for (const auto &config : m_configs) {
        const QString id = uuidText(config->id());
        rows.push_back({id, {id, config->displayName(), config->isEnabled(), chosen == config->id()}});
    }
    m_providers.setRows(std::move(rows));
}

} // namespace Corvane

#include "moc_TranscriptChatViewModel.cpp"
