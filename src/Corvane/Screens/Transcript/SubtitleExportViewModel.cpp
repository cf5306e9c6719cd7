/*
 * Turns the sheet's choices into a set of subtitle files, one step at a time. The setters signal
 * only real changes, and canExport joins folder, targets and the running flag into the condition a
 * run starts on. A run copies its folder and target order, writes the source language, then
 * fetches or makes a translated transcript for each target and writes that. The object can be
 * destroyed while a step is awaited, so a QPointer is checked after the wait before members are
 * touched again.
 */
#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"

#include "Corvane/Screens/Transcript/TranslationSiblings.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Export/ExporterRegistry.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

namespace Corvane {

namespace {

// Sorts its own copy of the list. Segments with equal starts keep their given order: A at 4.0, B
// at 1.5 and C at 4.0 come out as B, A, C.
std::vector<std::shared_ptr<Segment>> sortedByStart(std::vector<std::shared_ptr<Segment>> segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    return segments;
}

struct TargetRow
{
    TranslationLanguage language;
    bool selected = false;
};

const RoleTable<TargetRow> &subtitleTargetRoles()
{
    static const RoleTable<TargetRow> roles{
        {"code", [](const TargetRow &row) { return row.language.bcp47; }},
        {"label", [](const TargetRow &row) { return row.language.displayName; }},
        {"selected", [](const TargetRow &row) { return row.selected; }},
    };
    return roles;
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
    , m_targets(subtitleTargetRoles().names())
    , m_log(Logger::make(QStringLiteral("SubtitleExport")))
{
    // A new provider changes both the offered languages and hasTranslationProvider, which share
    // this signal. The rows are rebuilt first, so a handler finds the new list. The selection is
    // left as it is.
    connect(&m_router, &TranslationProviderRouter::providersChanged, this, [this] {
        publishTargets();
        Q_EMIT targetsChanged();
    });
    publishTargets();
}

// Rows come from the offered languages alone. A selected code that is not offered gets no row, yet
// it stays in m_selectedTargets, counts for canExport and is still run.
void SubtitleExportViewModel::publishTargets()
{
    std::vector<TargetRow> rows;
    for (const TranslationLanguage &language : availableTargets())
        rows.push_back({language, m_selectedTargets.contains(language.bcp47)});
    m_targets.setRows(subtitleTargetRoles().rows(rows, [](const TargetRow &row) { return row.language.bcp47; }));
}

QUrl SubtitleExportViewModel::documentsFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void SubtitleExportViewModel::chooseDestination(const QUrl &folder)
{
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return;
    // Cleaning gives one spelling per path: "/tmp/a/../subs/" is stored as "/tmp/subs", so picking
    // the same folder again raises no signal.
    setDestination(QDir::cleanPath(folder.toLocalFile()));
}

bool SubtitleExportViewModel::hasTranslationProvider() const
{
    return m_router.defaultProvider() != nullptr;
}

SubtitleExportViewModel::~SubtitleExportViewModel() = default;

// canExport does not depend on the format. A run reads the format before its first wait, so a
// later change counts for the next run.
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

// The first of each duplicate stays: de, fr, de becomes de, fr. Order counts in the comparison, so
// fr, de after de, fr is a change. Codes are not checked against the offered languages.
void SubtitleExportViewModel::setSelectedTargets(const QStringList &codes)
{
    QStringList unique;
    for (const QString &code : codes) {
        if (!unique.contains(code))
            unique.append(code);
    }
    if (m_selectedTargets == unique)
        return;
    // Read before and after the change, so that canExportChanged follows only a flip: the first
    // target chosen can raise it, a second one does not. setDestination and setIsExporting work
    // the same way.
    const bool could = canExport();
    m_selectedTargets = unique;
    publishTargets();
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

// exportSubtitles empties this text when a run starts, so the same failure in two runs is
// signalled twice despite the comparison.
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

// Gives the English language name: "de" is "German", and "pt-BR" is "Portuguese" without its
// region. A code QLocale does not know becomes the C locale and is shown in capitals, "xx" as
// "XX".
QString SubtitleExportViewModel::displayName(const QString &code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return code.toUpper();
    const QString name = QLocale::languageToString(locale.language());
    return name.isEmpty() ? code.toUpper() : name;
}

// The fallback also shapes the file name and the target list: with no language set, the source
// file ends in ".en" plus the extension, and "en" is not offered as a target.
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

// A provider is not required here: stored translations can be exported without one, as
// findOrCreateSibling looks for them before it asks the router.
bool SubtitleExportViewModel::canExport() const
{
    return !m_destination.isEmpty() && !m_selectedTargets.isEmpty() && !m_isExporting;
}

// The edit is made on a copy because setSelectedTargets compares the new list with the member. The
// stored list has no duplicates, so one removal is enough.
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
    // With de, fr, es offered and es, xx, de selected, this loop gives de, es and the next one
    // adds xx. The order of the clicks has no effect.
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
    // QDir::filePath would read a slash in the title as a folder, so it is replaced, and the colon
    // with it: "Q1/Q2: plan" becomes "Q1-Q2- plan".
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    stem.replace(QLatin1Char(':'), QLatin1Char('-'));
    return stem;
}

// Serves the source and the translated copies alike: segments and language code come from the
// caller, while title, id, model name, creation date and time offset come from the source
// transcript.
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
    // The offset is added to both ends: a segment from 2.0 to 3.5 with an offset of 60 is written
    // as 62.0 to 63.5. A segment without a speaker carries no name, not an empty one.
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
    return TranslationSiblings::modelTag(providerKind, targetCode);
}

// The strings are taken by value because the coroutine uses the code again after its wait. A
// stored copy is preferred to a new translation, and a failed lookup is only logged, at the price
// of translating afresh.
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
    // This object may be gone after the await below. The guard tells, and the local pointer keeps
    // the transcript alive during the translation.
    QPointer<SubtitleExportViewModel> self(this);
    const auto transcript = m_transcript;

    // Text goes out as the source language ("en" when unknown); speech
    // without a known language is left to detection.
    const std::optional<TranslationLanguage> from = provider->translatesAudio() && transcript->language().isEmpty()
        ? std::nullopt
        : std::optional(source);
    auto translating = TranslationSiblings::translate(provider, transcript, from, target);
    const QList<TranslationSiblings::Cue> translated = co_await std::move(translating);
    // Thrown before the store, so a translation that outlives this object is dropped;
    // exportSubtitles catches this type and ends quietly. No further wait follows, so members can
    // be used up to the return.
    if (!self)
        throw CancelledError(ErrorDomain::export_);
    const auto sibling = TranslationSiblings::store(m_modelContext, *transcript, targetCode,
                                                    siblingModelTag(provider->kind(), targetCode), translated);
    const auto segments = sibling->segments();
    log.info(u"Persisted translation sibling for %1 with %2 segments", pub(targetCode), pub(qint64(segments.size())));
    co_return sibling;
}

// Ends a failed run. The error text is set before the running flag falls, so a handler of
// isExportingChanged finds it. An empty log line or an absent kind skips that step. The status
// text is kept and still names the failed step.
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
    // Folder and targets are copied, so edits made during the run do not divert it. The flag set
    // below makes a second call stop at canExport.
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
    // The captured references are to locals of this coroutine, which last for the whole run. Stem
    // "Weekly", code "de" and extension "srt" give "Weekly.de.srt" in the folder.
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
        // A fallback for a code that is not offered; the provider's own name replaces it. The list
        // is read anew for each target because the default provider can change between steps.
        QString name = displayName(code);
        for (const TranslationLanguage &language : availableTargets()) {
            if (language.bcp47 == code)
                name = language.displayName;
        }
        setStatusText(QStringLiteral("Translating ") + sourceName + QStringLiteral(" → ") + name + QStringLiteral("…"));
        std::shared_ptr<Transcript> sibling;
        // findOrCreateSibling throws CancelledError when this object is gone, so that handler
        // touches no member. The other two report a retryable network failure: a TranslationError
        // with its own kind and text, the rest as a server error.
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

        // The translation is stored by now. If this write fails, a later run can find the copy and
        // only has to write the file.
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

    // The count includes the source file, so two targets give 3. The list is published only after
    // a full run: a failure leaves it empty, though earlier files stay in the folder. The running
    // flag falls last, when the outcome is complete.
    setStatusText(QStringLiteral("Done — wrote %1 files").arg(written.size()));
    setLastWrittenFiles(written);
    m_log.info(u"Subtitle export wrote %1 files to %2", pub(qint64(written.size())), priv(folder));
    setIsExporting(false);
}

} // namespace Corvane

#include "moc_SubtitleExportViewModel.cpp"
