#pragma once

// Drives the subtitle export of one transcript: one run writes an SRT or
// VTT file in the transcript's own language and one per selected target
// language into a chosen folder, named "<stem>.<code>.<ext>".
//
// Each translation is stored as a translated copy of the transcript (a
// transcript whose parent is the source and whose target language is the
// code); a later run, or the transcript's translation tab, reuses a stored
// copy instead of translating again.
//
// What a run keeps sound:
// - targets are offered from the default provider's own list, less the
//   source language, and run in that order;
// - a copy is stored only when every segment got its translation (a short
//   answer fails the run and stores nothing);
// - ignored segments are never sent for translation; their copies carry the
//   ignored mark, so no file shows them;
// - a provider that translates speech (the on-device speech model) makes
//   the copy from the recording's audio, with its own segment times.
//
// The run's outcome is in the observed fields; export() never throws. A
// failure ends the run at the first failing step, keeps what was written
// and stored before it, sets lastError and is reported once through the
// failure reporter (when one is given).

#include "Translation/TranslationLanguage.h"
#include "Translation/TranslationProviderKind.h"
#include "Export/ExportFormat.h"
#include "Export/TranscriptExportDTO.h"
#include "Platform/ErrorTaxonomy.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class ExporterRegistry;
class ModelContext;
class Segment;
class Transcript;
class TranslationProvider;
class TranslationProviderRouter;

class SubtitleExportViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString format READ formatName WRITE setFormatName NOTIFY formatChanged FINAL)
    Q_PROPERTY(
        QStringList selectedTargets READ selectedTargets WRITE setSelectedTargets NOTIFY selectedTargetsChanged FINAL)
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY destinationChanged FINAL)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QStringList lastWrittenFiles READ lastWrittenFiles NOTIFY lastWrittenFilesChanged FINAL)
    Q_PROPERTY(QString sourceLanguageDisplayName READ sourceLanguageDisplayName CONSTANT FINAL)
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged FINAL)
    // The offered targets as rows: code, label (the display name), selected.
    Q_PROPERTY(Corvane::RowListModel *targets READ targets CONSTANT FINAL)
    // No provider can translate now (nothing offered; the sheet says so).
    // Where the folder chooser opens, every time.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT FINAL)
    Q_PROPERTY(bool hasTranslationProvider READ hasTranslationProvider NOTIFY targetsChanged FINAL)

public:
    // Called once per reported failure: domain, kind, retryable.
    using FailureReporter = std::function<void(ErrorDomain, ErrorKind, bool)>;

    SubtitleExportViewModel(std::shared_ptr<Transcript> transcript, ModelContext &modelContext,
                            TranslationProviderRouter &router, const ExporterRegistry &exporterRegistry,
                            FailureReporter reportFailure = {}, QObject *parent = nullptr);
    ~SubtitleExportViewModel() override;

    ExportFormat format() const { return m_format; }
    void setFormat(ExportFormat format);
    QString formatName() const;
    void setFormatName(const QString &name);
    QStringList selectedTargets() const { return m_selectedTargets; }
    void setSelectedTargets(const QStringList &codes);
    QString destination() const { return m_destination; }
    void setDestination(const QString &folder);
    bool isExporting() const { return m_isExporting; }
    QString statusText() const { return m_statusText; }
    QString lastError() const { return m_lastError; }
    QStringList lastWrittenFiles() const { return m_lastWrittenFiles; }

    QString sourceLanguageCode() const;
    QString sourceLanguageDisplayName() const;
    QList<TranslationLanguage> availableTargets() const;
    bool canExport() const;
    RowListModel *targets() { return &m_targets; }
    bool hasTranslationProvider() const;
    static QUrl documentsFolder();
    // The folder chooser's answer: a local folder becomes the destination;
    // anything else (no folder, a remote location) changes nothing.
    Q_INVOKABLE void chooseDestination(const QUrl &folder);

    Q_INVOKABLE void toggleTarget(const QString &code);
    // Starts a run (as view-model work).
    Q_INVOKABLE void startExport();
    // One run; its outcome is in the fields.
    QCoro::Task<void> exportSubtitles();

    QString baseFileName() const;
    TranscriptExportDTO makeExportDTO(const std::vector<std::shared_ptr<Segment>> &segments,
                                      const QString &languageCode) const;
    static QString siblingModelTag(TranslationProviderKind providerKind, const QString &targetCode);
    static QString displayName(const QString &code);

Q_SIGNALS:
    void formatChanged();
    void selectedTargetsChanged();
    void destinationChanged();
    void isExportingChanged();
    void statusTextChanged();
    void lastErrorChanged();
    void lastWrittenFilesChanged();
    void canExportChanged();
    void targetsChanged();

private:
    QCoro::Task<std::shared_ptr<Transcript>> findOrCreateSibling(QString targetCode, QString targetDisplayName);
    QStringList runOrder() const;
    void publishTargets();

    void setIsExporting(bool value);
    void setStatusText(const QString &value);
    void setLastError(const QString &value);
    void setLastWrittenFiles(const QStringList &value);
    void fail(const QString &message, const QString &logLine, std::optional<ErrorKind> kind, ErrorDomain domain,
              bool retryable);

    std::shared_ptr<Transcript> m_transcript;
    ModelContext &m_modelContext;
    TranslationProviderRouter &m_router;
    const ExporterRegistry &m_exporterRegistry;
    FailureReporter m_reportFailure;

    ExportFormat m_format = ExportFormat::srt;
    QStringList m_selectedTargets;
    QString m_destination;
    bool m_isExporting = false;
    QString m_statusText;
    QString m_lastError;
    QStringList m_lastWrittenFiles;
    RowListModel m_targets;
    Logger m_log;
};

} // namespace Corvane
