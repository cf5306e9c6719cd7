/*
 * Holds a copy of the stored commands and sends the user's changes to the store. Saving and
 * removing go through the shared saver, while listing and reordering use the config store
 * directly. The copy changes only in setCommands(), reached from load(), so an edit shows up once
 * the store has accepted it and been read again. The copy is also an input: save() and remove()
 * take the command's earlier state from it, and makeDraft() and moveCommand() work on it. Failures
 * end in setLastErrorKey(), which maps a key to the text shown.
 */
#include "Corvane/Screens/Integrations/LocalAIIngestSettingsViewModel.h"

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandSaveError.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QHash>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &settingsLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestSettings"));
    return log;
}

// "commandId" is the same brace-free form that setCommands() uses as the row key. Environment
// variables are left out of the rows.
const RoleTable<LocalAICommand> &commandRoles()
{
    static const RoleTable<LocalAICommand> table{
        {"commandId", [](const LocalAICommand &c) { return c.id.toString(QUuid::WithoutBraces); }},
        {"name", [](const LocalAICommand &c) { return c.name; }},
        {"executablePath", [](const LocalAICommand &c) { return c.executablePath; }},
        {"commandEnabled", [](const LocalAICommand &c) { return c.enabled; }},
    };
    return table;
}

} // namespace

// Takes no share in the keychain: the caller has to keep it alive for as long as a save or delete
// may run.
LocalAIIngestSettingsViewModel::LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore,
                                                               LocalAIIngestKeychain &keychain, QObject *parent)
    : ViewModel(parent)
    , m_configStore(configStore)
    , m_saver(std::make_shared<LocalAICommandSaver>(configStore, keychain))
    , m_commandRows(commandRoles().names())
{
}

namespace {

// A saver together with the keychain wrapper it writes through.
struct OwningSaver
{
    // Declared before the saver so that it is destroyed after it; members go in reverse order of
    // declaration.
    std::shared_ptr<LocalAIIngestKeychain> keychain;
    LocalAICommandSaver saver;
};

} // namespace

LocalAIIngestSettingsViewModel::LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore,
                                                               std::shared_ptr<LocalAIIngestKeychain> keychain,
                                                               QObject *parent)
    : ViewModel(parent)
    , m_configStore(configStore)
    , m_commandRows(commandRoles().names())
{
    // Taken before the pointer is moved from on the next line; the object itself stays where it
    // is. The keychain must not be null.
    LocalAIIngestKeychain &wrapper = *keychain;
    auto owner = std::make_shared<OwningSaver>(OwningSaver{std::move(keychain), {configStore, wrapper}});
    // An aliasing pointer: it points at the saver but counts references on the whole OwningSaver.
    // Each copy captured by save() or remove() therefore keeps the keychain wrapper alive as well.
    m_saver = std::shared_ptr<LocalAICommandSaver>(owner, &owner->saver);
}

void LocalAIIngestSettingsViewModel::load()
{
    run([&store = m_configStore] { return store.list(); },
        [this](std::vector<LocalAICommand> listed) {
            setCommands(std::move(listed));
            setLastErrorKey(std::nullopt);
        },
        [this](const std::exception &error) {
            // The list is emptied, so commands from an earlier load do not stay on screen as if
            // they were current.
            setCommands({});
            setLastErrorKey(QString(loadFailedKey));
            settingsLog().error(u"List failed: %1", pub(errorDescription(error)));
        });
}

void LocalAIIngestSettingsViewModel::save(const LocalAICommandDraft *draft)
{
    // Ends without saveFinished, so a caller waiting for that signal must pass a draft.
    if (!draft)
        return;
    // The draft is read once, here, before anything is awaited.
    std::vector<EnvVarSpec> previous;
    // The variables the command had before the edit let the saver find the accounts it no longer
    // uses. A new command is not in the list and leaves previous empty.
    const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                     [&](const auto &command) { return command.id == draft->id(); });
    if (stored != m_commands.end())
        previous = stored->environmentVariables;
    // Everything the work needs is captured by value, the saver as a shared pointer, so neither
    // the draft nor the view model has to outlive this call.
    run([saver = m_saver, command = draft->makeCommand({}), rows = draft->environmentVariables(),
         previous = std::move(previous)]() { return saver->save(command, rows, previous); },
        [this](LocalAICommand stored) {
            settingsLog().debug(u"Command stored: %1",
                                pub(stored.enabled ? QStringLiteral("on") : QStringLiteral("off")));
            // Sent before the reload, so a receiver called directly still finds the old list in
            // commands().
            Q_EMIT saveFinished(stored.id, true);
            load();
        },
        [this, id = draft->id()](const std::exception &error) {
            // The saver has logged the keychain or store failure already.
            const auto *saveError = dynamic_cast<const LocalAICommandSaveError *>(&error);
            // Two variables with one name is the failure the user can correct in the form, so it
            // gets its own text. Every other exception, of whatever type, gives the general one.
            setLastErrorKey(saveError && saveError->code() == LocalAICommandSaveErrorCode::duplicateVariableName
                                ? QString(duplicateVariableNameKey)
                                : QString(saveFailedKey));
            Q_EMIT saveFinished(id, false);
        });
}

void LocalAIIngestSettingsViewModel::remove(const QUuid &id)
{
    const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                     [&](const auto &command) { return command.id == id; });
    // The saver gets the full stored command, variables included. For an id that is not listed it
    // gets a default command carrying just that id.
    LocalAICommand command;
    if (stored != m_commands.end())
        command = *stored;
    command.id = id;
    run([saver = m_saver, command = std::move(command)]() { return saver->remove(command); },
        [this] {
            settingsLog().debug(u"Command deleted");
            load();
        },
        // Logged by the saver; no secret was deleted.
        [this](const std::exception &) { setLastErrorKey(QString(deleteFailedKey)); });
}

void LocalAIIngestSettingsViewModel::reorder(QList<QUuid> ids)
{
    // No secret changes with the order, so this bypasses the saver. The visible order changes only
    // after the reload.
    run([&store = m_configStore, ids = std::move(ids)]() { return store.reorder(ids); }, [this] { load(); },
        [this](const std::exception &error) {
            setLastErrorKey(QString(reorderFailedKey));
            settingsLog().error(u"Reorder failed: %1", pub(errorDescription(error)));
        });
}

LocalAICommandDraft *LocalAIIngestSettingsViewModel::makeDraft(std::optional<QUuid> commandID, QObject *parent) const
{
    if (commandID) {
        const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                         [&](const auto &command) { return command.id == *commandID; });
        if (stored != m_commands.end())
            return new LocalAICommandDraft(*stored, parent);
    }
    // Also reached when the requested command is no longer listed. The draft then has a fresh id,
    // so saving it adds a new command.
    return new LocalAICommandDraft(QUuid::createUuid(), parent);
}

void LocalAIIngestSettingsViewModel::moveCommand(int from, int to)
{
    const int count = int(m_commands.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    QList<QUuid> ids;
    for (const auto &command : m_commands)
        ids << command.id;
    // `to` is the index the command ends up at: with A, B, C, moving 0 to 2 gives B, C, A. The
    // check above matters because QList::move requires both indexes to be in range.
    ids.move(from, to);
    reorder(std::move(ids));
}

void LocalAIIngestSettingsViewModel::setCommands(std::vector<LocalAICommand> commands)
{
    // Equal contents leave the rows alone, so a reload that finds nothing new does not disturb the
    // view.
    if (m_commands == commands)
        return;
    m_commands = std::move(commands);
    // The rows are replaced before the signal, so commands() and commandRows() agree when a
    // receiver reads them.
    m_commandRows.setRows(
        commandRoles().rows(m_commands, [](const LocalAICommand &c) { return c.id.toString(QUuid::WithoutBraces); }));
    Q_EMIT commandsChanged();
}

// Nothing happens when the key is unchanged and its text is still showing, or when there was no
// error and there is none now. Otherwise the key is stored and the message of the base class
// follows it.
void LocalAIIngestSettingsViewModel::setLastErrorKey(std::optional<QString> key)
{
    // A repeated failure is shown again: the run that failed cleared the
    // message when it started.
    if (m_lastErrorKey == key && (!key || !errorMessage().isEmpty()))
        return;
    m_lastErrorKey = std::move(key);
    if (!m_lastErrorKey) {
        clearError();
        return;
    }
    // The ids with their English texts, so the text tables hold them.
    static const QHash<QString, const char *> texts{
        //% "Your commands could not be loaded."
        {QString(loadFailedKey), QT_TRID_NOOP("localAIIngest.error.loadFailed")},
        //% "The command could not be saved."
        {QString(saveFailedKey), QT_TRID_NOOP("localAIIngest.error.saveFailed")},
        //% "Two environment variables have the same name."
        {QString(duplicateVariableNameKey), QT_TRID_NOOP("localAIIngest.error.duplicateVariableName")},
        //% "The command could not be deleted."
        {QString(deleteFailedKey), QT_TRID_NOOP("localAIIngest.error.deleteFailed")},
        //% "The new order could not be saved."
        {QString(reorderFailedKey), QT_TRID_NOOP("localAIIngest.error.reorderFailed")},
    };
    // A key missing from the table would show the general save text.
    showError(texts.value(*m_lastErrorKey, QT_TRID_NOOP("localAIIngest.error.saveFailed")));
}

} // namespace Corvane

#include "moc_LocalAIIngestSettingsViewModel.cpp"
