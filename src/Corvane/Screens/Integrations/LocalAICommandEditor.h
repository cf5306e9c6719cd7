#pragma once

// The command editor sheet's model: one LocalAICommandDraft (a new command or
// a copy of a stored one) with each field as a property the sheet binds to,
// its environment rows as a list, the built-in presets, and the save state.
//
//  - Save is possible only while the draft is valid (a name that is not
//    blank, an executable that exists and may be run) and no save runs.
//  - A secret row never shows its stored value: a row made from a stored
//    secret has an empty value and says so (storedSecret); turning its secret
//    switch off forgets the stored marker and empties the value, so the
//    secret is never moved into a plain field.
//  - Paths chosen in the file dialogs are used as chosen; only local files
//    are taken (a remote URL changes nothing).
// Nothing is stored here: the integrations pane hands draft() to the
// commands model and reports back through finishSave().

#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class LocalAICommandDraft;
struct EnvVarDraftRow;

class LocalAICommandEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the integrations pane")
    Q_PROPERTY(QString commandId READ commandId CONSTANT FINAL)
    // A new command (not yet stored).
    Q_PROPERTY(bool isNew READ isNew CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString executablePath READ executablePath WRITE setExecutablePath NOTIFY executablePathChanged FINAL)
    Q_PROPERTY(QString argumentsText READ argumentsText WRITE setArgumentsText NOTIFY argumentsTextChanged FINAL)
    // "discardStdout", "appendToLog", "writeToWikiPage".
    Q_PROPERTY(QString outputBehaviorKind READ outputBehaviorKind WRITE setOutputBehaviorKind NOTIFY
                   outputBehaviorKindChanged FINAL)
    Q_PROPERTY(QString appendToLogFilename READ appendToLogFilename WRITE setAppendToLogFilename NOTIFY
                   appendToLogFilenameChanged FINAL)
    Q_PROPERTY(QString writeToWikiFilenameTemplate READ writeToWikiFilenameTemplate WRITE
                   setWriteToWikiFilenameTemplate NOTIFY writeToWikiFilenameTemplateChanged FINAL)
    // "none", "rawNote", "noteWithFrontmatter".
    Q_PROPERTY(QString stdinPayload READ stdinPayload WRITE setStdinPayload NOTIFY stdinPayloadChanged FINAL)
    // "vaultRoot", "homeDirectory", "custom".
    Q_PROPERTY(QString workingDirectoryKind READ workingDirectoryKind WRITE setWorkingDirectoryKind NOTIFY
                   workingDirectoryKindChanged FINAL)
    Q_PROPERTY(QString customWorkingDirectory READ customWorkingDirectory WRITE setCustomWorkingDirectory NOTIFY
                   customWorkingDirectoryChanged FINAL)
    Q_PROPERTY(int timeoutSeconds READ timeoutSeconds WRITE setTimeoutSeconds NOTIFY timeoutSecondsChanged FINAL)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged FINAL)
    // "localAIIngest.editor.validation.executableOk", "…notExecutable",
    // "…executableMissing", or empty while the path is blank.
    Q_PROPERTY(QString executableValidationKey READ executableValidationKey NOTIFY executablePathChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
    // Why the last save changed nothing; empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged FINAL)
    // Roles "rowId", "name", "value", "isSecret", "storedSecret".
    Q_PROPERTY(Corvane::RowListModel *environmentRows READ environmentRows CONSTANT FINAL)

public:
    static constexpr int minimumTimeout = 5;
    static constexpr int maximumTimeout = 600;

    // Takes the draft over.
    LocalAICommandEditor(std::unique_ptr<LocalAICommandDraft> draft, bool isNew, QObject *parent = nullptr);
    ~LocalAICommandEditor() override;

    const LocalAICommandDraft &draft() const { return *m_draft; }
    QUuid id() const;
    QString commandId() const;
    bool isNew() const { return m_isNew; }

    QString name() const;
    QString executablePath() const;
    QString argumentsText() const;
    QString outputBehaviorKind() const;
    QString appendToLogFilename() const;
    QString writeToWikiFilenameTemplate() const;
    QString stdinPayload() const;
    QString workingDirectoryKind() const;
    QString customWorkingDirectory() const;
    int timeoutSeconds() const;
    bool enabled() const;
    QString executableValidationKey() const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    QString saveError() const { return m_saveError; }
    RowListModel *environmentRows() { return &m_rows; }

    void setName(const QString &value);
    void setExecutablePath(const QString &value);
    void setArgumentsText(const QString &value);
    void setOutputBehaviorKind(const QString &raw);
    void setAppendToLogFilename(const QString &value);
    void setWriteToWikiFilenameTemplate(const QString &value);
    void setStdinPayload(const QString &raw);
    void setWorkingDirectoryKind(const QString &raw);
    void setCustomWorkingDirectory(const QString &value);
    // Kept within 5 to 600 seconds.
    void setTimeoutSeconds(int value);
    void setEnabled(bool value);

    // Name, executable and arguments from the built-in preset `presetId`.
    Q_INVOKABLE void applyPreset(const QString &presetId);
    // A file or folder chosen in the sheet's dialogs; an empty or remote URL
    // changes nothing.
    Q_INVOKABLE void chooseExecutable(const QUrl &file);
    Q_INVOKABLE void chooseWorkingDirectory(const QUrl &folder);
    // Where the executable chooser starts: the folder of the path typed, or
    // the first of the usual program folders that exists.
    Q_INVOKABLE QUrl executableStartFolder() const;

    Q_INVOKABLE void addEnvironmentVariable();
    Q_INVOKABLE void removeEnvironmentVariable(const QString &rowId);
    Q_INVOKABLE void setVariableName(const QString &rowId, const QString &name);
    Q_INVOKABLE void setVariableValue(const QString &rowId, const QString &value);
    Q_INVOKABLE void setVariableSecret(const QString &rowId, bool secret);

    // The pane's save began, or ended with `error` (empty: stored).
    void beginSave();
    void finishSave(const QString &error);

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
    void canSaveChanged();
    void savingChanged();
    void saveErrorChanged();

private:
    // Applies `change` to the row `rowId`; an unknown row changes nothing.
    void updateRow(const QString &rowId, const std::function<void(EnvVarDraftRow &)> &change);
    void refreshRows();
    void refreshCanSave();
    void setSaving(bool saving);

    std::unique_ptr<LocalAICommandDraft> m_draft;
    bool m_isNew;
    RowListModel m_rows;
    bool m_canSave = false;
    bool m_saving = false;
    QString m_saveError;
};

} // namespace Corvane
