/*
 * Backs a settings pane that lists the stored prompts and creates, edits, copies and deletes them.
 * Actions on a stored prompt look it up by its id, change the context and end in one shared save
 * step. Texts typed in the editor reach the store only through save(), and a deletion takes a
 * request followed by a confirmation. Errors from the lookup and the save are logged and shown to
 * the user.
 */
#include "Corvane/Screens/AIServices/PromptsSettingsViewModel.h"

#include "Models/AIPrompt.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

using PromptRecord = std::shared_ptr<AIPrompt>;

// One table supplies both the role names and the row values, so the two can't drift apart. It is
// built on first use and then shared.
const RoleTable<PromptRecord> &promptRoles()
{
    static const RoleTable<PromptRecord> table{
        {"promptId", [](const PromptRecord &p) { return uuidText(p->id()); }},
        {"title", [](const PromptRecord &p) { return p->title(); }},
        {"displayTitle", [](const PromptRecord &p) { return PromptsSettingsViewModel::displayTitle(p->title()); }},
        {"body", [](const PromptRecord &p) { return p->body(); }},
    };
    return table;
}

FetchDescriptor<AIPrompt> newestPromptsFirst()
{
    FetchDescriptor<AIPrompt> descriptor;
    descriptor.sortBy = {SortDescriptor<AIPrompt>::reverse(AIPrompt::Keys::createdAt)};
    return descriptor;
}

} // namespace

// An empty clock falls back to the current UTC time.
PromptsSettingsViewModel::PromptsSettingsViewModel(ModelContext &context, Clock now, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_log(Logger::make(QStringLiteral("Settings")))
    , m_prompts(context.container(), {AIPrompt::entity().name}, promptRoles().names(), [this] { return fetch(); })
{
    // Runs in the body, once all members are initialised, because the query calls back into
    // fetch().
    m_prompts.refetch();
}

PromptsSettingsViewModel::~PromptsSettingsViewModel() = default;

// Only an empty title becomes a dash; one made of spaces is shown unchanged.
QString PromptsSettingsViewModel::displayTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("—") : title;
}

std::vector<RowListModel::Row> PromptsSettingsViewModel::fetch()
{
    return promptRoles().rows(m_context.fetch(newestPromptsFirst()), [](const auto &p) { return uuidText(p->id()); });
}

// Null covers three cases: a malformed id, no such record, and a failed read. Only the failed read
// shows an error.
std::shared_ptr<AIPrompt> PromptsSettingsViewModel::prompt(const QString &promptId)
{
    const auto id = parseUuid(promptId);
    if (!id)
        return nullptr;
    try {
        const auto found = m_context.fetch<AIPrompt>({AIPrompt::Keys::id == *id, {}, {}, {}});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        m_log.error(u"Reading prompt %1 failed: %2", pub(promptId), pub(errorDescription(error)));
        //% "The prompts could not be read."
        showError(QT_TRID_NOOP("settings.prompts.error.fetchFailed"));
        return nullptr;
    }
}

// Callers change the context first and then call this. A failure rolls their changes back, so they
// need no undo of their own; a success also clears an error left by an earlier action. The label
// only goes into the log.
bool PromptsSettingsViewModel::saveChanges(const char *label)
{
    try {
        m_context.saveOrRollBack();
        clearError();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"Prompt %1 save failed: %2", pub(QLatin1String(label)), pub(errorDescription(error)));
        //% "The change could not be saved, so the prompts stay as they were."
        showError(QT_TRID_NOOP("settings.prompts.error.saveFailed"));
        return false;
    }
}

QString PromptsSettingsViewModel::pendingDeletionTitle() const
{
    return m_pendingDeletion ? displayTitle(m_pendingDeletion->title()) : QString();
}

void PromptsSettingsViewModel::newPrompt()
{
    m_editor.openCreate();
    m_log.debug(u"Prompt editor opened for a new prompt");
}

void PromptsSettingsViewModel::edit(const QString &promptId)
{
    if (const auto found = prompt(promptId)) {
        m_editor.openEdit(found->id(), found->title(), found->body());
        m_log.debug(u"Prompt editor opened for %1", pub(promptId));
    }
}

void PromptsSettingsViewModel::cancelEdit()
{
    m_editor.close();
}

// True only once the prompt is stored. After a failed save the editor stays open with its texts,
// so the user can try again.
bool PromptsSettingsViewModel::save()
{
    if (!m_editor.canSave())
        return false;
    // Stored exactly as typed: neither text is trimmed.
    const QString title = m_editor.title();
    const QString body = m_editor.body();
    const QDateTime now = m_now();
    if (const auto editing = m_editor.editing()) {
        // The editor keeps only the id, so the record is looked up afresh here.
        const auto stored = prompt(uuidText(*editing));
        if (!stored) {
            m_log.info(u"Prompt %1 was deleted while it was edited", pub(uuidText(*editing)));
            m_editor.close();
            //% "This prompt was deleted meanwhile, so the edit was not saved."
            showError(QT_TRID_NOOP("settings.prompts.error.vanished"));
            return false;
        }
        stored->setTitle(title);
        stored->setBody(body);
        stored->setUpdatedAt(now);
        if (!saveChanges("edit"))
            return false;
    } else {
        // Both timestamps take the same clock reading, so a new prompt starts with equal creation
        // and update times.
        m_context.insert(AIPrompt::make(QUuid::createUuid(), title, body, now, now, std::nullopt));
        if (!saveChanges("create"))
            return false;
    }
    m_editor.close();
    return true;
}

void PromptsSettingsViewModel::duplicate(const QString &promptId)
{
    const auto source = prompt(promptId);
    if (!source)
        return;
    // The source's default provider is not copied.
    const QDateTime now = m_now();
    // The copy keeps the title but gets a new id and its own creation time, which normally puts it
    // at the top of the newest-first list.
    m_context.insert(AIPrompt::make(QUuid::createUuid(), source->title(), source->body(), now, now, std::nullopt));
    saveChanges("duplicate");
}

// A second request replaces the first. An id that finds nothing gives null, which withdraws a
// pending request.
void PromptsSettingsViewModel::requestDelete(const QString &promptId)
{
    const auto stored = prompt(promptId);
    if (stored == m_pendingDeletion)
        return;
    m_pendingDeletion = stored;
    Q_EMIT pendingDeletionChanged();
}

void PromptsSettingsViewModel::cancelDelete()
{
    if (!m_pendingDeletion)
        return;
    m_pendingDeletion.reset();
    Q_EMIT pendingDeletionChanged();
}

void PromptsSettingsViewModel::confirmDelete()
{
    // Emptied before the signal goes out, so a slot reacting to it sees no deletion pending, and a
    // second confirmation finds nothing to delete.
    const auto doomed = std::exchange(m_pendingDeletion, nullptr);
    if (!doomed)
        return;
    Q_EMIT pendingDeletionChanged();
    m_context.deleteModel(doomed);
    // If this fails the prompt stays, but the request is already gone and has to be made again.
    saveChanges("delete");
}

} // namespace Corvane

#include "moc_PromptsSettingsViewModel.cpp"
