/*
 * Puts one command draft behind properties and invokable methods that a QML sheet can bind to. The
 * draft holds the edited values: setters write to it, getters read from it, and its change signals
 * are passed on as the editor's own. Two things are derived and kept here, the list model of
 * environment rows and the cached save permission, and both are refreshed from draft signals.
 * Saving happens elsewhere: the caller brackets it with beginSave and finishSave, which drive the
 * busy flag, the save permission and the error text.
 */
#include "Corvane/Screens/Integrations/LocalAICommandEditor.h"

#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Platform/Logging/Logger.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &editorLog()
{
    // Built on the first call and kept for the life of the program, so it does not depend on the
    // order in which static objects start up.
    static const auto log = Logger::make(QStringLiteral("IntegrationsSettings"));
    return log;
}

const RoleTable<EnvVarDraftRow> &envVarRowRoles()
{
    // Pairs each role name with the function that reads it, so the names given to the model and
    // the values filled in later come from one table. storedSecret needs both flags: a row whose
    // secret switch is off reports false even if the stored marker were still set.
    static const RoleTable<EnvVarDraftRow> table{
        {"rowId", [](const EnvVarDraftRow &row) { return row.id.toString(QUuid::WithoutBraces); }},
        {"name", [](const EnvVarDraftRow &row) { return row.name; }},
        {"value", [](const EnvVarDraftRow &row) { return row.value; }},
        {"isSecret", [](const EnvVarDraftRow &row) { return row.isSecret; }},
        {"storedSecret", [](const EnvVarDraftRow &row) { return row.isSecret && row.hasStoredSecret; }},
    };
    return table;
}

} // namespace

LocalAICommandEditor::LocalAICommandEditor(std::unique_ptr<LocalAICommandDraft> draft, bool isNew, QObject *parent)
    : QObject(parent)
    , m_draft(std::move(draft))
    , m_isNew(isNew)
    , m_rows(envVarRowRoles().names())
{
    // The constructor parameter was moved from above and is null by now, so the connections go
    // through the member.
    LocalAICommandDraft *d = m_draft.get();
    connect(d, &LocalAICommandDraft::nameChanged, this, &LocalAICommandEditor::nameChanged);
    connect(d, &LocalAICommandDraft::executablePathChanged, this, &LocalAICommandEditor::executablePathChanged);
    connect(d, &LocalAICommandDraft::argumentsTextChanged, this, &LocalAICommandEditor::argumentsTextChanged);
    connect(d, &LocalAICommandDraft::outputBehaviorKindChanged, this, &LocalAICommandEditor::outputBehaviorKindChanged);
    connect(d, &LocalAICommandDraft::appendToLogFilenameChanged, this,
            &LocalAICommandEditor::appendToLogFilenameChanged);
    connect(d, &LocalAICommandDraft::writeToWikiFilenameTemplateChanged, this,
            &LocalAICommandEditor::writeToWikiFilenameTemplateChanged);
    connect(d, &LocalAICommandDraft::stdinPayloadChanged, this, &LocalAICommandEditor::stdinPayloadChanged);
    connect(d, &LocalAICommandDraft::workingDirectoryKindChanged, this,
            &LocalAICommandEditor::workingDirectoryKindChanged);
    connect(d, &LocalAICommandDraft::customWorkingDirectoryChanged, this,
            &LocalAICommandEditor::customWorkingDirectoryChanged);
    connect(d, &LocalAICommandDraft::timeoutSecondsChanged, this, &LocalAICommandEditor::timeoutSecondsChanged);
    connect(d, &LocalAICommandDraft::enabledChanged, this, &LocalAICommandEditor::enabledChanged);
    // Validity is not forwarded as it stands, because canSave also depends on whether a save is
    // running.
    connect(d, &LocalAICommandDraft::validityChanged, this, &LocalAICommandEditor::refreshCanSave);
    connect(d, &LocalAICommandDraft::environmentVariablesChanged, this, &LocalAICommandEditor::refreshRows);
    // The connections report later changes only, so what the draft already holds has to be read
    // once by hand.
    refreshRows();
    refreshCanSave();
}

// Defined here because the header only forward-declares LocalAICommandDraft, and unique_ptr needs
// the complete type to delete it.
LocalAICommandEditor::~LocalAICommandEditor() = default;

QUuid LocalAICommandEditor::id() const
{
    return m_draft->id();
}

QString LocalAICommandEditor::commandId() const
{
    return m_draft->id().toString(QUuid::WithoutBraces);
}

QString LocalAICommandEditor::name() const
{
    return m_draft->name();
}

QString LocalAICommandEditor::executablePath() const
{
    return m_draft->executablePath();
}

QString LocalAICommandEditor::argumentsText() const
{
    return m_draft->argumentsText();
}

// The enum leaves as its raw text, the same form setOutputBehaviorKind parses; the stdin payload
// and working directory kind work the same way.
QString LocalAICommandEditor::outputBehaviorKind() const
{
    return rawValue(m_draft->outputBehaviorKind());
}

QString LocalAICommandEditor::appendToLogFilename() const
{
    return m_draft->appendToLogFilename();
}

QString LocalAICommandEditor::writeToWikiFilenameTemplate() const
{
    return m_draft->writeToWikiFilenameTemplate();
}

QString LocalAICommandEditor::stdinPayload() const
{
    return rawValue(m_draft->stdinPayload());
}

QString LocalAICommandEditor::workingDirectoryKind() const
{
    return rawValue(m_draft->workingDirectoryKind());
}

QString LocalAICommandEditor::customWorkingDirectory() const
{
    return m_draft->customWorkingDirectory();
}

int LocalAICommandEditor::timeoutSeconds() const
{
    return m_draft->timeoutSeconds();
}

bool LocalAICommandEditor::enabled() const
{
    return m_draft->enabled();
}

QString LocalAICommandEditor::executableValidationKey() const
{
    return m_draft->executableValidationKey();
}

bool LocalAICommandEditor::canSave() const
{
    return m_canSave;
}

void LocalAICommandEditor::setName(const QString &value)
{
    m_draft->setName(value);
}

void LocalAICommandEditor::setExecutablePath(const QString &value)
{
    m_draft->setExecutablePath(value);
}

void LocalAICommandEditor::setArgumentsText(const QString &value)
{
    m_draft->setArgumentsText(value);
}

// The sheet speaks raw values; text that names no case is ignored.
void LocalAICommandEditor::setOutputBehaviorKind(const QString &raw)
{
    if (const auto kind = enumFromRaw<OutputBehaviorKind>(raw))
        m_draft->setOutputBehaviorKind(*kind);
}

void LocalAICommandEditor::setAppendToLogFilename(const QString &value)
{
    m_draft->setAppendToLogFilename(value);
}

void LocalAICommandEditor::setWriteToWikiFilenameTemplate(const QString &value)
{
    m_draft->setWriteToWikiFilenameTemplate(value);
}

void LocalAICommandEditor::setStdinPayload(const QString &raw)
{
    if (const auto payload = enumFromRaw<StdinPayload>(raw))
        m_draft->setStdinPayload(*payload);
}

void LocalAICommandEditor::setWorkingDirectoryKind(const QString &raw)
{
    if (const auto kind = enumFromRaw<WorkingDirectoryKind>(raw))
        m_draft->setWorkingDirectoryKind(*kind);
}

void LocalAICommandEditor::setCustomWorkingDirectory(const QString &value)
{
    m_draft->setCustomWorkingDirectory(value);
}

void LocalAICommandEditor::setTimeoutSeconds(int value)
{
    // Out-of-range input is moved to the nearest limit, not refused: 2 becomes 5 and 900 becomes
    // 600.
    m_draft->setTimeoutSeconds(std::clamp(value, minimumTimeout, maximumTimeout));
}

void LocalAICommandEditor::setEnabled(bool value)
{
    m_draft->setEnabled(value);
}

void LocalAICommandEditor::applyPreset(const QString &presetId)
{
    m_draft->applyPreset(presetId);
    editorLog().debug(u"Preset applied: %1%2", pub(presetId),
                      pub(m_canSave ? QString() : QStringLiteral(" (not valid yet)")));
}

void LocalAICommandEditor::chooseExecutable(const QUrl &file)
{
    // isLocalFile looks only at the scheme, so a bare "file:" URL passes it with an empty path;
    // the second test keeps that from blanking the path already entered.
    if (file.isLocalFile() && !file.toLocalFile().isEmpty())
        m_draft->setExecutablePath(file.toLocalFile());
}

void LocalAICommandEditor::chooseWorkingDirectory(const QUrl &folder)
{
    // This sets the folder alone; the working directory kind is left to its own setter.
    if (folder.isLocalFile() && !folder.toLocalFile().isEmpty())
        m_draft->setCustomWorkingDirectory(folder.toLocalFile());
}

QUrl LocalAICommandEditor::executableStartFolder() const
{
    const QString typed = m_draft->executablePath().trimmed();
    if (!typed.isEmpty()) {
        const QFileInfo info(typed);
        // Only the folder has to exist, not the program: "/opt/tools/run" starts in /opt/tools
        // even when there is no such file as run. A relative path is resolved against the
        // process's current directory.
        if (info.absoluteDir().exists())
            return QUrl::fromLocalFile(info.absolutePath());
    }
    // Tried in order, with the user's own folder ahead of the system ones. If none is a directory,
    // the result is an empty URL.
    const QStringList usual{QDir::homePath() + QStringLiteral("/.local/bin"), QStringLiteral("/usr/local/bin"),
                            QStringLiteral("/usr/bin")};
    for (const QString &folder : usual) {
        if (QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    }
    return {};
}

void LocalAICommandEditor::addEnvironmentVariable()
{
    m_draft->addEnvironmentVariable();
}

void LocalAICommandEditor::removeEnvironmentVariable(const QString &rowId)
{
    // Text that is not a UUID parses to a null id, which is passed to the draft as it is.
    m_draft->removeEnvironmentVariable(QUuid::fromString(rowId));
}

void LocalAICommandEditor::setVariableName(const QString &rowId, const QString &name)
{
    updateRow(rowId, [&](EnvVarDraftRow &row) { row.name = name; });
}

void LocalAICommandEditor::setVariableValue(const QString &rowId, const QString &value)
{
    updateRow(rowId, [&](EnvVarDraftRow &row) { row.value = value; });
}

void LocalAICommandEditor::setVariableSecret(const QString &rowId, bool secret)
{
    updateRow(rowId, [&](EnvVarDraftRow &row) {
        if (row.isSecret == secret)
            return;
        // A stored secret is never brought into a plain field: it has to be
        // typed again.
        if (!secret && row.hasStoredSecret) {
            // This also drops a replacement typed over the stored secret. A secret row without the
            // stored marker skips this block and keeps its typed value when switched to plain.
            // Switching back to secret does not bring the marker back.
            row.value.clear();
            row.hasStoredSecret = false;
        }
        row.isSecret = secret;
    });
}

// Works on a copy of the matching row, so the draft learns of the edit through
// updateEnvironmentVariable and can announce it.
void LocalAICommandEditor::updateRow(const QString &rowId, const std::function<void(EnvVarDraftRow &)> &change)
{
    const QUuid id = QUuid::fromString(rowId);
    for (EnvVarDraftRow row : m_draft->environmentVariables()) {
        if (row.id == id) {
            change(row);
            m_draft->updateEnvironmentVariable(row);
            // Leave at once: the update may alter the list this loop is walking.
            return;
        }
    }
}

// Rebuilds the whole list from the draft. The key for a row is the same text as its rowId role,
// the id that the row methods take back.
void LocalAICommandEditor::refreshRows()
{
    const auto &rows = m_draft->environmentVariables();
    m_rows.setRows(
        envVarRowRoles().rows(std::vector<EnvVarDraftRow>(rows.begin(), rows.end()),
                              [](const EnvVarDraftRow &row) { return row.id.toString(QUuid::WithoutBraces); }));
}

// Runs when the draft's validity or the saving flag changes, and signals only a real change. With
// a valid draft, starting a save turns canSave from true to false, and ending it turns it back.
void LocalAICommandEditor::refreshCanSave()
{
    const bool next = !m_saving && m_draft->canSave();
    if (next == m_canSave)
        return;
    m_canSave = next;
    Q_EMIT canSaveChanged();
}

// An earlier failure is cleared first, so its reason does not stay on show while the new attempt
// runs.
void LocalAICommandEditor::beginSave()
{
    if (!m_saveError.isEmpty()) {
        m_saveError.clear();
        Q_EMIT saveErrorChanged();
    }
    setSaving(true);
}

void LocalAICommandEditor::finishSave(const QString &error)
{
    // Saving ends before the error is published, so listeners of saveErrorChanged already see the
    // updated saving and canSave.
    setSaving(false);
    if (m_saveError != error) {
        m_saveError = error;
        Q_EMIT saveErrorChanged();
    }
}

void LocalAICommandEditor::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    // The flag must be set before refreshCanSave, which reads it. Directly connected listeners of
    // savingChanged run before canSave is recomputed.
    m_saving = saving;
    Q_EMIT savingChanged();
    refreshCanSave();
}

} // namespace Corvane

#include "moc_LocalAICommandEditor.cpp"
