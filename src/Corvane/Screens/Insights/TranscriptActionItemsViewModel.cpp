/*
 * Shows a transcript's action items and decisions as rows and has a provider extract either list
 * again. regenerate() raises the list's running flag and starts extract(), which resolves a
 * provider, asks it, writes the result to the record, saves, and reports through finish(). The
 * rows are never edited directly: publish() rebuilds both lists from the stored record after each
 * change. The record is looked up by its identifier whenever it is needed, so the code copes with
 * it having gone.
 */
#include "Corvane/Screens/Insights/TranscriptActionItemsViewModel.h"

#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QLocale>

namespace Corvane {

namespace {

const Logger &transcriptActionItemsLog()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptActionItems"));
    return logger;
}

// "assignee · due", each with its fallback text; empty when the item has
// neither.
QString detailsOf(const ActionItem &item)
{
    // A name made only of blanks counts as no assignee.
    const QString assignee = item.assigneeName.value_or(QString()).trimmed();
    const bool hasDue = item.dueDate && item.dueDate->isValid();
    if (assignee.isEmpty() && !hasDue)
        return {};
    //% "Unassigned"
    const QString who = assignee.isEmpty() ? qtTrId("transcript.actionItems.item.assignee.unassigned") : assignee;
    // Converted to local time before the date is taken, so the day is the user's: 23:30 UTC on the
    // 4th reads as the 5th at UTC+2.
    const QString when = hasDue ? QLocale().toString(item.dueDate->toLocalTime().date(), QLocale::ShortFormat)
                                //% "No due date"
                                : qtTrId("transcript.actionItems.item.due.unscheduled");
    // With no assignee and a valid due date the text is "Unassigned · " and the date; with an
    // assignee and no date it ends in "No due date".
    return who + QStringLiteral(" · ") + when;
}

} // namespace

TranscriptActionItemsViewModel::TranscriptActionItemsViewModel(ModelContext &context, PersistentIdentifier transcript,
                                                               TranscriptInsightsServices services, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_record(std::move(transcript))
    , m_services(std::move(services))
    , m_actionItems({"itemId", "itemText", "done", "details"})
    , m_decisions({"decisionId", "decisionText", "madeBy"})
{
    // Fills both lists at once, so they show the stored entries before anything is regenerated.
    publish();
}

TranscriptActionItemsViewModel::~TranscriptActionItemsViewModel() = default;

std::shared_ptr<Transcript> TranscriptActionItemsViewModel::transcript() const
{
    return m_context.model<Transcript>(m_record);
}

void TranscriptActionItemsViewModel::publish()
{
    const auto record = transcript();
    std::vector<RowListModel::Row> items;
    std::vector<RowListModel::Row> decisions;
    // Without a record both vectors stay empty, and setRows() below then clears the lists.
    if (record) {
        for (const ActionItem &item : record->actionItems().value_or(std::vector<ActionItem>())) {
            // Skipped for display only; the entry stays in the record.
            if (Transcript::isDemoText(item.text))
                continue;
            // The same text serves as the row's key and as its "itemId", the form
            // toggleActionItem() parses back.
            const QString id = uuidText(item.id);
            items.push_back({id, {id, item.text, item.done, detailsOf(item)}});
        }
        for (const Decision &decision : record->decisions().value_or(std::vector<Decision>())) {
            if (Transcript::isDemoText(decision.text))
                continue;
            const QString id = uuidText(decision.id);
            decisions.push_back({id, {id, decision.text, decision.madeBy.value_or(QString())}});
        }
    }
    m_actionItems.setRows(std::move(items));
    m_decisions.setRows(std::move(decisions));
}

void TranscriptActionItemsViewModel::regenerate(List list)
{
    // actionItems is 0 and decisions is 1, the positions the header's getters read in m_running
    // and m_errors.
    const int index = int(list);
    if (m_running[index])
        return;
    // Raised before anything is awaited: a second press is ignored.
    m_running[index] = true;
    m_errors[index].clear();
    Q_EMIT stateChanged();
    run([this, list](CancellationToken token) { return extract(list, token); });
}

QCoro::Task<void> TranscriptActionItemsViewModel::extract(List list, CancellationToken token)
{
    const bool items = list == List::actionItems;
    const QString name = items ? QStringLiteral("regenerateActionItems") : QStringLiteral("regenerateDecisions");
    const auto record = transcript();
    if (!record || !m_services.summaryProvider) {
        transcriptActionItemsLog().error(u"%1: no summary provider", pub(name));
        finish(list, QString());
        co_return;
    }
    auto resolving = m_services.summaryProvider(record->summaryProviderConfigID());
    std::shared_ptr<SummaryProvider> provider = co_await std::move(resolving);
    // Checked after the awaits, before the view model is used again: a cancelled run leaves by
    // exception, without finish() and without a message.
    token.throwIfCancelled();
    auto asking = provider->isAvailable();
    const bool available = co_await std::move(asking);
    token.throwIfCancelled();
    if (!available) {
        transcriptActionItemsLog().notice(u"%1: provider unavailable", pub(name));
        finish(list, InsightsText::providerMissing(), true);
        co_return;
    }
    // Looked up again because the record may have gone while the provider was being resolved and
    // asked.
    const auto current = transcript();
    if (!current) {
        finish(list, QString());
        co_return;
    }
    transcriptActionItemsLog().info(u"%1 for transcript %2", pub(name), pub(uuidText(current->id())));
    try {
        if (items) {
            auto asked = provider->extractActionItems(summaryInput(*current), token);
            const QList<ActionItem> result = co_await std::move(asked);
            token.throwIfCancelled();
            // Replaces the whole list in the record; it is stored only by saveOrRollBack() below.
            current->setActionItems(std::vector<ActionItem>(result.begin(), result.end()));
        } else {
            auto asked = provider->extractDecisions(summaryInput(*current), token);
            const QList<Decision> result = co_await std::move(asked);
            token.throwIfCancelled();
            current->setDecisions(std::vector<Decision>(result.begin(), result.end()));
        }
    } catch (const CancelledError &) {
        // Caught ahead of the general handler so that a cancellation is not shown as a failure.
        throw;
    } catch (const SummaryError &error) {
        // A provider may answer a cancelled request with an error of its own; the token decides,
        // and the run then ends as cancelled.
        token.throwIfCancelled();
        transcriptActionItemsLog().error(u"%1 failed (typed): %2", pub(name), pub(error.message()));
        finish(list, InsightsText::summaryFailure(error));
        co_return;
    } catch (const std::exception &error) {
        token.throwIfCancelled();
        transcriptActionItemsLog().error(u"%1 failed (untyped): %2", pub(name), pub(QString::fromUtf8(error.what())));
        finish(list, QString::fromUtf8(error.what()));
        co_return;
    }
    try {
        // One save serves both branches. It stands outside the try above, so a storage error gets
        // its own message instead of the provider's.
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        transcriptActionItemsLog().error(u"Save failed for %1: %2", pub(name), pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. Nothing was changed."
        finish(list, qtTrId("transcript.insights.error.saveFailed"));
        co_return;
    }
    finish(list, QString());
}

// Ends a run that was not cancelled; each co_return in extract() comes after a call to it. An
// empty error clears the list's message. The rows are published before stateChanged(), so a
// listener that sees the flag drop finds the new list.
void TranscriptActionItemsViewModel::finish(List list, const QString &error, bool providerMissing)
{
    const int index = int(list);
    m_running[index] = false;
    m_errors[index] = error;
    m_providerMissing = providerMissing;
    publish();
    Q_EMIT stateChanged();
}

void TranscriptActionItemsViewModel::toggleActionItem(const QString &itemId)
{
    const auto record = transcript();
    const auto id = parseUuid(itemId);
    if (!record || !id)
        return;
    // A copy is changed and then set back as a whole; editing it alone would not reach the record.
    std::vector<ActionItem> items = record->actionItems().value_or(std::vector<ActionItem>());
    const auto it = std::find_if(items.begin(), items.end(), [&](const ActionItem &item) { return item.id == *id; });
    // Can happen when the list was replaced after the row was drawn, as regenerating does.
    if (it == items.end()) {
        transcriptActionItemsLog().notice(u"toggleActionItem: id %1 not found in current array", pub(uuidText(*id)));
        return;
    }
    it->done = !it->done;
    record->setActionItems(items);
    try {
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        transcriptActionItemsLog().error(u"Save failed for toggle action item %1: %2", pub(uuidText(*id)),
                                         pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. Nothing was changed."
        showError(QT_TRID_NOOP("transcript.insights.error.saveFailed"));
    }
    // Also runs after a failed save, so the row shows what the record holds and not what was
    // pressed.
    publish();
}

void TranscriptActionItemsViewModel::openSettings()
{
    // Does nothing when no such action was supplied; canOpenSettings() tells the page beforehand.
    if (m_services.openProviderSettings)
        m_services.openProviderSettings();
}

} // namespace Corvane

#include "moc_TranscriptActionItemsViewModel.cpp"
