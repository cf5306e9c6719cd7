/*
 * Backs the settings list of vocabulary terms: it supplies the rows, opens the editor on a draft,
 * and carries out toggling and deletion. fetch() produces the rows and, from the same terms, the
 * coverage counts. Edits travel from a stored term into a draft held by m_editor and back through
 * commitDraft(); deletion takes two calls, requestDelete() and then confirmDelete(). Rows are
 * identified by the term's id as text, which the other methods turn back into a term with term().
 * Failures end in a logged message and an error shown to the user.
 */
#include "Corvane/Screens/TranscriptRules/CustomVocabularySettingsViewModel.h"

#include "Corvane/Screens/TranscriptRules/StoredRuleEditing.h"

#include "Integrations/TextRules/VocabularyResolver.h"
#include "Models/VocabularyTerm.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

// Built on first use and shared from then on. The list takes its role names from this table and
// fetch() its values, so a new column needs one entry here.
const RoleTable<std::shared_ptr<VocabularyTerm>> &termRoles()
{
    using R = std::shared_ptr<VocabularyTerm>;
    static const RoleTable<R> table{
        {"termId", [](const R &t) { return uuidText(t->id()); }},
        {"term", [](const R &t) { return t->term(); }},
        {"spellings", [](const R &t) { return t->alternativeSpellings().join(QStringLiteral(", ")); }},
        {"language", [](const R &t) { return t->language(); }},
        {"active", [](const R &t) { return t->active(); }},
    };
    return table;
}

FetchDescriptor<VocabularyTerm> newestTermsFirst()
{
    FetchDescriptor<VocabularyTerm> descriptor;
    descriptor.sortBy = {SortDescriptor<VocabularyTerm>::reverse(VocabularyTerm::Keys::createdAt)};
    return descriptor;
}

// A term as stored, to put back after a failed save: the language exactly as
// it was, which a draft would store cleaned.
struct StoredTerm
{
    VocabularyTermDraft fields;

    static StoredTerm of(const VocabularyTerm &term) { return {VocabularyTermDraft::of(term)}; }
    void writeTo(VocabularyTerm &term) const
    {
        fields.writeTo(term);
        // Has to come after fields.writeTo(), which sets the cleaned language; the other way round
        // the original would be overwritten.
        term.setLanguage(fields.language);
    }
};

} // namespace

CustomVocabularySettingsViewModel::CustomVocabularySettingsViewModel(ModelContext &context, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_log(Logger::make(QStringLiteral("CustomVocabularySettings")))
    , m_terms(context.container(), {VocabularyTerm::entity().name}, termRoles().names(), [this] { return fetch(); })
{
    m_terms.refetch();
}

CustomVocabularySettingsViewModel::~CustomVocabularySettingsViewModel() = default;

// Does more than read: it also refreshes the coverage counts, and signals just when one of them
// differs. An exception from the store is not caught here but passes to the caller.
std::vector<RowListModel::Row> CustomVocabularySettingsViewModel::fetch()
{
    const auto terms = m_context.fetch(newestTermsFirst());
    // The same count the pipeline's prompt is built with.
    const VocabularyCoverage coverage = VocabularyResolver::promptCoverage(indicatorLanguage(), terms,
                                                                           VocabularyResolver::defaultCharacterLimit);
    if (coverage.included != m_included || coverage.total != m_total) {
        m_included = int(coverage.included);
        m_total = int(coverage.total);
        Q_EMIT coverageChanged();
    }
    return termRoles().rows(terms, [](const auto &term) { return uuidText(term->id()); });
}

// Null has several causes: text that is not a UUID, a term that no longer exists, or a failed
// read. The last alone shows an error; the others are silent, so callers simply do nothing.
std::shared_ptr<VocabularyTerm> CustomVocabularySettingsViewModel::term(const QString &termId)
{
    const QUuid id(termId);
    if (id.isNull())
        return nullptr;
    try {
        const auto found = m_context.fetch<VocabularyTerm>({VocabularyTerm::Keys::id == id, {}, {}, {}});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        m_log.error(u"fetch failed for term %1 — %2", pub(termId), pub(errorDescription(error)));
        //% "The vocabulary could not be read."
        showError(QT_TRID_NOOP("settings.customVocabulary.error.fetchFailed"));
        return nullptr;
    }
}

// Reports the outcome but puts nothing back: after false the change is still the caller's to undo.
// Success also clears an error left by an earlier attempt. `what` goes to the log, not to the
// user.
bool CustomVocabularySettingsViewModel::save(const char *what)
{
    try {
        m_context.save();
        clearError();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"%1: %2", pub(QLatin1String(what)), pub(errorDescription(error)));
        //% "The change could not be saved, so the vocabulary stays as it was."
        showError(QT_TRID_NOOP("settings.customVocabulary.error.saveFailed"));
        return false;
    }
}

void CustomVocabularySettingsViewModel::add()
{
    m_editor.setDraft(VocabularyTermDraft{});
    m_log.debug(u"Term editor opened for a new term");
}

void CustomVocabularySettingsViewModel::edit(const QString &termId)
{
    if (const auto found = term(termId)) {
        m_editor.setDraft(VocabularyTermDraft::of(*found));
        m_log.debug(u"Term editor opened for %1", pub(termId));
    }
}

void CustomVocabularySettingsViewModel::cancelEdit()
{
    m_editor.setDraft(std::nullopt);
    clearError();
}

// Returns true just when something was stored. A missing draft, one that cannot be saved, or one
// with nothing to update gives false and leaves no editor open; a failed save also gives false but
// keeps it open.
bool CustomVocabularySettingsViewModel::commitDraft()
{
    const std::optional<VocabularyTermDraft> draft = m_editor.draft();
    if (!draft)
        return false;
    if (!draft->canSave()) {
        m_editor.setDraft(std::nullopt);
        return false;
    }
    // Deleted elsewhere while the editor was open: nothing to update.
    const auto stored = draft->isExisting ? term(uuidText(draft->id)) : nullptr;
    // `stored` is null for a new draft as well as for a term that is gone, so the draft's
    // isExisting is what tells the two apart. The callback's flag picks the log text for an insert
    // or an update.
    const DraftCommit result = storeDraft<VocabularyTerm, StoredTerm>(
        m_context, *draft, stored,
        [this](bool inserting) { return save(inserting ? "commitDraft insert failed" : "commitDraft update failed"); });
    // The draft stays in the editor, so what was typed is kept and can be committed again.
    if (result == DraftCommit::failed)
        return false;
    if (result == DraftCommit::saved)
        m_log.info(draft->isExisting ? u"Updated VocabularyTerm %1" : u"Inserted VocabularyTerm %1",
                   pub(uuidText(draft->id)));
    m_editor.setDraft(std::nullopt);
    return result == DraftCommit::saved;
}

void CustomVocabularySettingsViewModel::toggleActive(const QString &termId)
{
    const auto stored = term(termId);
    if (!stored)
        return;
    if (!toggleStoredActive(*stored, [this] { return save("toggleActive save failed"); }))
        m_terms.refetch(); // the switch flipped on screen; the list tells it the stored value
}

// An id that finds no term yields null, which withdraws a pending request, with a signal, or does
// nothing if there was none. The comparison is between pointers, not ids.
void CustomVocabularySettingsViewModel::requestDelete(const QString &termId)
{
    const auto stored = term(termId);
    if (stored == m_pendingDeletion)
        return;
    m_pendingDeletion = stored;
    Q_EMIT pendingDeletionChanged();
}

void CustomVocabularySettingsViewModel::cancelDelete()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    Q_EMIT pendingDeletionChanged();
}

void CustomVocabularySettingsViewModel::confirmDelete()
{
    // The request is emptied before the deletion runs, so a second call finds nothing to do. After
    // a failure the deletion has to be requested anew.
    const auto doomed = std::exchange(m_pendingDeletion, nullptr);
    if (!doomed)
        return;
    Q_EMIT pendingDeletionChanged();
    const QUuid id = doomed->id();
    try {
        // Goes through the container, not through m_context and save(), hence the separate try
        // block with its own message.
        deleteStored<VocabularyTerm>(m_context.container(), id);
        clearError();
        m_log.info(u"Deleted VocabularyTerm %1", pub(uuidText(id)));
    } catch (const std::exception &error) {
        m_log.error(u"confirmDelete save failed: %1", pub(errorDescription(error)));
        //% "The term could not be deleted."
        showError(QT_TRID_NOOP("settings.customVocabulary.error.deleteFailed"));
    }
}

} // namespace Corvane

#include "moc_CustomVocabularySettingsViewModel.cpp"
