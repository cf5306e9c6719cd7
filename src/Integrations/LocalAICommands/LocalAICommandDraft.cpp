/*
 * Holds the editable form of one local AI command between loading and saving. The loading
 * constructor spreads a command over flat fields, the setters change them and signal real changes,
 * and makeCommand() builds a command from them again. Name and path stay as typed while they are
 * edited; makeCommand() trims them, and the validity checks trim a copy in the same way. Arguments
 * are edited as text with one argument per line, converted by argumentsFromText() and
 * textFromArguments().
 */
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"

#include "Integrations/LocalAICommands/LocalAICommandPreset.h"
#include "Platform/Overloaded.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

#include <unistd.h>

namespace Corvane {

namespace {

// Covers the Unicode line and paragraph breaks, not just "\n", so pasted text splits whichever of
// these it uses. A CR LF pair counts as two breaks; the empty piece between them is dropped by
// argumentsFromText().
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Spaces, tabs and the other space separators; line breaks are gone by now.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// For blank text `begin` runs up to `end` and the second loop does not start, which gives an empty
// string.
QString trimmedHorizontally(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// Returns whether the value changed. Setters signal on true alone, so a two-way binding that
// writes the same value back does not loop.
template<typename T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

LocalAICommandDraft::LocalAICommandDraft(QUuid id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
    // validityChanged follows from these two signals, so the setters for name and path need not
    // emit it themselves.
    connect(this, &LocalAICommandDraft::nameChanged, this, &LocalAICommandDraft::validityChanged);
    connect(this, &LocalAICommandDraft::executablePathChanged, this, &LocalAICommandDraft::validityChanged);
}

LocalAICommandDraft::LocalAICommandDraft(const LocalAICommand &command, QObject *parent)
    : LocalAICommandDraft(command.id, parent)
{
    // Fields are set directly instead of through the setters, so loading emits no change signals.
    m_name = command.name;
    m_executablePath = command.executablePath;
    m_argumentsText = textFromArguments(command.argumentsTemplate);
    std::visit(Overloaded{
                   [this](const DiscardStdout &) { m_outputBehaviorKind = OutputBehaviorKind::discardStdout; },
                   [this](const AppendToLog &log) {
                       m_outputBehaviorKind = OutputBehaviorKind::appendToLog;
                       m_appendToLogFilename = log.filename;
                   },
                   [this](const WriteToWikiPage &wiki) {
                       m_outputBehaviorKind = OutputBehaviorKind::writeToWikiPage;
                       m_writeToWikiFilenameTemplate = wiki.filenameTemplate;
                   },
               },
               command.outputBehavior);
    m_stdinPayload = command.stdinPayload;
    std::visit(Overloaded{
                   [this](const VaultRootDirectory &) { m_workingDirectoryKind = WorkingDirectoryKind::vaultRoot; },
                   [this](const HomeDirectory &) { m_workingDirectoryKind = WorkingDirectoryKind::homeDirectory; },
                   [this](const CustomDirectory &custom) {
                       m_workingDirectoryKind = WorkingDirectoryKind::custom;
                       m_customWorkingDirectory = custom.path;
                   },
               },
               command.workingDirectory);
    // Bounded before the cast to int: -5 becomes 0, 3000000000 becomes 2147483647.
    m_timeoutSeconds = int(std::clamp<qint64>(command.timeoutSeconds, 0, std::numeric_limits<int>::max()));
    m_enabled = command.enabled;
    for (const EnvVarSpec &variable : command.environmentVariables) {
        EnvVarDraftRow row;
        row.name = variable.name;
        row.storedName = variable.name;
        if (const auto *literal = std::get_if<LiteralValue>(&variable.value)) {
            row.value = literal->value;
        } else {
            // A value that is not a literal is treated as a stored secret, and `value` is left
            // empty rather than fetched.
            row.isSecret = true;
            row.hasStoredSecret = true;
        }
        m_environmentVariables.append(std::move(row));
    }
}

void LocalAICommandDraft::setName(const QString &value)
{
    if (assign(m_name, value))
        Q_EMIT nameChanged();
}

void LocalAICommandDraft::setExecutablePath(const QString &value)
{
    if (assign(m_executablePath, value))
        Q_EMIT executablePathChanged();
}

void LocalAICommandDraft::setArgumentsText(const QString &value)
{
    if (assign(m_argumentsText, value))
        Q_EMIT argumentsTextChanged();
}

// Changing the kind leaves both file names alone, so switching away and back restores what was
// typed.
void LocalAICommandDraft::setOutputBehaviorKind(OutputBehaviorKind value)
{
    if (assign(m_outputBehaviorKind, value))
        Q_EMIT outputBehaviorKindChanged();
}

void LocalAICommandDraft::setAppendToLogFilename(const QString &value)
{
    if (assign(m_appendToLogFilename, value))
        Q_EMIT appendToLogFilenameChanged();
}

void LocalAICommandDraft::setWriteToWikiFilenameTemplate(const QString &value)
{
    if (assign(m_writeToWikiFilenameTemplate, value))
        Q_EMIT writeToWikiFilenameTemplateChanged();
}

void LocalAICommandDraft::setStdinPayload(StdinPayload value)
{
    if (assign(m_stdinPayload, value))
        Q_EMIT stdinPayloadChanged();
}

void LocalAICommandDraft::setWorkingDirectoryKind(WorkingDirectoryKind value)
{
    if (assign(m_workingDirectoryKind, value))
        Q_EMIT workingDirectoryKindChanged();
}

void LocalAICommandDraft::setCustomWorkingDirectory(const QString &value)
{
    if (assign(m_customWorkingDirectory, value))
        Q_EMIT customWorkingDirectoryChanged();
}

void LocalAICommandDraft::setTimeoutSeconds(int value)
{
    if (assign(m_timeoutSeconds, value))
        Q_EMIT timeoutSecondsChanged();
}

void LocalAICommandDraft::setEnabled(bool value)
{
    if (assign(m_enabled, value))
        Q_EMIT enabledChanged();
}

// The QML side speaks raw values; text that names no case is ignored.
void LocalAICommandDraft::setOutputBehaviorKindText(const QString &raw)
{
    if (const auto kind = enumFromRaw<OutputBehaviorKind>(raw))
        setOutputBehaviorKind(*kind);
}

void LocalAICommandDraft::setStdinPayloadText(const QString &raw)
{
    if (const auto payload = enumFromRaw<StdinPayload>(raw))
        setStdinPayload(*payload);
}

void LocalAICommandDraft::setWorkingDirectoryKindText(const QString &raw)
{
    if (const auto kind = enumFromRaw<WorkingDirectoryKind>(raw))
        setWorkingDirectoryKind(*kind);
}

void LocalAICommandDraft::addEnvironmentVariable()
{
    m_environmentVariables.append(EnvVarDraftRow{});
    Q_EMIT environmentVariablesChanged();
}

void LocalAICommandDraft::removeEnvironmentVariable(const QUuid &rowID)
{
    // An unknown id removes nothing and so gives no signal.
    if (m_environmentVariables.removeIf([&](const EnvVarDraftRow &row) { return row.id == rowID; }) > 0)
        Q_EMIT environmentVariablesChanged();
}

void LocalAICommandDraft::updateEnvironmentVariable(const EnvVarDraftRow &row)
{
    for (EnvVarDraftRow &existing : m_environmentVariables) {
        if (existing.id == row.id) {
            if (assign(existing, row))
                Q_EMIT environmentVariablesChanged();
            // Leaves right after the signal: a slot may change the list, and the loop must not go
            // on over it.
            return;
        }
    }
}

void LocalAICommandDraft::applyPreset(const LocalAICommandPreset &preset)
{
    // Goes through the setters so that views and validity follow. Other settings, such as
    // environment variables and the time limit, stay as they are.
    setName(preset.name);
    setExecutablePath(preset.executablePath);
    setArgumentsText(textFromArguments(preset.argumentsTemplate));
}

void LocalAICommandDraft::applyPreset(const QString &presetID)
{
    if (const auto preset = LocalAICommandPreset::find(presetID))
        applyPreset(*preset);
}

bool LocalAICommandDraft::isNameValid() const
{
    // Judged on trimmed text because makeCommand() saves the trimmed name; a name of three spaces
    // would be saved as an empty one.
    return !m_name.trimmed().isEmpty();
}

bool LocalAICommandDraft::executableExists() const
{
    const QString path = m_executablePath.trimmed();
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool LocalAICommandDraft::executableIsExecutable() const
{
    const QString path = m_executablePath.trimmed();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A folder has the execute bit too; only a file runs.
    return info.exists() && info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// The order of the checks decides the message: a missing file also fails the execute check, so
// existence is asked first. An empty path has no key, as there is nothing to judge yet.
QString LocalAICommandDraft::executableValidationKey() const
{
    if (m_executablePath.trimmed().isEmpty())
        return {};
    if (!executableExists())
        return QStringLiteral("localAIIngest.editor.validation.executableMissing");
    if (!executableIsExecutable())
        return QStringLiteral("localAIIngest.editor.validation.notExecutable");
    return QStringLiteral("localAIIngest.editor.validation.executableOk");
}

// The variables come from the caller ready-made; the draft's own rows are not read here. The
// command keeps the draft's id, so an upsert() replaces the stored one instead of adding another.
LocalAICommand LocalAICommandDraft::makeCommand(std::vector<EnvVarSpec> environmentVariables) const
{
    LocalAICommand command;
    command.id = m_id;
    command.name = m_name.trimmed();
    command.executablePath = m_executablePath.trimmed();
    command.argumentsTemplate = argumentsFromText(m_argumentsText);
    command.triggerEvent = triggerEvent();
    switch (m_outputBehaviorKind) {
    case OutputBehaviorKind::discardStdout:
        command.outputBehavior = DiscardStdout{};
        break;
    case OutputBehaviorKind::appendToLog:
        // An empty name falls back to the default here, when the command is built, so the field
        // can be empty while editing.
        command.outputBehavior = AppendToLog{m_appendToLogFilename.isEmpty() ? QString(defaultLogFilename)
                                                                             : m_appendToLogFilename};
        break;
    case OutputBehaviorKind::writeToWikiPage:
        command.outputBehavior = WriteToWikiPage{m_writeToWikiFilenameTemplate.isEmpty()
                                                     ? QString(defaultWikiFilenameTemplate)
                                                     : m_writeToWikiFilenameTemplate};
        break;
    }
    command.stdinPayload = m_stdinPayload;
    switch (m_workingDirectoryKind) {
    case WorkingDirectoryKind::vaultRoot:
        command.workingDirectory = VaultRootDirectory{};
        break;
    case WorkingDirectoryKind::homeDirectory:
        command.workingDirectory = HomeDirectory{};
        break;
    case WorkingDirectoryKind::custom:
        command.workingDirectory = CustomDirectory{m_customWorkingDirectory};
        break;
    }
    command.timeoutSeconds = m_timeoutSeconds;
    command.enabled = m_enabled;
    command.environmentVariables = std::move(environmentVariables);
    return command;
}

// "--in\r\n  {{title}} \n" gives "--in" and "{{title}}": each line is one argument, trimmed at its
// ends, and blank lines vanish. Spaces inside a line do not split it, so "-p a b" stays one
// argument.
QStringList LocalAICommandDraft::argumentsFromText(const QString &text)
{
    QStringList arguments;
    qsizetype start = 0;
    // Reads `start` by reference, so it must run before `start` moves to the next line.
    const auto take = [&](qsizetype end) {
        QString argument = trimmedHorizontally(QStringView(text).sliced(start, end - start));
        if (!argument.isEmpty())
            arguments.append(std::move(argument));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            take(i);
            start = i + 1;
        }
    }
    // The last line may have no break after it to trigger the call in the loop.
    take(text.size());
    return arguments;
}

// Undoes argumentsFromText() for arguments that are not empty, hold no line break and have no
// space at either end.
QString LocalAICommandDraft::textFromArguments(const QStringList &arguments)
{
    return arguments.join(QLatin1Char('\n'));
}

} // namespace Corvane

#include "moc_LocalAICommandDraft.cpp"
