/*
 * Carries out what automation callers ask of the library: navigation through the coordinator,
 * exports, search, transcription and response files, all over the collaborators given in Services.
 * Transcripts are named by UUID and resolved when the operation runs. Exports and search turn
 * exceptions from the services into AutomationError, so a caller has one kind of failure to
 * handle. Files made for an export or a handed-over recording are reserved first and removed again
 * if the work fails. The object must outlive its running coroutines, since some read m_services
 * after a suspension.
 */
#include "Corvane/Automation/AutomationOperations.h"

#include "Corvane/Automation/AutomationError.h"
#include "Corvane/Automation/AutomationLog.h"
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Export/ExporterRegistry.h"
#include "Export/MarkdownExporter.h"
#include "Export/TranscriptExportDTO.h"
#include "Integrations/Destinations/DestinationSubfolder.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/VaultNoteWriter.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/AppPaths.h"
#include "Platform/LocalPath.h"
#include "Platform/Logging/Logger.h"
#include "Platform/RegularFile.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"
#include "Platform/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

using Code = AutomationErrorCode;

// The label for untitled notes is the one the automatic export uses, so a note exported on request
// reads the same as one written after a pipeline run.
TranscriptExportDTO exportRecord(const Transcript &transcript)
{
    return TranscriptExportDTO::from(transcript, std::nullopt, MarkdownAutoExportHook::untitledMarkerLabel());
}

// Brings a path into a form that can be compared as text: "/home/u/Notes/" and "/home/u/./Notes"
// both become "/home/u/Notes". Symbolic links are not resolved.
QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A file made for one piece of work goes again unless the work kept it.
class ReservedFile
{
public:
    explicit ReservedFile(QString path)
        : m_path(std::move(path))
    {
    }
    ~ReservedFile()
    {
        // Also runs while an exception unwinds the scope, so each way out that did not reach
        // keep() removes the file.
        if (!m_kept)
            QFile::remove(m_path);
    }
    // Two copies would both own one path, and the one that was not kept would delete the file the
    // other had kept.
    ReservedFile(const ReservedFile &) = delete;
    ReservedFile &operator=(const ReservedFile &) = delete;

    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

} // namespace

AutomationOperations::AutomationOperations(Services services)
    : m_services(std::move(services))
{
}

void AutomationOperations::showSearch(const QString &query)
{
    if (!m_services.coordinator)
        return;
    // The query is left before the selection changes, so it is already there when the search
    // screen is selected. The other navigation methods keep the same order.
    m_services.coordinator->setPendingSearchQuery(query);
    m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::search));
}

// The id is not checked here. A caller that must know whether the transcript exists looks it up
// first, as openLastTranscript and DesktopSearch::open do.
void AutomationOperations::openTranscript(const QUuid &id)
{
    if (!m_services.coordinator)
        return;
    m_services.coordinator->setPendingTranscriptID(id);
    m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

void AutomationOperations::newVoiceMemo(const QString &title)
{
    if (!m_services.coordinator)
        return;
    // An empty title is passed on as it is; a desktop action without a parameter sends one.
    m_services.coordinator->setPendingVoiceMemoTitle(title);
    m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::home));
}

void AutomationOperations::showHome()
{
    if (m_services.coordinator)
        m_services.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::home));
}

// A value means that a newest transcript exists, not that the screen changed: without a
// coordinator openTranscript does nothing and the entity is still returned.
std::optional<TranscriptEntity> AutomationOperations::openLastTranscript()
{
    const auto newest = queries().newestTranscript();
    if (!newest)
        return std::nullopt;
    openTranscript(newest->id());
    return TranscriptEntity::from(*newest);
}

// For operations where a missing transcript is an error. One whose recording is in the trash fails
// the same way as an unknown id, because the lookup leaves both out.
std::shared_ptr<Transcript> AutomationOperations::requireTranscript(const QUuid &id) const
{
    auto transcript = queries().transcript(id);
    if (!transcript) {
        throw automationError(Code::transcriptNotFound,
                              QStringLiteral("No transcript with the identifier %1.").arg(uuidText(id)));
    }
    return transcript;
}

QCoro::Task<QString> AutomationOperations::exportToVault(QUuid id)
{
    // The vault is tested before the transcript, so without a usable vault even an unknown id
    // reports vaultNotConfigured.
    if (!m_services.vaultStore || !isConfigured(m_services.vaultStore->recheckedStatus()))
        throw automationError(Code::vaultNotConfigured, QStringLiteral("No usable vault folder is set."));
    // The export works from this record alone; the transcript is let go at the end of the
    // statement, before anything suspends.
    const TranscriptExportDTO record = exportRecord(*requireTranscript(id));
    // The setting is read for each export, so a change applies from the next one on.
    const auto subfolder = DestinationSubfolder::sanitized(
        m_services.defaults.value(PipelineSettings::exportDestinationSubfolder));
    QString path;
    try {
        auto exporting = m_services.vaultStore->exportTranscript(record, ExportFormat::markdown, subfolder, true);
        path = co_await std::move(exporting);
    } catch (const std::exception &error) {
        throw automationError(Code::pipelineFailed, QStringLiteral("Vault export failed: ") + errorDescription(error));
    }
    automationLog().info(u"Exported transcript %1 to the vault", uuidText(id));
    co_return path;
}

QCoro::Task<QString> AutomationOperations::exportToFolder(QUuid id, QString folder)
{
    // A relative path would be resolved against this process's working directory, not the
    // caller's, so it is refused. The error text is the name of the parameter.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        throw automationError(Code::missingParameter, QStringLiteral("to"));
    const auto transcript = requireTranscript(id);
    if (m_services.vaultStore) {
        // Null unless the status is FolderConfigured; any other status leaves the export to go on
        // as to an ordinary folder.
        const auto *vault = std::get_if<FolderConfigured>(&m_services.vaultStore->vaultStatus());
        // With the vault at /home/u/Notes, a request for "/home/u/Notes/" matches and follows the
        // vault's subfolder and naming rules. A request for /home/u/Notes/Work does not match and
        // gets the file directly.
        if (vault && cleanFolder(vault->rootPath) == cleanFolder(folder)) {
            auto exporting = exportToVault(id);
            co_return co_await std::move(exporting);
        }
    }

    const auto recording = transcript->recording();
    // Without a recording the title is empty, which leads to the same "Transcript" base name as a
    // title of which sanitizing leaves nothing.
    const QString title = recording ? recording->title() : QString();
    QString base = VaultNoteWriter::sanitizeForFilename(title);
    if (base.isEmpty())
        base = QStringLiteral("Transcript");
    const TranscriptExportDTO record = exportRecord(*transcript);
    std::shared_ptr<const Exporter> exporter = m_services.exporters
        ? m_services.exporters->exporter(ExportFormat::markdown)
        : nullptr;
    // Without a registry the note is still the user's: their template, not
    // a fixed stand-in.
    if (!exporter)
        exporter = std::make_shared<MarkdownExporter>(m_services.defaults);
    try {
        // Taking the name first (an exclusive create) keeps an existing note
        // of that name, and a second export running at once, untouched.
        ReservedFile reserved(
            VaultNoteWriter::reserveCollisionFreePath(cleanFolder(folder), base, QStringLiteral("md")));
        auto writing = exporter->exportTo(record, reserved.path());
        co_await std::move(writing);
        // The note is complete only here. A throw before this line destroys `reserved` and so
        // removes the unfinished file before the catch below reports pipelineFailed.
        reserved.keep();
        automationLog().info(u"Exported transcript %1 to a folder", uuidText(id));
        co_return reserved.path();
    } catch (const std::exception &error) {
        throw automationError(Code::pipelineFailed, errorDescription(error));
    }
}

QCoro::Task<std::vector<SearchHit>> AutomationOperations::searchHits(QString query)
{
    if (query.isEmpty())
        throw automationError(Code::missingParameter, QStringLiteral("for"));
    // Without a search service the answer is an empty list, not an error.
    std::vector<SearchHit> hits;
    if (m_services.search) {
        try {
            auto searching = m_services.search(query, searchLimit);
            hits = co_await std::move(searching);
        } catch (const std::exception &error) {
            throw automationError(Code::pipelineFailed, errorDescription(error));
        }
    }
    // One hit per transcript, its best (the first of equal scores); a score
    // that is not a number never wins.
    std::vector<SearchHit> best;
    // For hits A 0.4, B 0.9, A 0.7 the first A is kept, B is added, and the second A replaces the
    // first in its place. The list is then A 0.7, B 0.9, and the sort below puts B first. An equal
    // score does not replace, so the earlier hit stays.
    for (const SearchHit &hit : hits) {
        auto kept = std::find_if(best.begin(), best.end(),
                                 [&](const SearchHit &other) { return other.transcriptID == hit.transcriptID; });
        if (kept == best.end()) {
            // Every comparison with NaN is false, so a NaN kept here could never be replaced by a
            // real score, and it would break the ordering that stable_sort requires.
            if (!std::isnan(hit.score))
                best.push_back(hit);
        } else if (hit.score > kept->score) {
            *kept = hit;
        }
    }
    // Replacing a hit in place can leave the list out of order. The stable sort keeps transcripts
    // with equal scores in the order in which they were first found.
    std::stable_sort(best.begin(), best.end(),
                     [](const SearchHit &a, const SearchHit &b) { return a.score > b.score; });
    // The lookup comes after the await, because a transcript can be deleted or moved to the trash
    // while the search is suspended.
    const EntityQueries lookup = queries();
    std::erase_if(best, [&](const SearchHit &hit) { return !lookup.transcript(hit.transcriptID); });
    // Holds the limit even when the search function returns more hits than it was asked for.
    if (best.size() > size_t(searchLimit))
        best.resize(searchLimit);
    co_return best;
}

QCoro::Task<std::vector<TranscriptEntity>> AutomationOperations::search(QString query)
{
    auto searching = searchHits(query);
    const std::vector<SearchHit> hits = co_await std::move(searching);
    std::vector<TranscriptEntity> result;
    const EntityQueries lookup = queries();
    // A hit carries only the transcript's id, so the model object is fetched again here; one that
    // no longer resolves is skipped and the order of the rest is kept.
    for (const SearchHit &hit : hits) {
        if (const auto transcript = lookup.transcript(hit.transcriptID))
            result.push_back(TranscriptEntity::from(*transcript));
    }
    co_return result;
}

QString AutomationOperations::titleForFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = LocalPath::displayText(info.fileName());
    // Only the last extension goes: "talk.final.wav" gives "talk.final" and "memo" stays "memo".
    // For ".wav" the stem is empty, so the whole name is the title.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem.isEmpty() ? name : stem;
}

// The common end of both transcribing operations. The function is taken by value, so the callable
// stays alive in this coroutine's frame while its task runs; what it throws passes through
// unchanged.
QCoro::Task<TranscriptEntity> AutomationOperations::transcribe(TranscribeFunction function, QString path, QString title)
{
    if (!function)
        throw automationError(Code::pipelineFailed, QStringLiteral("Transcription is not available."));
    auto running = function(LocalPath::toUrl(path), title);
    const std::shared_ptr<Transcript> transcript = co_await std::move(running);
    // Covers a function that returns null instead of throwing, so that callers can rely on getting
    // an entity or an exception.
    if (!transcript) {
        throw automationError(Code::pipelineFailed,
                              QStringLiteral("No transcript was made from %1.").arg(QFileInfo(path).fileName()));
    }
    co_return TranscriptEntity::from(*transcript);
}

// The checks run in order: a file: URL becomes a path, the path must be absolute, and the file
// must be a readable regular one. Strict parsing makes a malformed URL invalid instead of
// repairing it into some other path.
QCoro::Task<TranscriptEntity> AutomationOperations::transcribeFile(QString path)
{
    // A name that is not UTF-8 comes as a file: URL with its exact bytes.
    if (path.startsWith(QLatin1String("file:")))
        path = LocalPath::fromUrl(QUrl(path, QUrl::StrictMode));
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        throw automationError(Code::missingParameter, QStringLiteral("file"));
    // A FIFO, a device, a folder or a file that cannot be opened is the
    // caller's unreadable file, not a failed run.
    try {
        RegularFile::check(path);
    } catch (const RegularFileError &error) {
        throw automationError(Code::fileNotReadable, error.message());
    }
    const QString title = titleForFile(path);
    auto running = transcribe(m_services.transcribe, path, title);
    co_return co_await std::move(running);
}

QCoro::Task<TranscriptEntity> AutomationOperations::transcribeData(QString fileName, QByteArray data)
{
    // Any folders in the sent name are dropped: "../x/talk.wav" comes down to "talk.wav". A name
    // with a leading dot is refused, so the file never lands in the recordings folder as a hidden
    // one.
    QString name = VaultNoteWriter::sanitizeForFilename(QFileInfo(fileName).fileName());
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        throw automationError(Code::missingParameter, QStringLiteral("file"));
    const QString title = titleForFile(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "talk.final.wav" splits into "talk.final" and "wav"; "talk" has no dot and becomes "talk"
    // with the extension "audio".
    const QString base = dot <= 0 ? name : name.left(dot);
    // A name without an extension still gets one: the copy is always "<base>.<extension>".
    const QString extension = dot <= 0 ? QStringLiteral("audio") : name.mid(dot + 1);
    QString path;
    try {
        if (!AppPaths::ensureDir(m_services.recordingsFolder))
            throw automationError(Code::fileNotReadable, name);
        // Takes a free name by creating the file, so two files handed over under the same name get
        // separate copies.
        path = VaultNoteWriter::reserveCollisionFreePath(m_services.recordingsFolder, base, extension);
        QFile file(path);
        // A short write counts as a failure, and so does the flush: with buffered output a full
        // disk may show only there. The partly written file is removed before the error is thrown.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()
            || !file.flush()) {
            file.remove();
            throw automationError(Code::fileNotReadable, name);
        }
        // Limits the copy to its owner, whatever permissions it was created with.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } catch (const AutomationError &) {
        // This error already has its code and text, so it passes by the general handler below,
        // which would log it and replace it.
        throw;
    } catch (const std::exception &error) {
        // The cause goes to the log; the caller learns only which file it was.
        automationLog().error(u"Copying a handed-over file failed: %1", errorDescription(error));
        throw automationError(Code::fileNotReadable, name);
    }
    // The copy exists only for this run: a run that made no transcript (an
    // empty, garbled or undecodable file) leaves no file behind that nothing
    // in the library points at.
    ReservedFile copy(path);
    auto running = transcribe(m_services.transcribeHandedOver ? m_services.transcribeHandedOver : m_services.transcribe,
                              path, title);
    TranscriptEntity entity = co_await std::move(running);
    // Reached only with a transcript in hand, since transcribe throws otherwise; from here on the
    // copy must stay.
    copy.keep();
    co_return entity;
}

QJsonObject AutomationOperations::transcriptProperties(const QUuid &id) const
{
    const auto transcript = requireTranscript(id);
    const auto recording = transcript->recording();
    // Scripts read these keys by name, so renaming one breaks them. A transcript without a
    // recording reports a duration of 0.
    return {
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("name"), TranscriptEntity::displayTitle(*transcript)},
        {QStringLiteral("creationDate"), iso8601(transcript->createdAt())},
        {QStringLiteral("duration"), recording ? recording->durationSeconds() : 0.0},
        {QStringLiteral("body"), TranscriptEntity::fullText(*transcript)},
        {QStringLiteral("vaultURL"), QString()},
    };
}

QCoro::Task<QString> AutomationOperations::writeResponse(QString requestedName, QByteArray bytes) const
{
    // Reduces the requested name to its last component, so "../../out.json" becomes "out.json"
    // inside the responses folder.
    const QString name = VaultNoteWriter::sanitizeForFilename(QFileInfo(requestedName).fileName());
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        throw automationError(Code::malformedParameter, QStringLiteral("respond"));
    const QString folder = m_services.responsesFolder;
    // The lambda carries its own folder, name and bytes and does not capture `this`, so the worker
    // thread never touches this object, which belongs to the main thread.
    auto writing = runOnWorker([folder, name, bytes = std::move(bytes)] {
        if (!AppPaths::ensureDir(folder)) {
            throw automationError(Code::pipelineFailed,
                                  QStringLiteral("The responses folder %1 cannot be made.").arg(folder));
        }
        const QString path = QDir(folder).filePath(name);
        // Made whole under its name: whoever waits for the file never reads
        // half of it. An existing name (a link included) is never replaced or
        // followed.
        bool created = false;
        // There are two ways to fail: an exception means the file could not be written and becomes
        // pipelineFailed, while false means the name is taken and becomes refused.
        try {
            created = RegularFile::createAtomically(path, bytes);
        } catch (const RegularFileError &error) {
            throw automationError(Code::pipelineFailed, error.message());
        }
        if (!created) {
            throw automationError(
                Code::refused,
                QStringLiteral("The response file %1 exists already; it was left unchanged.").arg(path));
        }
        return path;
    });
    co_return co_await std::move(writing);
}

} // namespace Corvane
