#include "Corvane/Screens/Library/TranscriptionsViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Library/StoredTranscript.h"
#include "Corvane/Screens/Library/LibrarySettings.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Models/TranscriptStatus.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptionsList"));
    return logger;
}

// A library read older than this is read again: "5 minutes ago" must not
// stay on screen for long after it stopped being true.
constexpr qint64 kLibraryLifetimeSeconds = 60;

struct Entry
{
    std::shared_ptr<Transcript> transcript;
    const HomeRecentCards::RelativeWhen *when;
};

const RoleTable<Entry> &entryRoles()
{
    static const RoleTable<Entry> table{
        {"transcriptId", [](const Entry &entry) { return uuidText(entry.transcript->id()); }},
        {"title", [](const Entry &entry) { return LibraryFormat::titleOf(*entry.transcript); }},
        {"when", [](const Entry &entry) { return entry.when->text(entry.transcript->createdAt()); }},
        {"duration",
         [](const Entry &entry) {
             const auto recording = entry.transcript->recording();
             return HomeRecentCards::durationLabel(recording ? recording->durationSeconds() : 0.0);
         }},
        {"fileSize", [](const Entry &) { return QString(); }}, // measured apart, set when the row is listed
        {"status",
         [](const Entry &entry) { return LibraryFormat::statusLabel(LibraryFormat::sourceKindOf(*entry.transcript)); }},
        {"source", [](const Entry &entry) { return LibraryFormat::sourceKindOf(*entry.transcript); }},
        {"snippet", [](const Entry &entry) { return QLocale().toUpper(entry.transcript->language()); }},
        {"isTranscribed", [](const Entry &entry) { return entry.transcript->status() == TranscriptStatus::complete; }},
        {"seed", [](const Entry &) { return 0; }}, // the position, set when the row is listed
        {"hasMeeting",
         [](const Entry &entry) {
             const auto recording = entry.transcript->recording();
             return recording && recording->meeting() != nullptr;
         }},
    };
    return table;
}

const int kSeedRole = int(entryRoles().names().indexOf("seed"));
const int kFileSizeRole = int(entryRoles().names().indexOf("fileSize"));

// The size text of every audio file named, by row key (none for a file that
// is not there). Any thread.
QHash<QString, QString> measureFiles(const std::vector<std::pair<QString, QByteArray>> &files, const QUrl &directory,
                                     const CancellationToken &token)
{
    QHash<QString, QString> sizes;
    for (const auto &[key, bookmark] : files) {
        token.throwIfCancelled();
        const QString text = LibraryFormat::fileSizeText(LibraryFormat::measuredFileSize(bookmark, directory));
        if (!text.isEmpty())
            sizes.insert(key, text);
    }
    return sizes;
}

} // namespace

struct TranscriptionsViewModel::Library
{
    struct Listed
    {
        std::shared_ptr<Transcript> transcript;
        LibraryFormat::SourceFilter kind;
        RowListModel::Row row; // its "seed" is set when the row is listed
    };

    QDateTime readAt;
    quint64 generation = 0; // counts the reads
    // Held so that every transcript's recording and meeting is found in the
    // context (by the search's titles and the orders) instead of read again.
    std::vector<std::shared_ptr<Recording>> recordings;
    std::vector<std::shared_ptr<Meeting>> meetings;
    std::vector<Listed> listed; // newest first
    QHash<const Transcript *, const Listed *> byTranscript;
};

TranscriptionsViewModel::TranscriptionsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
{
    // Before the list's own notice, which reads the library again.
    connect(&m_services.store, &ModelContainer::didSave, this, [this](const QStringList &entityNames) {
        // The spoken words shown may have changed: looked up again after the pause.
        if (!m_searchText.trimmed().isEmpty()
            && (entityNames.contains(Segment::entity().name) || entityNames.contains(Transcript::entity().name)))
            m_searchPause.start();
        for (const QString &name : {Transcript::entity().name, Recording::entity().name, Meeting::entity().name}) {
            if (entityNames.contains(name)) {
                m_library.reset();
                return;
            }
        }
    });
    m_searchPause.setSingleShot(true);
    m_searchPause.setInterval(kDebounceMilliseconds);
    connect(&m_searchPause, &QTimer::timeout, this, &TranscriptionsViewModel::searchSpokenWords);
    m_transcripts = std::make_unique<RecordListModel>(m_services.store,
                                                      QStringList{Transcript::entity().name, Recording::entity().name},
                                                      entryRoles().names(), [this] { return fetchRows(); });
    m_services.defaults.onChange(LibrarySettings::sourceFilter, this, [this](const QString &) {
        m_transcripts->refetch();
        log().debug(u"Source filter %1 shows %2 transcripts", pub(sourceFilter()), qint64(m_transcripts->count()));
        Q_EMIT sourceFilterChanged();
    });
    m_services.defaults.onChange(LibrarySettings::density, this, [this](const QString &) {
        log().debug(u"Density %1", pub(showsRows() ? QStringLiteral("rows") : QStringLiteral("cards")));
        Q_EMIT showsRowsChanged();
        measureFileSizes();
    });
    m_transcripts->refetch();
    if (m_services.coordinator) {
        connect(m_services.coordinator, &AppCoordinator::pendingTranscriptIDChanged, this,
                &TranscriptionsViewModel::openPendingTranscript);
        openPendingTranscript();
    }
}

TranscriptionsViewModel::~TranscriptionsViewModel() = default;

void TranscriptionsViewModel::setSearchText(const QString &value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    Q_EMIT searchTextChanged();
    if (m_searchText.trimmed().isEmpty()) {
        m_searchPause.stop();
        m_spokenSearch.drop();
        m_spoken = {};
        m_transcripts->refetch();
        Q_EMIT searchFinished();
        return;
    }
    // The titles narrow the rows now; the spoken words once typing pauses.
    m_transcripts->refetch();
    m_searchPause.start();
}

void TranscriptionsViewModel::searchSpokenWords()
{
    const QString query = m_searchText.trimmed();
    if (query.isEmpty())
        return;
    const auto ticket = m_spokenSearch.begin();
    // A read context of its own, read and destroyed on a worker; an in-memory
    // store has no second connection and is searched here.
    std::unique_ptr<ModelContext> reader;
    if (!m_services.store.configuration().isStoredInMemoryOnly) {
        try {
            reader = m_services.store.makeReadContext();
        } catch (const std::exception &error) {
            log().error(u"no read connection, searching on the GUI thread: %1", pub(errorDescription(error)));
        }
    }
    const auto apply = m_spokenSearch.answer(ticket, [this, query](std::vector<qint64> rows) {
        m_spoken = {query, QSet<qint64>(rows.begin(), rows.end())};
        m_transcripts->refetch();
        log().debug(u"Spoken words found in %1 transcripts", qint64(m_spoken.transcripts.size()));
        Q_EMIT searchFinished();
    });
    if (!reader) {
        apply(LexicalSearchService().transcriptsContaining(query, m_services.store.mainContext()));
        return;
    }
    auto shared = std::make_shared<std::unique_ptr<ModelContext>>(std::move(reader));
    run(
        [shared, query]() -> QCoro::Task<std::vector<qint64>> {
            auto work = runOnWorker([shared, query] {
                std::unique_ptr<ModelContext> context = std::move(*shared);
                return LexicalSearchService().transcriptsContaining(query, *context);
            });
            co_return co_await std::move(work);
        },
        apply, m_spokenSearch.answer(ticket, [](const std::exception &error) {
            log().error(u"spoken-word search failed: %1", pub(errorDescription(error)));
        }));
}

void TranscriptionsViewModel::setSortOption(int value)
{
    if (value < 0 || value >= int(LibraryFormat::sortOptionNames().size()) || value == int(m_sortOption))
        return;
    m_sortOption = LibraryFormat::SortOption(value);
    Q_EMIT sortOptionChanged();
    m_transcripts->refetch();
}

QString TranscriptionsViewModel::sourceFilter() const
{
    return LibraryFormat::rawValue(
        LibraryFormat::sourceFilterFromRaw(m_services.defaults.value(LibrarySettings::sourceFilter)));
}

void TranscriptionsViewModel::setSourceFilter(const QString &raw)
{
    // Only a chip's raw value is ever stored.
    const auto filter = LibraryFormat::sourceFilterFromRaw(raw);
    if (LibraryFormat::rawValue(filter) != raw)
        return;
    m_services.defaults.setValue(LibrarySettings::sourceFilter, raw);
}

bool TranscriptionsViewModel::showsRows() const
{
    return LibraryFormat::isRows(m_services.defaults.value(LibrarySettings::density));
}

void TranscriptionsViewModel::setShowsRows(bool rows)
{
    m_services.defaults.setValue(LibrarySettings::density, rows ? QStringLiteral("rows") : QStringLiteral("cards"));
}

bool TranscriptionsViewModel::canOpenTranscripts() const
{
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("transcript"));
}

const TranscriptionsViewModel::Library &TranscriptionsViewModel::library()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (m_library && m_library->readAt.secsTo(now) < kLibraryLifetimeSeconds)
        return *m_library;
    m_library.reset();
    auto library = std::make_unique<Library>();
    library->readAt = now;
    library->generation = ++m_libraryReads;
    ModelContext &context = m_services.store.mainContext();
    // Every row reads its recording (and a meeting's platform) several times;
    // held here, each table is read in one query. Only what the rows show is
    // read: a transcript's summary and insights, a recording's waveform, are
    // large and read only when something else uses them.
    FetchDescriptor<Recording> recordings;
    recordings.propertiesToFetch = {Recording::Keys::durationSeconds, Recording::Keys::audioFileURL,
                                    Recording::Keys::source, Recording::Keys::title, Recording::Keys::deletedAt};
    library->recordings = context.fetch(recordings);
    library->meetings = context.fetch(FetchDescriptor<Meeting>{});
    FetchDescriptor<Transcript> descriptor;
    descriptor.propertiesToFetch = {Transcript::Keys::id, Transcript::Keys::createdAt, Transcript::Keys::language,
                                    Transcript::Keys::status, Transcript::Keys::parentTranscriptID};
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.predicate = Transcript::listedInLibrary();
    const HomeRecentCards::RelativeWhen when(now);
    const auto transcripts = context.fetch(descriptor);
    library->listed.reserve(transcripts.size());
    for (const auto &transcript : transcripts) {
        const Entry entry{transcript, &when};
        library->listed.push_back(
            {transcript, LibraryFormat::kindOf(*transcript), entryRoles().row(uuidText(transcript->id()), entry)});
    }
    for (const auto &listed : library->listed)
        library->byTranscript.insert(listed.transcript.get(), &listed);
    m_library = std::move(library);
    return *m_library;
}

std::vector<RowListModel::Row> TranscriptionsViewModel::fetchRows()
{
    const Library &all = library();
    const auto filter = LibraryFormat::sourceFilterFromRaw(m_services.defaults.value(LibrarySettings::sourceFilter));
    std::vector<std::shared_ptr<Transcript>> transcripts;
    transcripts.reserve(all.listed.size());
    for (const auto &listed : all.listed) {
        if (filter == LibraryFormat::SourceFilter::all || listed.kind == filter)
            transcripts.push_back(listed.transcript);
    }

    const QString query = m_searchText.trimmed();
    if (!query.isEmpty()) {
        // While the look-up of a longer text is on its way, the last answer
        // still holds every transcript it can find; of another text, none.
        static const QSet<qint64> none;
        const bool narrows = !m_spoken.query.isEmpty() && query.contains(m_spoken.query, Qt::CaseInsensitive);
        const QSet<qint64> &spoken = narrows ? m_spoken.transcripts : none;
        std::erase_if(transcripts, [&](const std::shared_ptr<Transcript> &transcript) {
            return !spoken.contains(transcript->persistentModelID().rowId)
                && !LibraryFormat::titleOf(*transcript).contains(query, Qt::CaseInsensitive);
        });
    }
    // The library is read newest first, the default order.
    if (m_sortOption != LibraryFormat::SortOption::dateDescending)
        LibraryFormat::sort(transcripts, m_sortOption);

    std::vector<RowListModel::Row> rows;
    rows.reserve(transcripts.size());
    for (const auto &transcript : transcripts) {
        RowListModel::Row row = all.byTranscript.value(transcript.get())->row;
        row.values[kSeedRole] = int(rows.size()) + 1;
        if (const auto size = m_fileSizes.constFind(row.key); size != m_fileSizes.cend())
            row.values[kFileSizeRole] = *size;
        rows.push_back(std::move(row));
    }
    measureFileSizes();
    return rows;
}

void TranscriptionsViewModel::measureFileSizes()
{
    // Only the rows show the sizes; each read of the library is measured once.
    if (!showsRows() || !m_library || m_library->generation == m_measuredReads)
        return;
    m_measuredReads = m_library->generation;
    std::vector<std::pair<QString, QByteArray>> files;
    files.reserve(m_library->listed.size());
    for (const auto &listed : m_library->listed) {
        const auto recording = listed.transcript->recording();
        if (auto bookmark = recording ? recording->audioFileURL() : std::nullopt)
            files.emplace_back(listed.row.key, std::move(*bookmark));
    }
    const quint64 generation = m_measuredReads;
    follow([this, files = std::move(files), directory = m_services.recordingsDirectory,
            generation](CancellationToken token) -> QCoro::Task<void> {
        auto measuring = runOnWorker(token, [files, directory](const CancellationToken &worker) {
            return measureFiles(files, directory, worker);
        });
        QHash<QString, QString> sizes = co_await std::move(measuring);
        token.throwIfCancelled();
        // A later read is being measured: its sizes are the ones to show.
        if (generation != m_measuredReads || sizes == m_fileSizes)
            co_return;
        m_fileSizes = std::move(sizes);
        m_transcripts->refetch();
    });
}

void TranscriptionsViewModel::open(const QString &transcriptId)
{
    if (!canOpenTranscripts())
        return;
    if (const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, log(), u"open it"))
        m_services.navigator->open({QStringLiteral("transcript"), transcript->persistentModelID()});
}

bool TranscriptionsViewModel::canOpenMeetings() const
{
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("meeting"));
}

void TranscriptionsViewModel::openMeeting(const QString &transcriptId)
{
    if (!canOpenMeetings())
        return;
    const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, log(), u"open its meeting");
    const auto recording = transcript ? transcript->recording() : nullptr;
    const auto meeting = recording ? recording->meeting() : nullptr;
    if (!meeting)
        return; // no longer a meeting's; the list follows
    log().debug(u"Open meeting %1", pub(uuidText(meeting->id())));
    m_services.navigator->open({QStringLiteral("meeting"), meeting->persistentModelID()});
}

bool TranscriptionsViewModel::moveToTrash(const QString &transcriptId)
{
    clearError();
    const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, log(), u"move it to the trash");
    const auto recording = transcript ? transcript->recording() : nullptr;
    if (!recording || recording->deletedAt()) {
        //% "This transcript is no longer in the library."
        showError(QT_TRID_NOOP("transcriptions.error.trashNotFound"));
        return false;
    }
    recording->setDeletedAt(m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc());
    try {
        // A failed save puts the recording back as stored: still listed.
        m_services.store.mainContext().saveOrRollBack();
    } catch (const std::exception &error) {
        log().error(u"trash save failed for %1: %2", pub(transcriptId), pub(errorDescription(error)));
        //% "The transcript could not be moved to the trash. Try again."
        showError(QT_TRID_NOOP("transcriptions.error.trashFailed"));
        return false;
    }
    log().info(u"Moved recording %1 to the trash", pub(uuidText(recording->id())));
    return true;
}

void TranscriptionsViewModel::openPendingTranscript()
{
    const std::optional<QUuid> pending = m_services.coordinator->pendingTranscriptID();
    if (!pending)
        return;
    std::vector<std::shared_ptr<Transcript>> found;
    try {
        found = m_services.store.mainContext().fetch<Transcript>({Transcript::Keys::id == *pending, {}, {}, {}});
    } catch (const std::exception &error) {
        log().error(u"pendingTranscriptID fetch failed for %1: %2. Clearing slot to avoid retry storm.",
                    pub(uuidText(*pending)), pub(errorDescription(error)));
        m_services.coordinator->setPendingTranscriptID(std::nullopt);
        return;
    }
    m_services.coordinator->setPendingTranscriptID(std::nullopt);
    if (found.empty()) {
        log().error(u"pendingTranscriptID %1 not found in store; staying on list.", pub(uuidText(*pending)));
        return;
    }
    if (m_services.navigator)
        m_services.navigator->open({QStringLiteral("transcript"), found.front()->persistentModelID()});
}

} // namespace Corvane
