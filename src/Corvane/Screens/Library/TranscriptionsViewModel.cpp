/*
 * Feeds the transcript list in two stages: a read of the store yields a plain-value Library, then
 * a worker filters, sorts and numbers its rows for the list model. Changes of the search, order,
 * chip, store and file sizes meet in refresh(), which starts a read when the held one is missing,
 * outdated or too old. Library reads, row making and spoken-word look-ups each have their own
 * LatestRequest, whose ticket is taken before the work starts. File sizes are measured after rows
 * are shown and come back through another refresh(). Opening and trashing work directly on the
 * store's main context.
 */
#include "Corvane/Screens/Library/TranscriptionsViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Library/StoredTranscript.h"
#include "Corvane/Screens/Library/LibrarySettings.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Models/TranscriptStatus.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ReadAway.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace Corvane {

namespace {

const Logger &transcriptionsListLog()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptionsList"));
    return logger;
}

// A library read older than this is read again: "5 minutes ago" must not
// stay on screen for long after it stopped being true.
constexpr qint64 kLibraryLifetimeSeconds = 60;

// What the role functions read for one row. `when` is borrowed from readListed(), so an entry must
// not outlive that call.
struct TranscriptionEntry
{
    std::shared_ptr<Transcript> transcript;
    const HomeRecentCards::RelativeWhen *when;
};

// Describes each value of a row once: its name for QML and how it is drawn from a transcript. Two
// roles are only placeholders here, because a position and a file size are not known while the
// store is read.
const RoleTable<TranscriptionEntry> &transcriptionEntryRoles()
{
    static const RoleTable<TranscriptionEntry> table{
        {"transcriptId", [](const TranscriptionEntry &entry) { return uuidText(entry.transcript->id()); }},
        {"title", [](const TranscriptionEntry &entry) { return LibraryFormat::titleOf(*entry.transcript); }},
        {"when", [](const TranscriptionEntry &entry) { return entry.when->text(entry.transcript->createdAt()); }},
        {"duration",
         [](const TranscriptionEntry &entry) {
             // A transcript without a recording is shown with a duration of 0.0 seconds.
             const auto recording = entry.transcript->recording();
             return HomeRecentCards::durationLabel(recording ? recording->durationSeconds() : 0.0);
         }},
        {"fileSize",
         [](const TranscriptionEntry &) { return QString(); }}, // measured apart, set when the row is listed
        {"status",
         [](const TranscriptionEntry &entry) {
             return LibraryFormat::statusLabel(LibraryFormat::sourceKindOf(*entry.transcript));
         }},
        {"source", [](const TranscriptionEntry &entry) { return LibraryFormat::sourceKindOf(*entry.transcript); }},
        {"snippet", [](const TranscriptionEntry &entry) { return QLocale().toUpper(entry.transcript->language()); }},
        {"isTranscribed",
         [](const TranscriptionEntry &entry) { return entry.transcript->status() == TranscriptStatus::complete; }},
        {"seed", [](const TranscriptionEntry &) { return 0; }}, // the position, set when the row is listed
        {"hasMeeting",
         [](const TranscriptionEntry &entry) {
             const auto recording = entry.transcript->recording();
             return recording && recording->meeting() != nullptr;
         }},
    };
    return table;
}

// Found by name when the program starts, so roles may change places in the table. Both names must
// stay in it: indexOf() gives -1 for a missing one, and makeRows() uses these as indexes without a
// check.
const int kSeedRole = int(transcriptionEntryRoles().names().indexOf("seed"));
const int kFileSizeRole = int(transcriptionEntryRoles().names().indexOf("fileSize"));

// The size text of every audio file named, by row key (none for a file that
// is not there). Any thread.
QHash<QString, QString> measureFiles(const std::vector<std::pair<QString, QByteArray>> &files, const QUrl &directory,
                                     const CancellationToken &token)
{
    QHash<QString, QString> sizes;
    for (const auto &[key, bookmark] : files) {
        // Asked before each file, so a cancelled measurement goes no further than the file in
        // hand.
        token.throwIfCancelled();
        const QString text = LibraryFormat::fileSizeText(LibraryFormat::measuredFileSize(bookmark, directory));
        // A file without a size text gets no entry, and makeRows() then leaves the role's empty
        // text in place.
        if (!text.isEmpty())
            sizes.insert(key, text);
    }
    return sizes;
}

} // namespace

// Plain values only: read on a worker, shown on the GUI thread.
struct TranscriptionsViewModel::Library
{
    // One transcript: its finished row next to the values that filter, search and sort it, so a
    // new chip or order needs no access to the store.
    struct Listed
    {
        qint64 rowId = 0; // the transcript's row, as the spoken-word search names it
        LibraryFormat::SourceFilter kind;
        LibraryFormat::SortKeys keys;
        std::optional<QByteArray> bookmark; // of its recording's audio file
        RowListModel::Row row;              // its "seed" is set when the row is listed
    };

    QDateTime readAt;
    quint64 generation = 0;     // counts the reads
    std::vector<Listed> listed; // newest first
};

// Filled on the GUI thread by refresh(), so later changes of the view model do not reach a worker
// that is already making rows. The library is shared instead of copied, which works because
// nothing writes to it once it has been adopted.
struct TranscriptionsViewModel::RowsRequest
{
    std::shared_ptr<const Library> library;
    LibraryFormat::SourceFilter filter;
    QString query;                     // trimmed; empty: no search
    // Carries its own query, which may be an earlier text than the one above.
    SpokenMatches spoken;              // the last spoken-word answer
    LibraryFormat::SortOption order;
    QHash<QString, QString> fileSizes; // by row key
};

std::shared_ptr<TranscriptionsViewModel::Library> TranscriptionsViewModel::readListed(ModelContext &context,
                                                                                      const QDateTime &now)
{
    auto library = std::make_shared<Library>();
    // The same moment dates the read and is the reference of its "when" texts, so the age that
    // refresh() checks is the age of those texts.
    library->readAt = now;
    // Every row reads its recording (and a meeting's platform) several times;
    // held here, each table is read in one query. Only what the rows show is
    // read: a transcript's summary and insights, a recording's waveform, are
    // large and read only when something else uses them.
    FetchDescriptor<Recording> recordings;
    recordings.propertiesToFetch = {Recording::Keys::durationSeconds, Recording::Keys::audioFileURL,
                                    Recording::Keys::source, Recording::Keys::title, Recording::Keys::deletedAt};
    // Neither this result nor the next is named again, yet both must stay in scope until the loop
    // below ends: it reaches the same records through recording() and meeting().
    const auto heldRecordings = context.fetch(recordings);
    const auto heldMeetings = context.fetch(FetchDescriptor<Meeting>{});
    FetchDescriptor<Transcript> descriptor;
    // A role that comes to use another property should have it listed here; otherwise it is not
    // part of this query and is read apart when used.
    descriptor.propertiesToFetch = {Transcript::Keys::id, Transcript::Keys::createdAt, Transcript::Keys::language,
                                    Transcript::Keys::status, Transcript::Keys::parentTranscriptID};
    // makeRows() depends on this order, since it does not sort at all for dateDescending.
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.predicate = Transcript::listedInLibrary();
    const HomeRecentCards::RelativeWhen when(now);
    const auto transcripts = context.fetch(descriptor);
    library->listed.reserve(transcripts.size());
    for (const auto &transcript : transcripts) {
        const TranscriptionEntry entry{transcript, &when};
        const auto recording = transcript->recording();
        // The values follow the order of Listed's fields. A transcript without a recording has no
        // bookmark, so measureFileSizes() passes it over.
        library->listed.push_back({transcript->persistentModelID().rowId, LibraryFormat::kindOf(*transcript),
                                   LibraryFormat::sortKeysOf(*transcript),
                                   recording ? recording->audioFileURL() : std::nullopt,
                                   transcriptionEntryRoles().row(uuidText(transcript->id()), entry)});
    }
    return library;
}

// Connects to saves and settings before the first refresh(), so a change that comes while that
// read runs is noticed. The pending transcript comes last, when the list behind it is already
// being read.
TranscriptionsViewModel::TranscriptionsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
{
    connect(&m_services.store, &ModelContainer::didSave, this, [this](const QStringList &entityNames) {
        // The spoken words shown may have changed: looked up again after the pause.
        if (!m_searchText.trimmed().isEmpty()
            && (entityNames.contains(Segment::entity().name) || entityNames.contains(Transcript::entity().name)))
            m_searchPause.start();
        // The order counts: meetings come last, so a save that names a transcript and a meeting
        // refreshes at once, and only one without transcripts or recordings waits.
        for (const QString &name : {Transcript::entity().name, Recording::entity().name, Meeting::entity().name}) {
            if (entityNames.contains(name)) {
                // Read again; a read under way may have begun before this save.
                m_libraryOutdated = true;
                // Lets refresh() start a new read beside the old one. After a meeting's save alone
                // no new ticket is taken: a read under way still lands, and the refresh() in
                // adoptLibrary() finds the library outdated and reads again.
                m_readUnderWay = false;
                // A meeting's save alone is read with the next one.
                if (name != Meeting::entity().name)
                    refresh();
                // One match is enough; going on would start a second read for the same save.
                return;
            }
        }
    });
    m_searchPause.setSingleShot(true);
    // Each edit starts the pause anew: with edits at 0, 200 and 400 ms, the one look-up begins at
    // 700 ms.
    m_searchPause.setInterval(kDebounceMilliseconds);
    connect(&m_searchPause, &QTimer::timeout, this, &TranscriptionsViewModel::searchSpokenWords);
    // Must exist before the first refresh(), whose rows go into it.
    m_transcripts = std::make_unique<RowListModel>(transcriptionEntryRoles().names());
    // setSourceFilter() only writes the setting; new rows and the signal come from here, so a
    // choice made on another library screen takes the same path.
    m_services.defaults.onChange(LibrarySettings::sourceFilter, this, [this](const QString &) {
        refresh();
        Q_EMIT sourceFilterChanged();
    });
    m_services.defaults.onChange(LibrarySettings::density, this, [this](const QString &) {
        transcriptionsListLog().debug(u"Density %1",
                                      pub(showsRows() ? QStringLiteral("rows") : QStringLiteral("cards")));
        Q_EMIT showsRowsChanged();
        // A library shown as cards so far has no sizes yet. Going back to cards, or to rows
        // already measured, returns at once.
        measureFileSizes();
    });
    refresh();
    if (m_services.coordinator) {
        connect(m_services.coordinator, &AppCoordinator::pendingTranscriptIDChanged, this,
                &TranscriptionsViewModel::openPendingTranscript);
        // A request made before this object was connected sends no further signal, so the slot is
        // looked at once by hand.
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
    // Spaces alone count as a cleared field, because every use of the text trims it.
    if (m_searchText.trimmed().isEmpty()) {
        m_searchPause.stop();
        // Gives up a look-up under way, whose answer would otherwise fill m_spoken again after it
        // is emptied below.
        m_spokenSearch.drop();
        m_spoken = {};
        // Raised before refresh(), so that the rows of the cleared field find it set when they
        // land.
        m_searchToFinish = true;
        refresh();
        return;
    }
    // The titles narrow the rows now; the spoken words once typing pauses.
    refresh();
    m_searchPause.start();
}

void TranscriptionsViewModel::searchSpokenWords()
{
    // Reads the field as it is now, so a look-up started by a save or by the index serves the
    // latest text.
    const QString query = m_searchText.trimmed();
    if (query.isEmpty())
        return;
    const auto ticket = m_spokenSearch.begin();
    // Before the read: a catch-up that ends meanwhile may not have reached
    // what the look-up saw.
    if (m_services.searchIndexer && m_services.searchIndexer->isCatchingUpInBackground())
        lookUpAgainOnceIndexed();
    // The task holds the store's context and its own copy of the query, and uses nothing of the
    // view model; only the answers touch members.
    run(
        [&context = m_services.store.mainContext(), query]() -> QCoro::Task<std::vector<qint64>> {
            auto searching = readAway(context, [query](ModelContext &reader) {
                return LexicalSearchService().transcriptsContaining(query, reader);
            });
            co_return co_await std::move(searching);
        },
        m_spokenSearch.answer(ticket,
                              [this, query](std::vector<qint64> rows) {
                                  // Kept together, since the field may hold another text by the
                                  // time makeRows() compares the two.
                                  m_spoken = {query, QSet<qint64>(rows.begin(), rows.end())};
                                  m_searchToFinish = true;
                                  refresh();
                                  transcriptionsListLog().debug(u"Spoken words found in %1 transcripts",
                                                                qint64(m_spoken.transcripts.size()));
                              }),
        m_spokenSearch.answer(ticket, [](const std::exception &error) {
            // The last answer and m_searchToFinish stay untouched: titles still narrow the list,
            // and this look-up announces no finished search.
            transcriptionsListLog().error(u"spoken-word search failed: %1", pub(errorDescription(error)));
        }));
}

void TranscriptionsViewModel::lookUpAgainOnceIndexed()
{
    // A wait already there will look up whatever the field holds when it ends, so a second one
    // would add nothing.
    if (std::exchange(m_lookUpOnceIndexed, true))
        return;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        co_await settle(token, m_services.searchIndexer->caughtUp());
        // Lowered before the look-up, which may find the index catching up once more and has to be
        // able to wait again.
        m_lookUpOnceIndexed = false;
        transcriptionsListLog().debug(u"The search index caught up: the spoken words are looked up again");
        searchSpokenWords();
    });
}

void TranscriptionsViewModel::setSortOption(int value)
{
    // The names are the range check before the cast: valid values run from 0 to one less than
    // their number, so the list must keep step with the SortOption enum.
    if (value < 0 || value >= int(LibraryFormat::sortOptionNames().size()) || value == int(m_sortOption))
        return;
    m_sortOption = LibraryFormat::SortOption(value);
    Q_EMIT sortOptionChanged();
    refresh();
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
    // An unknown text reads as "all", which differs from it, so it is turned away and the stored
    // choice stays. "meet" comes back as "meet" and is written.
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
    // The log line, the signal and the measuring follow from the density handler set up in the
    // constructor.
    m_services.defaults.setValue(LibrarySettings::density, rows ? QStringLiteral("rows") : QStringLiteral("cards"));
}

bool TranscriptionsViewModel::canOpenTranscripts() const
{
    // Also false without a navigator, so open() needs no null check of its own.
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("transcript"));
}

void TranscriptionsViewModel::readLibrary()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both flags are set before the read begins. A store that answers at once lowers
    // m_readUnderWay inside run(); raising it afterwards would leave it up and hold back later
    // reads. A save during the read can likewise turn both flags again.
    m_libraryOutdated = false;
    m_readUnderWay = true;
    const auto ticket = m_libraryRead.begin();
    run(
        [&context = m_services.store.mainContext(), now]() -> QCoro::Task<std::shared_ptr<Library>> {
            auto reading = readAway(context, [now](ModelContext &reader) { return readListed(reader, now); });
            co_return co_await std::move(reading);
        },
        m_libraryRead.answer(ticket, [this](std::shared_ptr<Library> library) {
            // Lowered before adoptLibrary(), whose refresh() may have to start the next read and
            // does so only with this flag down.
            m_readUnderWay = false;
            adoptLibrary(std::move(library));
        }),
        m_libraryRead.answer(ticket, [this](const std::exception &error) {
            // The rows stay as they were; the next save or refetch tries again.
            m_readUnderWay = false;
            transcriptionsListLog().error(u"Library read failed: %1", pub(errorDescription(error)));
        }));
}

void TranscriptionsViewModel::adoptLibrary(std::shared_ptr<Library> library)
{
    // The last write to the library before it is shared as const with workers. Numbers start at 1,
    // so the initial 0 of m_measuredReads matches no read.
    library->generation = ++m_libraryReads;
    m_library = std::move(library);
    transcriptionsListLog().debug(u"Library read: %1 transcripts", qint64(m_library->listed.size()));
    // Read at once (a store in memory) while refreshing: that refresh shows it.
    if (!m_refreshing)
        refresh();
}

void TranscriptionsViewModel::refresh()
{
    // A library 59 seconds old is used as it is; at 60 it is read again. The age is checked only
    // when something calls refresh().
    const bool expired =
        m_library && m_library->readAt.secsTo(QDateTime::currentDateTimeUtc()) >= kLibraryLifetimeSeconds;
    if (!m_readUnderWay && (!m_library || m_libraryOutdated || expired)) {
        m_refreshing = true;
        readLibrary();
        m_refreshing = false;
    }
    if (!m_library)
        return; // the first read is under way
    // While a newer read runs, this uses the library still held, so a chip or a typed letter acts
    // without waiting; the new library brings its own refresh().
    RowsRequest request{m_library,
                        LibraryFormat::sourceFilterFromRaw(m_services.defaults.value(LibrarySettings::sourceFilter)),
                        m_searchText.trimmed(),
                        m_spoken,
                        m_sortOption,
                        m_fileSizes};
    const auto ticket = m_rowsMade.begin();
    run(
        [request = std::move(request)]() -> QCoro::Task<std::vector<RowListModel::Row>> {
            auto making = runOnWorker([request] { return makeRows(request); });
            co_return co_await std::move(making);
        },
        m_rowsMade.answer(ticket,
                          [this](std::vector<RowListModel::Row> rows) {
                              m_transcripts->setRows(std::move(rows));
                              transcriptionsListLog().debug(u"Source filter %1 shows %2 transcripts",
                                                            pub(sourceFilter()), qint64(m_transcripts->count()));
                              // The sizes come back through refresh(), which ends here again; by
                              // then the read is marked as measured and the call returns, so the
                              // circle closes after one turn.
                              measureFileSizes();
                              // Taken down only by rows that are shown. If newer rows replace a
                              // request, the flag waits for them, and the signal is sent once,
                              // after setRows().
                              if (std::exchange(m_searchToFinish, false))
                                  Q_EMIT searchFinished();
                          }),
        m_rowsMade.answer(ticket, [](const std::exception &error) {
            transcriptionsListLog().error(u"Making the library's rows failed: %1", pub(errorDescription(error)));
        }));
}

std::vector<RowListModel::Row> TranscriptionsViewModel::makeRows(const RowsRequest &request)
{
    const Library &all = *request.library;
    // Pointers spare copying rows that are filtered out. They stay valid because the request holds
    // the library.
    std::vector<const Library::Listed *> shown;
    shown.reserve(all.listed.size());
    for (const auto &listed : all.listed) {
        if (request.filter == LibraryFormat::SourceFilter::all || listed.kind == request.filter)
            shown.push_back(&listed);
    }

    const QString &query = request.query;
    if (!query.isEmpty()) {
        // While the look-up of a longer text is on its way, the last answer
        // still holds every transcript it can find; of another text, none.
        static const QSet<qint64> none;
        // With the answer for "meet" held, "meeting" can use it, since words that contain the
        // longer text contain the shorter. For "mee" it could lack matches, so titles alone decide
        // until the new answer comes.
        const bool narrows =
            !request.spoken.query.isEmpty() && query.contains(request.spoken.query, Qt::CaseInsensitive);
        const QSet<qint64> &spoken = narrows ? request.spoken.transcripts : none;
        // A match in the words or in the title is enough to stay. erase_if() keeps the order of
        // what is left, on which the unsorted default below relies.
        std::erase_if(shown, [&](const Library::Listed *listed) {
            return !spoken.contains(listed->rowId) && !listed->keys.title.contains(query, Qt::CaseInsensitive);
        });
    }
    // The library is read newest first, the default order.
    if (request.order != LibraryFormat::SortOption::dateDescending)
        LibraryFormat::sort(shown, request.order,
                            [](const Library::Listed *listed) -> const LibraryFormat::SortKeys & { return listed->keys; });

    std::vector<RowListModel::Row> rows;
    rows.reserve(shown.size());
    for (const Library::Listed *listed : shown) {
        // A copy, because other requests may share the library's row, which must keep its
        // placeholders.
        RowListModel::Row row = listed->row;
        // Counted after filtering and sorting: the first row finds 0 rows made and gets 1, the
        // third finds 2 and gets 3.
        row.values[kSeedRole] = int(rows.size()) + 1;
        if (const auto size = request.fileSizes.constFind(row.key); size != request.fileSizes.cend())
            row.values[kFileSizeRole] = *size;
        rows.push_back(std::move(row));
    }
    return rows;
}

void TranscriptionsViewModel::measureFileSizes()
{
    // Only the rows show the sizes; each read of the library is measured once.
    if (!showsRows() || !m_library || m_library->generation == m_measuredReads)
        return;
    // Marked before the work starts, so a refresh() during the measurement does not begin it a
    // second time.
    m_measuredReads = m_library->generation;
    std::vector<std::pair<QString, QByteArray>> files;
    files.reserve(m_library->listed.size());
    // Takes the whole library, not just the rows now shown, so another chip or search needs no new
    // measurement.
    for (const auto &listed : m_library->listed) {
        if (listed.bookmark)
            files.emplace_back(listed.row.key, *listed.bookmark);
    }
    // A copy to hold against the member after the wait, when a newer read may have changed it.
    const quint64 generation = m_measuredReads;
    follow([this, files = std::move(files), directory = m_services.recordingsDirectory,
            generation](CancellationToken token) -> QCoro::Task<void> {
        auto measuring = runOnWorker(token, [files, directory](const CancellationToken &worker) {
            return measureFiles(files, directory, worker);
        });
        QHash<QString, QString> sizes = co_await std::move(measuring);
        // Leaves before any member is touched if the work was cancelled during the wait.
        token.throwIfCancelled();
        // A later read is being measured: its sizes are the ones to show.
        if (generation != m_measuredReads || sizes == m_fileSizes)
            co_return;
        // Sizes reach the screen only as part of new rows. Unchanged sizes returned above, which
        // saves making the same rows again.
        m_fileSizes = std::move(sizes);
        refresh();
    });
}

void TranscriptionsViewModel::open(const QString &transcriptId)
{
    if (!canOpenTranscripts())
        return;
    // The last argument completes the helper's log line: "could not be read to open it". The
    // navigator is given the record's persistent id, not the record.
    if (const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, transcriptionsListLog(),
                                                 u"open it"))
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
    const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, transcriptionsListLog(),
                                             u"open its meeting");
    // A missing transcript, recording or meeting ends in the same null, checked once below.
    const auto recording = transcript ? transcript->recording() : nullptr;
    const auto meeting = recording ? recording->meeting() : nullptr;
    if (!meeting)
        return; // no longer a meeting's; the list follows
    transcriptionsListLog().debug(u"Open meeting %1", pub(uuidText(meeting->id())));
    m_services.navigator->open({QStringLiteral("meeting"), meeting->persistentModelID()});
}

bool TranscriptionsViewModel::moveToTrash(const QString &transcriptId)
{
    // Removes the message of an earlier try, so it does not stand beside a move that succeeds.
    clearError();
    const auto transcript = storedTranscript(m_services.store.mainContext(), transcriptId, transcriptionsListLog(),
                                             u"move it to the trash");
    const auto recording = transcript ? transcript->recording() : nullptr;
    // A recording already in the trash is refused too, so its first deletion time is kept.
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
        transcriptionsListLog().error(u"trash save failed for %1: %2", pub(transcriptId), pub(errorDescription(error)));
        //% "The transcript could not be moved to the trash. Try again."
        showError(QT_TRID_NOOP("transcriptions.error.trashFailed"));
        return false;
    }
    // The rows are not touched here: the row goes when didSave names the recording and the library
    // is read again.
    transcriptionsListLog().info(u"Moved recording %1 to the trash", pub(uuidText(recording->id())));
    return true;
}

// Needs a coordinator: the constructor calls and connects this only when there is one.
void TranscriptionsViewModel::openPendingTranscript()
{
    const std::optional<QUuid> pending = m_services.coordinator->pendingTranscriptID();
    // An empty slot is normal here, as when clearing it below signals a change and calls this
    // again.
    if (!pending)
        return;
    std::vector<std::shared_ptr<Transcript>> found;
    try {
        // Fetched directly, because storedTranscript() gives null for a failed read and for a
        // missing transcript alike, while the two are logged differently here.
        found = m_services.store.mainContext().fetch<Transcript>({Transcript::Keys::id == *pending, {}, {}, {}});
    } catch (const std::exception &error) {
        transcriptionsListLog().error(
            u"pendingTranscriptID fetch failed for %1: %2. Clearing slot to avoid retry storm.",
            pub(uuidText(*pending)), pub(errorDescription(error)));
        m_services.coordinator->setPendingTranscriptID(std::nullopt);
        return;
    }
    // Emptied before the page opens, so a request that arrives during the opening is not wiped out
    // afterwards.
    m_services.coordinator->setPendingTranscriptID(std::nullopt);
    if (found.empty()) {
        transcriptionsListLog().error(u"pendingTranscriptID %1 not found in store; staying on list.",
                                      pub(uuidText(*pending)));
        return;
    }
    // Without a navigator the request ends here, its slot already empty.
    if (m_services.navigator)
        m_services.navigator->open({QStringLiteral("transcript"), found.front()->persistentModelID()});
}

} // namespace Corvane

#include "moc_TranscriptionsViewModel.cpp"
