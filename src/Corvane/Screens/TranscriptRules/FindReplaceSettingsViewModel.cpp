/*
 * Connects the pane's list, editor, deletion prompt and library run to the store. Edits use rule()
 * to find the record and save() to store it; both turn exceptions into an error for the user and a
 * null or false result. The list reads itself through fetch(), which also decides whether a
 * library run is possible. A run works through m_batch and reads the rules afresh; its end, like
 * an undo, leads to refreshCanUndo(). Starting a run, closing its sheet and undoing are refused
 * while m_batch is running.
 */
#include "Corvane/Screens/TranscriptRules/FindReplaceSettingsViewModel.h"

#include "Corvane/Screens/TranscriptRules/StoredRuleEditing.h"

#include "Integrations/TextRules/FindReplaceLibraryRewrite.h"
#include "Models/FindReplaceRule.h"
#include "Models/SegmentRewrite.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

// One table gives the list both its role names and its row values, so a role added here reaches
// both.
const RoleTable<std::shared_ptr<FindReplaceRule>> &findReplaceRuleRoles()
{
    using R = std::shared_ptr<FindReplaceRule>;
    static const RoleTable<R> table{
        {"ruleId", [](const R &r) { return uuidText(r->id()); }},
        {"pattern", [](const R &r) { return r->pattern(); }},
        {"replacement", [](const R &r) { return r->replacement(); }},
        {"caseSensitive", [](const R &r) { return r->caseSensitive(); }},
        {"wholeWord", [](const R &r) { return r->wholeWord(); }},
        {"regex", [](const R &r) { return r->regex(); }},
        {"active", [](const R &r) { return r->active(); }},
        {"newTranscriptsOnly", [](const R &r) { return r->scope() == FindReplaceScope::newTranscriptsOnly; }},
    };
    return table;
}

FetchDescriptor<FindReplaceRule> newestRulesFirst()
{
    FetchDescriptor<FindReplaceRule> descriptor;
    descriptor.sortBy = {SortDescriptor<FindReplaceRule>::reverse(FindReplaceRule::Keys::createdAt)};
    return descriptor;
}

} // namespace

FindReplaceSettingsViewModel::FindReplaceSettingsViewModel(ModelContext &context, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_log(Logger::make(QStringLiteral("FindReplaceSettings")))
    , m_batch(context)
    , m_rules(context.container(), {FindReplaceRule::entity().name}, findReplaceRuleRoles().names(),
              [this] { return fetch(); })
{
    connect(&m_batch, &BatchApplyRun::done, this, [this] { refreshCanUndo(); });
    // Filled from the body, where m_canApply, declared after m_rules, is already initialised;
    // fetch() compares and sets it.
    m_rules.refetch();
    refreshCanUndo();
}

FindReplaceSettingsViewModel::~FindReplaceSettingsViewModel() = default;

std::vector<std::shared_ptr<FindReplaceRule>> FindReplaceSettingsViewModel::storedRules()
{
    return m_context.fetch(newestRulesFirst());
}

std::vector<RowListModel::Row> FindReplaceSettingsViewModel::fetch()
{
    const auto rules = storedRules();
    // Every list read also refreshes canApplyToLibrary; the signal goes out only when the answer
    // flips, for instance when the last suitable rule is switched off.
    const bool canApply = FindReplaceLibraryRewrite::hasBatchRules(rules);
    if (canApply != m_canApply) {
        m_canApply = canApply;
        Q_EMIT rulesChanged();
    }
    return findReplaceRuleRoles().rows(rules, [](const auto &rule) { return uuidText(rule->id()); });
}

// Null has three causes: text that is not a valid id, no stored match, or a failed read. Only the
// failed read shows an error, so callers can just stop on null.
std::shared_ptr<FindReplaceRule> FindReplaceSettingsViewModel::rule(const QString &ruleId)
{
    const QUuid id(ruleId);
    if (id.isNull())
        return nullptr;
    try {
        const auto found = m_context.fetch<FindReplaceRule>({FindReplaceRule::Keys::id == id, {}, {}, {}});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        m_log.error(u"fetch failed for rule %1 — %2", pub(ruleId), pub(errorDescription(error)));
        //% "The rules could not be read."
        showError(QT_TRID_NOOP("settings.findReplace.error.fetchFailed"));
        return nullptr;
    }
}

// Returns false instead of throwing, so storeDraft() and toggleStoredActive() can act on a
// failure. A success also clears an error left by an earlier action.
bool FindReplaceSettingsViewModel::save(const char *what)
{
    try {
        m_context.save();
        clearError();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"modelContext.save failed after %1 — %2", pub(QLatin1String(what)), pub(errorDescription(error)));
        //% "The change could not be saved, so the rules stay as they were."
        showError(QT_TRID_NOOP("settings.findReplace.error.saveFailed"));
        return false;
    }
}

QString FindReplaceSettingsViewModel::pendingDeletionPattern() const
{
    return m_pendingDeletion ? m_pendingDeletion->pattern() : QString();
}

void FindReplaceSettingsViewModel::add()
{
    m_editor.setDraft(FindReplaceRuleDraft{});
    m_log.debug(u"Rule editor opened for a new rule");
}

void FindReplaceSettingsViewModel::edit(const QString &ruleId)
{
    // When the rule is not found, an editor that is already open keeps its draft.
    if (const auto found = rule(ruleId))
        m_editor.setDraft(FindReplaceRuleDraft::of(*found));
}

void FindReplaceSettingsViewModel::cancelEdit()
{
    m_editor.setDraft(std::nullopt);
}

bool FindReplaceSettingsViewModel::commitDraft()
{
    const std::optional<FindReplaceRuleDraft> draft = m_editor.draft();
    if (!draft)
        return false;
    if (!draft->canSave()) {
        m_log.info(u"commitDraft: invalid draft or no context (valid=false)");
        m_editor.setDraft(std::nullopt);
        return false;
    }
    // A new draft skips the lookup and passes null; a stored one is looked up again by id, since
    // it may have been deleted while the editor was open.
    const auto stored = draft->isExisting ? rule(uuidText(draft->id)) : nullptr;
    const DraftCommit result = storeDraft<FindReplaceRule, FindReplaceRuleDraft>(
        m_context, *draft, stored,
        [this](bool inserting) { return save(inserting ? "inserting a rule" : "updating a rule"); });
    // Leaves before the editor is cleared, so the draft stays for another try; the other outcomes
    // below close the editor.
    if (result == DraftCommit::failed)
        return false;
    if (result == DraftCommit::gone) {
        m_log.info(u"commitDraft: rule %1 not found (deleted meanwhile)", pub(uuidText(draft->id)));
        m_editor.setDraft(std::nullopt);
        return false;
    }
    m_log.info(draft->isExisting ? u"Updated rule %1" : u"Inserted rule %1", pub(uuidText(draft->id)));
    m_editor.setDraft(std::nullopt);
    return true;
}

void FindReplaceSettingsViewModel::toggleActive(const QString &ruleId)
{
    const auto stored = rule(ruleId);
    if (!stored)
        return;
    if (!toggleStoredActive(*stored, [this] { return save("toggling a rule"); }))
        m_rules.refetch(); // the switch flipped on screen; the list tells it the stored value
}

void FindReplaceSettingsViewModel::requestDelete(const QString &ruleId)
{
    const auto stored = rule(ruleId);
    // An id that finds nothing gives null here, which drops an earlier pending deletion; with none
    // pending, null equals null and no signal goes out.
    if (stored == m_pendingDeletion)
        return;
    m_pendingDeletion = stored;
    Q_EMIT pendingDeletionChanged();
}

void FindReplaceSettingsViewModel::cancelDelete()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    Q_EMIT pendingDeletionChanged();
}

void FindReplaceSettingsViewModel::confirmDelete()
{
    // Emptied before the signal, so listeners already read deletionPending as false, while doomed
    // keeps the record alive long enough to take its id.
    const auto doomed = std::exchange(m_pendingDeletion, nullptr);
    if (!doomed)
        return;
    Q_EMIT pendingDeletionChanged();
    const QUuid id = doomed->id();
    try {
        deleteStored<FindReplaceRule>(m_context.container(), id);
        clearError();
        m_log.info(u"Deleted rule %1", pub(uuidText(id)));
    } catch (const std::exception &error) {
        m_log.error(u"delete of rule %1 failed — %2", pub(uuidText(id)), pub(errorDescription(error)));
        //% "The rule could not be deleted."
        showError(QT_TRID_NOOP("settings.findReplace.error.deleteFailed"));
    }
}

void FindReplaceSettingsViewModel::applyToLibrary()
{
    if (m_batch.isRunning() || !m_canApply)
        return;
    if (!m_showsBatch) {
        m_showsBatch = true;
        Q_EMIT showsBatchChanged();
    }
    // The rules are read again for every transcript, as they are now.
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    // The stamp is taken once and captured by value, so every transcript of one run is rewritten
    // with the same time.
    m_batch.start([this, stamp](Transcript &transcript) {
        return FindReplaceLibraryRewrite::apply(m_context, storedRules(), transcript, stamp);
    });
}

void FindReplaceSettingsViewModel::closeBatch()
{
    if (m_batch.isRunning() || !m_showsBatch)
        return;
    m_showsBatch = false;
    Q_EMIT showsBatchChanged();
}

void FindReplaceSettingsViewModel::undoLibraryRun()
{
    if (m_batch.isRunning())
        return;
    // Declared outside the try so the catch can reach revert. If undo() itself throws, nothing was
    // assigned and revert is empty, hence the check; if save() throws, revert is there to take
    // back the changes already made to the records in memory.
    FindReplaceLibraryRewrite::UndoResult result;
    try {
        result = FindReplaceLibraryRewrite::undo(m_context);
        m_context.save();
    } catch (const std::exception &error) {
        if (result.revert)
            result.revert();
        m_log.error(u"undo failed — %1", pub(errorDescription(error)));
        //% "The run could not be undone; the transcripts stay as they are."
        showError(QT_TRID_NOOP("settings.findReplace.error.undoFailed"));
        refreshCanUndo();
        return;
    }
    m_log.info(u"Undo restored %1 segment(s) in %2 transcript(s); %3 edited since were kept", pub(result.restored),
               pub(result.transcripts), pub(result.keptEdited));
    // Runs only after the undo is stored, since the rewrites are what an undo works from. A
    // failure here is logged but not shown, because the texts are already restored.
    try {
        // Rewrites are read and deleted in a context of their own: a failed
        // delete leaves nothing pending, and a later undo finds them again
        // (their segments no longer hold the rewritten text, so they are kept).
        ModelContext scratch(m_context.container());
        FindReplaceLibraryRewrite::forgetRuns(scratch);
        clearError();
    } catch (const std::exception &error) {
        m_log.error(u"forgetting the undone runs failed — %1", pub(errorDescription(error)));
    }
    refreshCanUndo();
}

void FindReplaceSettingsViewModel::refreshCanUndo()
{
    bool canUndo = false;
    try {
        // A read that throws leaves canUndo false, so the pane offers no undo rather than one it
        // could not check.
        canUndo = FindReplaceLibraryRewrite::canUndo(m_context);
    } catch (const std::exception &error) {
        m_log.error(u"reading the runs failed — %1", pub(errorDescription(error)));
    }
    if (canUndo == m_canUndo)
        return;
    m_canUndo = canUndo;
    Q_EMIT canUndoLibraryRunChanged();
}

} // namespace Corvane

#include "moc_FindReplaceSettingsViewModel.cpp"
