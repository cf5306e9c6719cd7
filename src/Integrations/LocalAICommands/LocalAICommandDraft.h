#pragma once

// The editable copy of one local AI command that the command editor binds to.
// The stored command has structured values; the draft has what the controls
// show: the arguments as text (one per line), a kind plus the file name of
// each output kind, a kind plus a path for the working directory, and editable
// environment rows. Nothing is stored or written to the keychain while a draft
// is edited; the settings model turns it into a command on save.
//
//  - Arguments: the text is split at every line break (LF, VT, FF, CR, CRLF,
//    NEL, U+2028, U+2029); each line is trimmed of horizontal space and empty
//    lines are dropped. Spaces and quotes inside a line belong to the
//    argument: there is no shell-style splitting.
//  - Output: only the file name of the chosen kind is stored; an empty name
//    stores the default ("log.md", "wiki/{{title}}.md").
//  - A secret's value is never read back: a row made from a keychain
//    reference has an empty value and hasStoredSecret set.
// Changes are signalled only when a value really changes. Main thread only.

#include "Integrations/LocalAICommands/EnvVarDraftRow.h"
#include "Integrations/LocalAICommands/LocalAICommandDraftKinds.h"
#include "Models/LocalAICommand.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <vector>

namespace Corvane {

struct LocalAICommandPreset;

class LocalAICommandDraft : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString executablePath READ executablePath WRITE setExecutablePath NOTIFY executablePathChanged FINAL)
    Q_PROPERTY(QString argumentsText READ argumentsText WRITE setArgumentsText NOTIFY argumentsTextChanged FINAL)
    Q_PROPERTY(QString outputBehaviorKind READ outputBehaviorKindText WRITE setOutputBehaviorKindText NOTIFY
                   outputBehaviorKindChanged FINAL)
    Q_PROPERTY(QString appendToLogFilename READ appendToLogFilename WRITE setAppendToLogFilename NOTIFY
                   appendToLogFilenameChanged FINAL)
    Q_PROPERTY(QString writeToWikiFilenameTemplate READ writeToWikiFilenameTemplate WRITE setWriteToWikiFilenameTemplate
                   NOTIFY writeToWikiFilenameTemplateChanged FINAL)
    Q_PROPERTY(QString stdinPayload READ stdinPayloadText WRITE setStdinPayloadText NOTIFY stdinPayloadChanged FINAL)
    Q_PROPERTY(QString workingDirectoryKind READ workingDirectoryKindText WRITE setWorkingDirectoryKindText NOTIFY
                   workingDirectoryKindChanged FINAL)
    Q_PROPERTY(QString customWorkingDirectory READ customWorkingDirectory WRITE setCustomWorkingDirectory NOTIFY
                   customWorkingDirectoryChanged FINAL)
    Q_PROPERTY(int timeoutSeconds READ timeoutSeconds WRITE setTimeoutSeconds NOTIFY timeoutSecondsChanged FINAL)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(bool isNameValid READ isNameValid NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString executableValidationKey READ executableValidationKey NOTIFY executablePathChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY validityChanged FINAL)

public:
    static constexpr QLatin1StringView defaultLogFilename{"log.md"};
    static constexpr QLatin1StringView defaultWikiFilenameTemplate{"wiki/{{title}}.md"};
    static constexpr int defaultTimeoutSeconds = 60;

    // A new command with every default.
    explicit LocalAICommandDraft(QUuid id, QObject *parent = nullptr);
    // An editable copy of a stored command.
    explicit LocalAICommandDraft(const LocalAICommand &command, QObject *parent = nullptr);

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    QString executablePath() const { return m_executablePath; }
    QString argumentsText() const { return m_argumentsText; }
    TriggerEvent triggerEvent() const { return TriggerEvent::onAutoExport; }
    OutputBehaviorKind outputBehaviorKind() const { return m_outputBehaviorKind; }
    QString appendToLogFilename() const { return m_appendToLogFilename; }
    QString writeToWikiFilenameTemplate() const { return m_writeToWikiFilenameTemplate; }
    StdinPayload stdinPayload() const { return m_stdinPayload; }
    WorkingDirectoryKind workingDirectoryKind() const { return m_workingDirectoryKind; }
    QString customWorkingDirectory() const { return m_customWorkingDirectory; }
    int timeoutSeconds() const { return m_timeoutSeconds; }
    bool enabled() const { return m_enabled; }
    const QList<EnvVarDraftRow> &environmentVariables() const { return m_environmentVariables; }

    void setName(const QString &value);
    void setExecutablePath(const QString &value);
    void setArgumentsText(const QString &value);
    void setOutputBehaviorKind(OutputBehaviorKind value);
    void setAppendToLogFilename(const QString &value);
    void setWriteToWikiFilenameTemplate(const QString &value);
    void setStdinPayload(StdinPayload value);
    void setWorkingDirectoryKind(WorkingDirectoryKind value);
    void setCustomWorkingDirectory(const QString &value);
    void setTimeoutSeconds(int value);
    void setEnabled(bool value);

    // Environment rows.
    Q_INVOKABLE void addEnvironmentVariable();
    // Removes every row with that id; the keychain is left alone until save.
    void removeEnvironmentVariable(const QUuid &rowID);
    // Replaces the row with the same id; an unknown id changes nothing.
    void updateEnvironmentVariable(const EnvVarDraftRow &row);

    // Sets name, executable and arguments from a preset; nothing else changes.
    void applyPreset(const LocalAICommandPreset &preset);
    // The built-in preset with that id; an unknown id changes nothing.
    Q_INVOKABLE void applyPreset(const QString &presetID);

    // Validation, as the editor enables its Save button.
    bool isNameValid() const;
    bool executableExists() const;
    bool executableIsExecutable() const;
    // "localAIIngest.editor.validation.executableOk", "…notExecutable",
    // "…executableMissing", or empty while the path is empty.
    QString executableValidationKey() const;
    bool canSave() const { return isNameValid() && executableExists() && executableIsExecutable(); }

    // The stored command this draft describes, with `environmentVariables`
    // as worked out by the settings model (taken over unchanged).
    LocalAICommand makeCommand(std::vector<EnvVarSpec> environmentVariables) const;

    static QStringList argumentsFromText(const QString &text);
    static QString textFromArguments(const QStringList &arguments);

Q_SIGNALS:
    void nameChanged();
    void executablePathChanged();
    void argumentsTextChanged();
    void outputBehaviorKindChanged();
    void appendToLogFilenameChanged();
    void writeToWikiFilenameTemplateChanged();
    void stdinPayloadChanged();
    void workingDirectoryKindChanged();
    void customWorkingDirectoryChanged();
    void timeoutSecondsChanged();
    void enabledChanged();
    void environmentVariablesChanged();
    void validityChanged();

private:
    QString outputBehaviorKindText() const { return rawValue(m_outputBehaviorKind); }
    void setOutputBehaviorKindText(const QString &raw);
    QString stdinPayloadText() const { return rawValue(m_stdinPayload); }
    void setStdinPayloadText(const QString &raw);
    QString workingDirectoryKindText() const { return rawValue(m_workingDirectoryKind); }
    void setWorkingDirectoryKindText(const QString &raw);

    QUuid m_id;
    QString m_name;
    QString m_executablePath;
    QString m_argumentsText;
    OutputBehaviorKind m_outputBehaviorKind = OutputBehaviorKind::discardStdout;
    QString m_appendToLogFilename = defaultLogFilename;
    QString m_writeToWikiFilenameTemplate = defaultWikiFilenameTemplate;
    StdinPayload m_stdinPayload = StdinPayload::none;
    WorkingDirectoryKind m_workingDirectoryKind = WorkingDirectoryKind::vaultRoot;
    QString m_customWorkingDirectory;
    int m_timeoutSeconds = defaultTimeoutSeconds;
    bool m_enabled = true;
    QList<EnvVarDraftRow> m_environmentVariables;
};

} // namespace Corvane
