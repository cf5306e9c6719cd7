/*
 * Feeds the trash screen and carries out its actions against the store. Rows come from one path:
 * trashed() fetches and sorts, fetchRows() counts and filters, and trashEntryRoles() turns what is
 * left into cells; a new search text runs that path again. The actions look recordings up through
 * the same trashed(), so they act only on what is in the trash at that moment. Both kinds of
 * permanent deletion end in removeForever(), which saves the deletion before it touches a file.
 * Store failures inside an action are caught there, logged and turned into an error text and a
 * false result.
 */
#include "Corvane/Screens/Library/TrashViewModel.h"

#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Library/LibraryFormat.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Recording/RecordingBookmark.h"
#include "Recording/RecordingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Corvane {

namespace {

const Logger &trashViewModelLog()
{
    static const Logger logger = Logger::make(QStringLiteral("TrashViewModel"));
    return logger;
}

struct TrashEntry
{
    std::shared_ptr<Recording> recording;
    // Not owned: it points at a local of fetchRows(), so an entry must not outlive that call.
    // Sharing one value measures the whole list against the same current time.
    const HomeRecentCards::RelativeWhen *when;
    QUrl recordingsDirectory;
};

// The table supplies both the role names given to the list model and the cells of each row, so a
// column is added or removed in this one place.
const RoleTable<TrashEntry> &trashEntryRoles()
{
    static const RoleTable<TrashEntry> table{
        {"recordingId", [](const TrashEntry &entry) { return uuidText(entry.recording->id()); }},
        {"title",
         [](const TrashEntry &entry) {
             //% "Untitled recording"
             return entry.recording->title().isEmpty() ? qtTrId("trash.untitled") : entry.recording->title();
         }},
        {"when",
         [](const TrashEntry &entry) { return entry.when->text(entry.recording->deletedAt().value_or(QDateTime())); }},
        {"duration",
         [](const TrashEntry &entry) { return HomeRecentCards::durationLabel(entry.recording->durationSeconds()); }},
        {"fileSize",
         [](const TrashEntry &entry) {
             return LibraryFormat::fileSizeText(
                 LibraryFormat::measuredFileSize(*entry.recording, entry.recordingsDirectory));
         }},
        {"source", [](const TrashEntry &entry) { return int(HomeRecentCards::sourceOf(*entry.recording)); }},
    };
    return table;
}

FetchDescriptor<Recording> trashedDescriptor()
{
    FetchDescriptor<Recording> descriptor;
    // A deletion time is the only mark of being in the trash; there is no separate flag to keep in
    // step.
    descriptor.filter = [](const Recording &recording) { return recording.deletedAt().has_value(); };
    return descriptor;
}

// Whether `path` lies inside `folder` (both made canonical, links resolved).
bool isInsideFolder(const QString &path, const QString &folder)
{
    // Resolving both sides first means a path such as /rec/../music/a.wav is judged as
    // /music/a.wav, and a link is judged by its target. A path that does not exist resolves to an
    // empty string and counts as outside.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // The added slash keeps a sibling with the same beginning out: /data/rec-old/a.wav starts with
    // /data/rec but not with /data/rec/.
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty()
        && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

TrashViewModel::TrashViewModel(ModelContainer &store, QUrl recordingsDirectory, QObject *parent)
    : ViewModel(parent)
    , m_store(store)
    , m_recordingsDirectory(std::move(recordingsDirectory))
{
    // The callback captures this and reads the search text and folder, so the model is created
    // only after those members are set.
    m_recordings = std::make_unique<RecordListModel>(m_store, QStringList{Recording::entity().name},
                                                     trashEntryRoles().names(), [this] { return fetchRows(); });
    // Fills the rows and the trashed count before the constructor returns.
    m_recordings->refetch();
}

// Members are destroyed in reverse order of declaration, so m_recordings, declared last, goes
// while everything its callback reads still exists.
TrashViewModel::~TrashViewModel() = default;

void TrashViewModel::setSearchText(const QString &value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    Q_EMIT searchTextChanged();
    m_recordings->refetch();
}

// Returns objects of the main context, which is why restore() can change one and save that
// context. A failed fetch throws StoreError to the caller. Recordings deleted at the same instant
// keep the order the store gave them.
std::vector<std::shared_ptr<Recording>> TrashViewModel::trashed()
{
    auto recordings = m_store.mainContext().fetch(trashedDescriptor());
    std::stable_sort(recordings.begin(), recordings.end(), [](const auto &a, const auto &b) {
        return a->deletedAt().value_or(QDateTime()) > b->deletedAt().value_or(QDateTime());
    });
    return recordings;
}

std::vector<RowListModel::Row> TrashViewModel::fetchRows()
{
    auto recordings = trashed();
    // Counted before the search is applied, and before the loop below moves the pointers out of
    // the vector. The signal goes out only when the number differs.
    if (m_trashedCount != int(recordings.size())) {
        m_trashedCount = int(recordings.size());
        Q_EMIT trashedCountChanged();
    }
    // Only this copy is trimmed: a search text of spaces shows everything, while the property
    // keeps what was typed.
    const QString query = m_searchText.trimmed();
    const HomeRecentCards::RelativeWhen when(QDateTime::currentDateTimeUtc());
    std::vector<TrashEntry> entries;
    for (auto &recording : recordings) {
        // The stored title is searched, not the placeholder shown for an empty one, so an untitled
        // recording is hidden by every non-blank search.
        if (!query.isEmpty() && !recording->title().contains(query, Qt::CaseInsensitive))
            continue;
        entries.push_back({std::move(recording), &when, m_recordingsDirectory});
    }
    return trashEntryRoles().rows(entries, [](const TrashEntry &entry) { return uuidText(entry.recording->id()); });
}

// Searches the trash alone, so the id of a recording that is not in it gives null. Text that is no
// valid UUID parses to the null id and finds nothing among recordings with real ids.
std::shared_ptr<Recording> TrashViewModel::trashedRecording(const QString &recordingId)
{
    const QUuid id(recordingId);
    for (auto &recording : trashed()) {
        if (recording->id() == id)
            return recording;
    }
    return nullptr;
}

bool TrashViewModel::restore(const QString &recordingId)
{
    clearError();
    std::shared_ptr<Recording> recording;
    try {
        recording = trashedRecording(recordingId);
    } catch (const StoreError &error) {
        trashViewModelLog().error(u"restore fetch failed for %1: %2", pub(recordingId), pub(error.message()));
    }
    // Reached with null both when the id is not in the trash and when the fetch failed; the log
    // line above tells the two apart.
    if (!recording) {
        //% "This recording is no longer in the trash."
        showError(QT_TRID_NOOP("trash.error.notFound"));
        return false;
    }
    // Changes only the object in memory; the recording is out of the trash for good once the save
    // below succeeds.
    recording->setDeletedAt(std::nullopt);
    try {
        // A failed save puts the record back as stored: still in the trash.
        m_store.mainContext().saveOrRollBack();
        trashViewModelLog().info(u"Restored recording %1 from the trash", pub(recordingId));
        return true;
    } catch (const StoreError &error) {
        trashViewModelLog().error(u"restore save failed for %1: %2", pub(recordingId), pub(error.message()));
    }
    //% "The recording could not be restored. Try again."
    showError(QT_TRID_NOOP("trash.error.restoreFailed"));
    return false;
}

bool TrashViewModel::deletePermanently(const QString &recordingId)
{
    clearError();
    std::shared_ptr<Recording> recording;
    try {
        recording = trashedRecording(recordingId);
    } catch (const StoreError &error) {
        trashViewModelLog().error(u"delete fetch failed for %1: %2", pub(recordingId), pub(error.message()));
    }
    if (!recording) {
        showError(QT_TRID_NOOP("trash.error.notFound"));
        return false;
    }
    return removeForever({recording});
}

bool TrashViewModel::emptyTrash()
{
    clearError();
    std::vector<std::shared_ptr<Recording>> recordings;
    try {
        recordings = trashed();
    } catch (const StoreError &error) {
        trashViewModelLog().error(u"emptyTrash fetch failed: %1", pub(error.message()));
        //% "The trash could not be emptied. Try again."
        showError(QT_TRID_NOOP("trash.error.emptyFailed"));
        return false;
    }
    // An empty trash counts as success, without opening a context or writing to the log.
    if (recordings.empty())
        return true;
    return removeForever(recordings);
}

// Works in a fixed order: collect the paths, delete the rows, save, then remove the files. If the
// save fails, the function returns before any file is touched, so no stored recording loses its
// audio.
bool TrashViewModel::removeForever(const std::vector<std::shared_ptr<Recording>> &recordings)
{
    // The rows go first, in a context of their own: a failed save leaves the
    // screen's context (and every file) exactly as stored.
    QStringList files;
    {
        ModelContext context(m_store);
        try {
            for (const auto &shown : recordings) {
                // The recordings passed in belong to the main context, so each is looked up again
                // by its persistent id to get this context's own object. One that has gone
                // meanwhile is skipped and does not fail the rest.
                auto recording = context.model<Recording>(shown->persistentModelID());
                if (!recording)
                    continue;
                // The paths are read from the recording before it is deleted, since they are
                // needed after the save.
                files += ownedFiles(*recording);
                context.deleteModel(recording);
            }
            context.save();
        } catch (const StoreError &error) {
            trashViewModelLog().error(u"permanent delete failed: %1", pub(error.message()));
            //% "The recording could not be deleted. Try again."
            showError(QT_TRID_NOOP("trash.error.deleteFailed"));
            return false;
        }
    }
    trashViewModelLog().info(u"Deleted %1 recording(s) permanently", qint64(recordings.size()));
    // The rows are already gone here, so a file that stays behind does not change the result.
    removeFiles(files);
    return true;
}

QStringList TrashViewModel::ownedFiles(const Recording &recording) const
{
    return RecordingFiles::owned(recording, m_recordingsDirectory.toLocalFile());
}

void TrashViewModel::removeFiles(const QStringList &paths) const
{
    const QString folder = m_recordingsDirectory.toLocalFile();
    for (const QString &path : paths) {
        // A file that is already missing needs no work and is passed over without a log entry.
        if (!QFileInfo::exists(path))
            continue;
        if (!isInsideFolder(path, folder)) {
            trashViewModelLog().info(u"Kept a file outside the recordings folder");
            continue;
        }
        if (!QFile::remove(path))
            trashViewModelLog().error(u"Could not remove a deleted recording's file");
    }
}

} // namespace Corvane

#include "moc_TrashViewModel.cpp"
