/*
 * Turns the user's actions on stored rules into changes in one ModelContext, which also feeds the
 * rule list. Most actions find their rule by id text through rule(), change it and save. An
 * editor's draft goes through storeDraft() and save(), where a failure is undone field by field,
 * while toggling and deleting use saveOrRollBack(). Each refetch of the list runs fetch(), which
 * also updates m_canApply, the condition for starting a library run.
 */
#include "Corvane/Screens/TranscriptRules/IgnoredSegmentsSettingsViewModel.h"

#include "Corvane/Screens/TranscriptRules/StoredRuleEditing.h"

#include "Corvane/Screens/TranscriptRules/ApplyIgnoredRules.h"
#include "Integrations/TextRules/IgnoredSegmentMarking.h"
#include "Models/IgnoredRule.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/RawEnum.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

const RoleTable<std::shared_ptr<IgnoredRule>> &ignoredRuleRoles()
{
    using R = std::shared_ptr<IgnoredRule>;
    // Built once, on first use. The same table names the list's roles and fills its rows, so a
    // role added here reaches both.
    static const RoleTable<R> table{
        {"ruleId", [](const R &r) { return uuidText(r->id()); }},
        {"pattern", [](const R &r) { return r->pattern(); }},
        {"regex", [](const R &r) { return r->regex(); }},
        {"seeded", [](const R &r) { return r->seeded(); }},
        {"source", [](const R &r) { return r->source() ? rawValue(*r->source()) : QString(); }},
        {"sourceTitle",
         [](const R &r) { return r->source() ? IgnoredRuleDraft::sourceTitle(r->source()) : QString(); }},
        {"language", [](const R &r) { return r->language().value_or(QString()); }},
        {"active", [](const R &r) { return r->active(); }},
    };
    return table;
}

FetchDescriptor<IgnoredRule> oldestFirst()
{
    FetchDescriptor<IgnoredRule> descriptor;
    descriptor.sortBy = {SortDescriptor<IgnoredRule>::forward(IgnoredRule::Keys::createdAt)};
    return descriptor;
}

// What an update overwrites, to put back when its save fails.
struct StoredFields
{
    QString pattern;
    bool regex;
    std::optional<QString> language;
    bool active;
    std::optional<RecordingSource> source;

    // Has to be taken before the draft is written over the rule; storeDraft() does that, and calls
    // writeTo() only when the save fails.
    static StoredFields of(const IgnoredRule &rule)
    {
        // The values are matched to the fields by position, so this order has to follow the
        // declarations above.
        return {rule.pattern(), rule.regex(), rule.language(), rule.active(), rule.source()};
    }
    void writeTo(IgnoredRule &rule) const
    {
        rule.setPattern(pattern);
        rule.setRegex(regex);
        rule.setLanguage(language);
        rule.setActive(active);
        rule.setSource(source);
    }
};

} // namespace

IgnoredSegmentsSettingsViewModel::IgnoredSegmentsSettingsViewModel(ModelContext &context, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_log(Logger::make(QStringLiteral("IgnoredSegmentsSettings")))
    , m_batch(context)
    , m_rules(context.container(), {IgnoredRule::entity().name}, ignoredRuleRoles().names(), [this] { return fetch(); })
{
    // Done in the body, once every member is initialised: fetch() reads and writes m_canApply,
    // which is declared after m_rules and so gets its initial false later than m_rules is built.
    m_rules.refetch();
}

IgnoredSegmentsSettingsViewModel::~IgnoredSegmentsSettingsViewModel() = default;

std::vector<std::shared_ptr<IgnoredRule>> IgnoredSegmentsSettingsViewModel::storedRules()
{
    return m_context.fetch(oldestFirst());
}

std::vector<RowListModel::Row> IgnoredSegmentsSettingsViewModel::fetch()
{
    const auto rules = storedRules();
    const bool canApply = std::any_of(rules.begin(), rules.end(), [](const auto &rule) { return rule->active(); });
    // Emits only when the answer flips. With two active rules, switching one off leaves it true
    // and silent; switching off the second makes it false and tells the bindings.
    if (canApply != m_canApply) {
        m_canApply = canApply;
        Q_EMIT rulesChanged();
    }
    return ignoredRuleRoles().rows(rules, [](const auto &rule) { return uuidText(rule->id()); });
}

std::shared_ptr<IgnoredRule> IgnoredSegmentsSettingsViewModel::rule(const QString &ruleId)
{
    const QUuid id(ruleId);
    // Text that is not a UUID parses to the null id and ends here, without a query or a banner.
    if (id.isNull())
        return nullptr;
    try {
        const auto found = m_context.fetch<IgnoredRule>({IgnoredRule::Keys::id == id, {}, {}, {}});
        // Callers get null both for a missing rule and for a failed read; only the failed read
        // shows an error.
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        m_log.error(u"fetch failed for rule %1 — %2", pub(ruleId), pub(errorDescription(error)));
        //% "The rules could not be read."
        showError(QT_TRID_NOOP("settings.ignoredSegments.error.fetchFailed"));
        return nullptr;
    }
}

bool IgnoredSegmentsSettingsViewModel::save(QStringView failureLine, const char *errorId)
{
    try {
        m_context.save();
        clearError();
        return true;
    } catch (const std::exception &error) {
        // Nothing is undone here. The false answer makes storeDraft() write the old fields back or
        // take the new rule out again.
        m_log.error(failureLine, pub(errorDescription(error)));
        showError(errorId);
        return false;
    }
}

void IgnoredSegmentsSettingsViewModel::add()
{
    m_editor.setDraft(IgnoredRuleDraft{});
    m_log.debug(u"Ignored rule editor opened for a new rule");
}

void IgnoredSegmentsSettingsViewModel::edit(const QString &ruleId)
{
    // When the lookup gives nothing, the editor stays as it is, including a draft already open in
    // it.
    if (const auto found = rule(ruleId))
        m_editor.setDraft(IgnoredRuleDraft::of(*found));
}

void IgnoredSegmentsSettingsViewModel::cancelEdit()
{
    m_editor.setDraft(std::nullopt);
}

bool IgnoredSegmentsSettingsViewModel::commitDraft()
{
    const std::optional<IgnoredRuleDraft> draft = m_editor.draft();
    if (!draft)
        return false;
    if (!draft->canSave()) {
        m_editor.setDraft(std::nullopt);
        return false;
    }
    //% "The change could not be saved, so the rules stay as they were."
    const char *saveFailed = QT_TRID_NOOP("settings.ignoredSegments.error.saveFailed");
    // Deleted meanwhile (or unreadable, and then the banner says so): nothing to update.
    const auto stored = draft->isExisting ? rule(uuidText(draft->id)) : nullptr;
    // Has to be read before storeDraft() writes the draft's flag over the stored one. Stored on
    // and draft off gives true; stored off and draft off gives false, so no segments are looked
    // through. A new rule has no stored model and gives false as well.
    const bool switchingOff = stored && stored->active() && !draft->active;
    const DraftCommit result = storeDraft<IgnoredRule, StoredFields>(
        m_context, *draft, stored,
        [this, saveFailed](bool inserting) {
            return save(inserting ? u"commitDraft insert failed: %1" : u"commitDraft update failed: %1", saveFailed);
        },
        [](IgnoredRule &inserted) { inserted.setSeeded(false); });
    // Leaving before setDraft() is what keeps the editor open with its draft. A rule that is gone
    // passes this test, so its editor closes below and the answer is still false.
    if (result == DraftCommit::failed)
        return false;
    if (result == DraftCommit::saved)
        m_log.info(draft->isExisting ? u"Updated IgnoredRule %1" : u"Inserted IgnoredRule %1",
                   pub(uuidText(draft->id)));
    if (result == DraftCommit::saved && switchingOff) {
        // The rule is stored off; what it hid shows again in a save of its own.
        try {
            // The rule is already saved as off at this point, so the query for active rules no
            // longer returns it.
            const qsizetype shown = showWhatItHid(*stored);
            m_context.saveOrRollBack();
            m_log.info(u"IgnoredRule %1 switched off; %2 segment(s) shown again", pub(uuidText(stored->id())),
                       pub(shown));
        } catch (const std::exception &error) {
            m_log.error(u"showing what a rule hid failed: %1", pub(errorDescription(error)));
            showError(saveFailed);
        }
    }
    m_editor.setDraft(std::nullopt);
    return result == DraftCommit::saved;
}

void IgnoredSegmentsSettingsViewModel::toggleActive(const QString &ruleId)
{
    const auto stored = rule(ruleId);
    if (!stored)
        return;
    // The old flag decides the direction and has to be read before setActive() changes it; the
    // restore and the log line both depend on it.
    const bool switchingOff = stored->active();
    try {
        stored->setActive(!switchingOff);
        const qsizetype shown = switchingOff ? showWhatItHid(*stored) : 0;
        // The flag and the segments shown again go into one save, so a save that fails takes both
        // back.
        m_context.saveOrRollBack();
        clearError();
        if (switchingOff)
            m_log.info(u"IgnoredRule %1 switched off; %2 segment(s) shown again", pub(uuidText(stored->id())),
                       pub(shown));
    } catch (const std::exception &error) {
        m_log.error(u"toggleActive save failed: %1", pub(errorDescription(error)));
        showError(QT_TRID_NOOP("settings.ignoredSegments.error.saveFailed"));
        m_rules.refetch(); // the switch flipped on screen; the list tells it the stored value
    }
}

qsizetype IgnoredSegmentsSettingsViewModel::showWhatItHid(const IgnoredRule &rule)
{
    FetchDescriptor<IgnoredRule> inForce;
    // The callers reach this in different states: after the rule was saved as off, while its off
    // flag is still unsaved, or just before it is deleted. In the last case an active rule can
    // itself be in this list, next to its id as the first argument.
    inForce.predicate = IgnoredRule::Keys::active == true;
    return IgnoredSegmentMarking(m_context).restore(rule.id(), m_context.fetch(inForce));
}

void IgnoredSegmentsSettingsViewModel::requestDelete(const QString &ruleId)
{
    const auto stored = rule(ruleId);
    // Pointers are compared, so asking again for the same object emits nothing. An id that finds
    // no rule gives null, which drops an earlier request, or does nothing when none is pending.
    if (stored == m_pendingDeletion)
        return;
    m_pendingDeletion = stored;
    Q_EMIT pendingDeletionChanged();
}

void IgnoredSegmentsSettingsViewModel::cancelDelete()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    Q_EMIT pendingDeletionChanged();
}

void IgnoredSegmentsSettingsViewModel::confirmDelete()
{
    // Emptied before the work starts, so a second call finds null and returns, and bindings see no
    // pending deletion when the signal arrives. The local pointer keeps the rule alive until the
    // end.
    const auto doomed = std::exchange(m_pendingDeletion, nullptr);
    if (!doomed)
        return;
    Q_EMIT pendingDeletionChanged();
    // Copied now, because the query and the log line below need the id without asking the deleted
    // model for it.
    const QUuid id = doomed->id();
    try {
        // What the rule hid shows again in the same save that deletes it; a
        // failed save takes both back.
        const qsizetype shown = showWhatItHid(*doomed);
        // Looked up again by id, so a rule that has gone since the request simply gives the loop
        // nothing to delete.
        for (const auto &found : m_context.fetch<IgnoredRule>({IgnoredRule::Keys::id == id, {}, {}, {}}))
            m_context.deleteModel(found);
        m_context.saveOrRollBack();
        clearError();
        m_log.info(u"Deleted IgnoredRule %1; %2 segment(s) shown again", pub(uuidText(id)), pub(shown));
    } catch (const std::exception &error) {
        m_log.error(u"confirmDelete save failed: %1", pub(errorDescription(error)));
        //% "The rule could not be deleted."
        showError(QT_TRID_NOOP("settings.ignoredSegments.error.deleteFailed"));
        m_rules.refetch();
    }
}

void IgnoredSegmentsSettingsViewModel::applyToLibrary()
{
    if (m_batch.isRunning() || !m_canApply)
        return;
    std::vector<std::shared_ptr<IgnoredRule>> rules;
    try {
        // Read afresh, because the run needs the models and not the list's rows. Switched-off
        // rules are included, as storedRules() does not filter.
        rules = storedRules();
    } catch (const std::exception &error) {
        m_log.error(u"reading the rules for a library run failed — %1", pub(errorDescription(error)));
        showError(QT_TRID_NOOP("settings.ignoredSegments.error.fetchFailed"));
        return;
    }
    // Reached only after the rules were read, so a failed read shows its banner without opening
    // the sheet. A sheet still open from a finished run is reused without a second signal.
    if (!m_showsBatch) {
        m_showsBatch = true;
        Q_EMIT showsBatchChanged();
    }
    // The sheet is modal: the rules cannot change while it runs.
    m_batch.start([this, rules = std::move(rules)](Transcript &transcript) {
        // The closure owns the vector, and its shared pointers keep the rules alive after
        // applyToLibrary() has returned.
        return applyIgnoredRules(m_context, transcript, rules);
    });
}

void IgnoredSegmentsSettingsViewModel::closeBatch()
{
    // A running batch keeps its sheet, so the flag cannot turn false before the run has ended.
    if (m_batch.isRunning() || !m_showsBatch)
        return;
    m_showsBatch = false;
    Q_EMIT showsBatchChanged();
}

} // namespace Corvane

#include "moc_IgnoredSegmentsSettingsViewModel.cpp"
