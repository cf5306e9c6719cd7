#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"

#include "CorvaneTranslation/TranslationError.h"
#include "CorvaneTranslation/TranslationProvider.h"
#include "CorvaneTranslation/TranslationProviderRouter.h"
#include "CorvaneTranslation/WhisperTranslationProvider.h"
#include "Export/ExporterRegistry.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContext.h"

#include <QDir>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace Corvane {

namespace {

struct SiblingSegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    bool isIgnored = false;
};

std::vector<std::shared_ptr<Segment>> sortedByStart(std::vector<std::shared_ptr<Segment>> segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    return segments;
}

// Text providers translate every segment that is not ignored, exactly one
// translation each; ignored segments keep their text and their mark.
QCoro::Task<QList<SiblingSegment>> translateTexts(std::shared_ptr<TranslationProvider> provider,
                                                  std::vector<std::shared_ptr<Segment>> source,
                                                  TranslationLanguage sourceLanguage, TranslationLanguage target)
{
    QList<SiblingSegment> out;
    QStringList texts;
    for (const auto &segment : source) {
        out.append({segment->startSeconds(), segment->endSeconds(), segment->text(), segment->isIgnored()});
        if (!segment->isIgnored())
            texts.append(segment->text());
    }
    auto task = provider->translateBatch(texts, sourceLanguage, target);
    const QStringList translations = co_await std::move(task);
    if (translations.size() != texts.size()) {
        throw TranslationError::providerUnavailable(
            QStringLiteral("The provider returned %1 translations for %2 segments.")
                .arg(translations.size())
                .arg(texts.size()));
    }
    qsizetype next = 0;
    for (SiblingSegment &segment : out) {
        if (!segment.isIgnored)
            segment.text = translations[next++];
    }
    co_return out;
}

// Speech providers translate the recording's audio and bring their own times.
QCoro::Task<QList<SiblingSegment>> translateSpeech(std::shared_ptr<TranslationProvider> provider,
                                                   std::shared_ptr<Recording> recording,
                                                   std::optional<TranslationLanguage> spokenLanguage,
                                                   TranslationLanguage target)
{
    QString audioPath;
    if (recording && recording->audioFileURL()) {
        try {
            const Bookmark::Resolved resolved = Bookmark::resolve(*recording->audioFileURL());
            if (!resolved.isStale)
                audioPath = resolved.path;
        } catch (const CorvaneError &) {
        }
    }
    if (audioPath.isEmpty()) {
        throw TranslationError::providerUnavailable(
            QStringLiteral("The recording's audio is not available to translate from speech."));
    }
    auto task = provider->translateAudio(audioPath, spokenLanguage, target);
    const QList<TranslatedSegment> segments = co_await std::move(task);
    QList<SiblingSegment> out;
    for (const TranslatedSegment &segment : segments)
        out.append({segment.startSeconds, segment.endSeconds, segment.text, false});
    co_return out;
}

} // namespace

SubtitleExportViewModel::SubtitleExportViewModel(std::shared_ptr<Transcript> transcript, ModelContext &modelContext,
                                                 TranslationProviderRouter &router,
                                                 const ExporterRegistry &exporterRegistry,
                                                 FailureReporter reportFailure, QObject *parent)
    : ViewModel(parent)
    , m_transcript(std::move(transcript))
    , m_modelContext(modelContext)
    , m_router(router)
    , m_exporterRegistry(exporterRegistry)
    , m_reportFailure(std::move(reportFailure))
    , m_log(Logger::make(QStringLiteral("SubtitleExport")))
{
}

SubtitleExportViewModel::~SubtitleExportViewModel() = default;

void SubtitleExportViewModel::setFormat(ExportFormat format)
{
    if (m_format == format)
        return;
    m_format = format;
    Q_EMIT formatChanged();
}

QString SubtitleExportViewModel::formatName() const
{
    return rawValue(m_format);
}

void SubtitleExportViewModel::setFormatName(const QString &name)
{
    if (const auto format = enumFromRaw<ExportFormat>(name))
        setFormat(*format);
}

void SubtitleExportViewModel::setSelectedTargets(const QStringList &codes)
{
    QStringList unique;
    for (const QString &code : codes) {
        if (!unique.contains(code))
            unique.append(code);
    }
    if (m_selectedTargets == unique)
        return;
    const bool could = canExport();
    m_selectedTargets = unique;
    Q_EMIT selectedTargetsChanged();
    if (could != canExport())
        Q_EMIT canExportChanged();
}

void SubtitleExportViewModel::setDestination(const QString &folder)
{
    if (m_destination == folder)
        return;
    const bool could = canExport();
    m_destination = folder;
    Q_EMIT destinationChanged();
    if (could != canExport())
        Q_EMIT canExportChanged();
}

void SubtitleExportViewModel::setIsExporting(bool value)
{
    if (m_isExporting == value)
        return;
    const bool could = canExport();
    m_isExporting = value;
    Q_EMIT isExportingChanged();
    if (could != canExport())
        Q_EMIT canExportChanged();
}

void SubtitleExportViewModel::setStatusText(const QString &value)
{
    if (m_statusText == value)
        return;
    m_statusText = value;
    Q_EMIT statusTextChanged();
}

void SubtitleExportViewModel::setLastError(const QString &value)
{
    if (m_lastError == value)
        return;
    m_lastError = value;
    Q_EMIT lastErrorChanged();
}

void SubtitleExportViewModel::setLastWrittenFiles(const QStringList &value)
{
    if (m_lastWrittenFiles == value)
        return;
    m_lastWrittenFiles = value;
    Q_EMIT lastWrittenFilesChanged();
}

QString SubtitleExportViewModel::displayName(const QString &code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return code.toUpper();
    const QString name = QLocale::languageToString(locale.language());
    return name.isEmpty() ? code.toUpper() : name;
}

QString SubtitleExportViewModel::sourceLanguageCode() const
{
    const QString language = m_transcript->language();
    return language.isEmpty() ? QStringLiteral("en") : language;
}

QString SubtitleExportViewModel::sourceLanguageDisplayName() const
{
    return displayName(sourceLanguageCode());
}

QList<TranslationLanguage> SubtitleExportViewModel::availableTargets() const
{
    const auto provider = m_router.defaultProvider();
    if (!provider)
        return {};
    QList<TranslationLanguage> targets = provider->supportedTargetLanguages();
    const QString source = sourceLanguageCode();
    targets.removeIf([&](const TranslationLanguage &language) { return language.bcp47 == source; });
    return targets;
}

bool SubtitleExportViewModel::canExport() const
{
    return !m_destination.isEmpty() && !m_selectedTargets.isEmpty() && !m_isExporting;
}

void SubtitleExportViewModel::toggleTarget(const QString &code)
{
    QStringList codes = m_selectedTargets;
    if (!codes.removeOne(code))
        codes.append(code);
    setSelectedTargets(codes);
}

void SubtitleExportViewModel::startExport()
{
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto task = exportSubtitles();
        co_await std::move(task);
    });
}

QStringList SubtitleExportViewModel::runOrder() const
{
    // The offered order first; anything selected that the provider does not
    // offer (the default provider changed) after it, in code order, so the
    // provider says why it refuses.
    QStringList order;
    for (const TranslationLanguage &language : availableTargets()) {
        if (m_selectedTargets.contains(language.bcp47))
            order.append(language.bcp47);
    }
    QStringList rest;
    for (const QString &code : m_selectedTargets) {
        if (!order.contains(code))
            rest.append(code);
    }
    rest.sort();
    return order + rest;
}

QString SubtitleExportViewModel::baseFileName() const
{
    const auto recording = m_transcript->recording();
    const QString title = recording ? recording->title().trimmed() : QString();
    if (title.isEmpty())
        return QStringLiteral("transcript");
    QString stem = title;
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    stem.replace(QLatin1Char(':'), QLatin1Char('-'));
    return stem;
}

TranscriptExportDTO SubtitleExportViewModel::makeExportDTO(const std::vector<std::shared_ptr<Segment>> &segments,
                                                           const QString &languageCode) const
{
    const auto recording = m_transcript->recording();
    const double offset = m_transcript->startTimestampOffset();
    TranscriptExportDTO record;
    record.title = recording ? recording->title() : QStringLiteral("Transcript");
    record.createdAt = m_transcript->createdAt();
    record.language = languageCode;
    record.modelName = m_transcript->modelName();
    record.source = QStringLiteral("corvane");
    record.id = m_transcript->id();
    record.durationSeconds = recording ? recording->durationSeconds() : 0;
    for (const auto &segment : sortedByStart(segments)) {
        if (segment->isIgnored())
            continue;
        const auto speaker = segment->speaker();
        record.segments.append({segment->startSeconds() + offset, segment->endSeconds() + offset, segment->text(),
                                speaker ? std::optional<QString>(speaker->name()) : std::nullopt});
    }
    return record;
}

QString SubtitleExportViewModel::siblingModelTag(TranslationProviderKind providerKind, const QString &targetCode)
{
    switch (providerKind) {
    case TranslationProviderKind::whisperLocal:
        return WhisperTranslationProvider::kModelStamp;
    case TranslationProviderKind::deepl:
        return QStringLiteral("deepl:") + targetCode.toUpper();
    case TranslationProviderKind::appleLocal:
        return QStringLiteral("apple-translation:") + targetCode;
    case TranslationProviderKind::fake:
        return QStringLiteral("fake:") + targetCode;
    }
    return {};
}

QCoro::Task<std::shared_ptr<Transcript>> SubtitleExportViewModel::findOrCreateSibling(QString targetCode,
                                                                                      QString targetDisplayName)
{
    const Logger log = m_log;
    try {
        if (auto cached = Transcript::translatedCopy(m_modelContext, m_transcript->id(), targetCode)) {
            log.info(u"Reusing cached translation sibling for %1", pub(targetCode));
            co_return cached;
        }
    } catch (const std::exception &error) {
        log.error(u"findOrCreateSibling fetch failed for %1: %2. Falling through to fresh translation.",
                  pub(targetCode), pub(QString::fromUtf8(error.what())));
    }

    const auto provider = m_router.defaultProvider();
    if (!provider) {
        throw TranslationError::providerUnavailable(
            m_router.unavailableReason(TranslationProviderKind::appleLocal)
            + QStringLiteral(" Store a DeepL key or install a multilingual speech model to translate."));
    }
    const TranslationLanguage source{sourceLanguageCode(), sourceLanguageDisplayName()};
    const TranslationLanguage target{targetCode, targetDisplayName};
    QPointer<SubtitleExportViewModel> self(this);
    const auto transcript = m_transcript;

    QList<SiblingSegment> translated;
    if (provider->translatesAudio()) {
        // A transcript without a language leaves the spoken language to detection.
        const std::optional<TranslationLanguage> spoken = transcript->language().isEmpty() ? std::nullopt
                                                                                           : std::optional(source);
        auto task = translateSpeech(provider, transcript->recording(), spoken, target);
        translated = co_await std::move(task);
    } else {
        auto task = translateTexts(provider, sortedByStart(transcript->segments()), source, target);
        translated = co_await std::move(task);
    }
    if (!self)
        throw CancelledError(ErrorDomain::export_);

    auto sibling = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), targetCode,
                                    siblingModelTag(provider->kind(), targetCode), TranscriptStatus::complete);
    sibling->setParentTranscriptID(transcript->id());
    sibling->setTargetLanguage(targetCode);
    std::vector<std::shared_ptr<Segment>> segments;
    segments.reserve(std::size_t(translated.size()));
    for (const SiblingSegment &s : translated) {
        segments.push_back(
            Segment::make(QUuid::createUuid(), s.startSeconds, s.endSeconds, s.text, false, false, s.isIgnored));
    }
    sibling->setSegments(segments);
    m_modelContext.insert(sibling);
    try {
        m_modelContext.save();
    } catch (...) {
        // Leave nothing pending: a later save must not store a copy this run
        // reported as failed.
        m_modelContext.deleteModel(sibling);
        throw;
    }
    log.info(u"Persisted translation sibling for %1 with %2 segments", pub(targetCode), pub(qint64(segments.size())));
    co_return sibling;
}

void SubtitleExportViewModel::fail(const QString &message, const QString &logLine, std::optional<ErrorKind> kind,
                                   ErrorDomain domain, bool retryable)
{
    if (!logLine.isEmpty())
        m_log.error(u"%1", pub(logLine));
    setLastError(message);
    if (kind && m_reportFailure)
        m_reportFailure(domain, *kind, retryable);
    setIsExporting(false);
}

QCoro::Task<void> SubtitleExportViewModel::exportSubtitles()
{
    if (!canExport())
        co_return;
    const QString folder = m_destination;
    const QStringList targets = runOrder();
    QPointer<SubtitleExportViewModel> self(this);

    setIsExporting(true);
    setLastError({});
    setLastWrittenFiles({});

    const auto exporter = m_exporterRegistry.exporter(m_format);
    if (!exporter) {
        setLastError(QStringLiteral("No exporter registered for ") + rawValue(m_format));
        setIsExporting(false);
        co_return;
    }
    const QString extension = ExportFormats::fileExtension(m_format);
    const QString stem = baseFileName();
    const QString sourceCode = sourceLanguageCode();
    const QString sourceName = sourceLanguageDisplayName();
    const auto fileFor = [&](const QString &code) {
        return QDir(folder).filePath(stem + QLatin1Char('.') + code + QLatin1Char('.') + extension);
    };

    setStatusText(QStringLiteral("Writing ") + sourceName + QStringLiteral(" source…"));
    QStringList written;
    const QString sourceFile = fileFor(sourceCode);
    try {
        auto write = exporter->exportTo(makeExportDTO(m_transcript->segments(), sourceCode), sourceFile);
        co_await std::move(write);
    } catch (const CorvaneError &error) {
        if (self)
            fail(QStringLiteral("Source-language write failed: ") + error.message(),
                 QStringLiteral("Source write failed: ") + error.message(), ErrorKind::exportTargetUnreachable,
                 ErrorDomain::export_, false);
        co_return;
    }
    if (!self)
        co_return;
    written.append(sourceFile);

    for (const QString &code : targets) {
        QString name = displayName(code);
        for (const TranslationLanguage &language : availableTargets()) {
            if (language.bcp47 == code)
                name = language.displayName;
        }
        setStatusText(QStringLiteral("Translating ") + sourceName + QStringLiteral(" → ") + name + QStringLiteral("…"));
        std::shared_ptr<Transcript> sibling;
        try {
            auto find = findOrCreateSibling(code, name);
            sibling = co_await std::move(find);
        } catch (const CancelledError &) {
            co_return;
        } catch (const TranslationError &error) {
            if (self)
                fail(error.displayMessage(),
                     QStringLiteral("Translation to %1 failed: %2").arg(code, error.displayMessage()), error.kind(),
                     ErrorDomain::network, true);
            co_return;
        } catch (const std::exception &error) {
            const QString description = QString::fromUtf8(error.what());
            if (self)
                fail(description, QStringLiteral("Translation to %1 failed: %2").arg(code, description),
                     ErrorKind::networkServerError, ErrorDomain::network, true);
            co_return;
        }
        if (!self)
            co_return;

        const QString targetFile = fileFor(code);
        try {
            auto write = exporter->exportTo(makeExportDTO(sibling->segments(), code), targetFile);
            co_await std::move(write);
        } catch (const CorvaneError &error) {
            if (self)
                fail(QStringLiteral("Write to %1 file failed: %2").arg(code, error.message()),
                     QStringLiteral("Write %1 failed: %2").arg(code, error.message()),
                     ErrorKind::exportTargetUnreachable, ErrorDomain::export_, false);
            co_return;
        }
        if (!self)
            co_return;
        written.append(targetFile);
    }

    setStatusText(QStringLiteral("Done — wrote %1 files").arg(written.size()));
    setLastWrittenFiles(written);
    m_log.info(u"Subtitle export wrote %1 files to %2", pub(qint64(written.size())), priv(folder));
    setIsExporting(false);
}

} // namespace Corvane
