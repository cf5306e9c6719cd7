#pragma once

// The state behind the transcript library: every transcript whose recording
// is not in the trash (translations are left out: they are opened from their
// source transcript), narrowed by a source chip and the search field and
// ordered by the sort menu, as keyed rows that follow every save of the store
// (a save while the list is shown keeps its scroll position).
//
// Rows: "transcriptId", "title", "when", "duration", "fileSize" (the audio
// file's measured size; empty when there is no file), "status", "source" (a
// StudioSourceTag kind), "snippet" (the language, upper-cased),
// "isTranscribed", "seed" (the 1-based position shown) and "hasMeeting"
// (its recording belongs to a meeting, whose page openMeeting() shows).
//
// The list reads only the few values it shows of each transcript and
// recording (never the summaries, insights or waveforms), away from the GUI
// thread through a read context of the store (busy while it reads; the rows
// of the last read stay until the next one is done, and only the newest
// read is shown). The rows the chip, the search and the order choose are
// made away from the GUI thread too (busy meanwhile; only the newest are
// shown), so over a large library the GUI thread only applies them. Only the rows
// density shows sizes: the files are measured away from the GUI thread after
// each read of the library while the rows are shown, so "fileSize" is empty
// until then and in a library only ever shown as cards.
//
// The chip and the density are remembered ("transcriptions.sourceFilter",
// "transcriptions.density"); the search text and the sort order live as long
// as the screen. The search keeps a transcript whose title contains the text
// (ignoring case) or one of whose segments contains it (the lexical search:
// case and diacritics ignored; every transcript that holds the text, however
// common it is). Titles narrow the rows at once; the spoken words are looked
// up kDebounceMilliseconds after the last edit (and after each save while a
// search is shown) away from the GUI thread, through a read context of the
// store, and only the newest look-up's answer is shown (searchFinished()
// follows each one shown). A look-up made while the library's search index
// is still catching up (at launch) sees only the part indexed so far: the
// screen stays busy and looks up again once the index has caught up, so the
// list it settles on holds every match. A transcript that another part of the
// application asks for (the coordinator's pending transcript id) is opened
// above the list when the screen starts and whenever one arrives; the slot is
// cleared whatever the outcome.
//
// moveToTrash() moves a transcript's recording to the trash (its deletion
// time is set), so it leaves the library and the queue and Recently Deleted
// lists it, to be restored or deleted for good there. A failed save leaves
// the recording where it was and says why. Main thread only.

#include "Corvane/Screens/Library/LibraryFormat.h"
#include "Platform/ViewModel/LatestRequest.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class AppCoordinator;
class ModelContainer;
class ModelContext;
class ScreenNavigator;
class SearchIndexer;
class UserDefaults;

class TranscriptionsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(int sortOption READ sortOption WRITE setSortOption NOTIFY sortOptionChanged FINAL)
    Q_PROPERTY(QStringList sortOptionNames READ sortOptionNames CONSTANT FINAL)
    Q_PROPERTY(QString sourceFilter READ sourceFilter WRITE setSourceFilter NOTIFY sourceFilterChanged FINAL)
    Q_PROPERTY(bool showsRows READ showsRows WRITE setShowsRows NOTIFY showsRowsChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *transcripts READ transcripts CONSTANT FINAL)
    Q_PROPERTY(bool canOpenTranscripts READ canOpenTranscripts CONSTANT FINAL)
    Q_PROPERTY(bool canOpenMeetings READ canOpenMeetings CONSTANT FINAL)

public:
    static constexpr int kDebounceMilliseconds = 300;

    struct Services
    {
        ModelContainer &store;
        UserDefaults &defaults;
        AppCoordinator *coordinator = nullptr; // pending requests; may be null
        ScreenNavigator *navigator = nullptr;  // opening transcripts; may be null
        QUrl recordingsDirectory{};            // where moved audio files are looked for
        std::function<QDateTime()> now{};      // the deletion time; the clock when empty
        SearchIndexer *searchIndexer = nullptr; // its catch-up at launch; may be null
    };

    explicit TranscriptionsViewModel(Services services, QObject *parent = nullptr);
    ~TranscriptionsViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &value);
    int sortOption() const { return int(m_sortOption); }
    void setSortOption(int value);
    static QStringList sortOptionNames() { return LibraryFormat::sortOptionNames(); }
    // The chip as its raw value (an unknown stored text reads "all").
    QString sourceFilter() const;
    void setSourceFilter(const QString &raw);
    bool showsRows() const;
    void setShowsRows(bool rows);
    RowListModel *transcripts() { return m_transcripts.get(); }
    bool canOpenTranscripts() const;
    bool canOpenMeetings() const;

    // Pushes the transcript with this id above the library.
    Q_INVOKABLE void open(const QString &transcriptId);
    // Moves the transcript's recording to the trash; false (with the error
    // shown) when it is gone, has no recording or cannot be saved.
    Q_INVOKABLE bool moveToTrash(const QString &transcriptId);
    // Shows the page of the meeting the transcript's recording belongs to.
    Q_INVOKABLE void openMeeting(const QString &transcriptId);

Q_SIGNALS:
    void searchTextChanged();
    void sortOptionChanged();
    void sourceFilterChanged();
    void showsRowsChanged();
    // After the rows of a spoken-word look-up's answer (or of a cleared
    // field) are shown.
    void searchFinished();

private:
    struct Library;
    // What the rows shown are made of: the library as last read and what
    // narrows and orders it now. Plain values, so a worker can read it.
    struct RowsRequest;
    // The library as last read from the store, before the chip, the search
    // and the order narrow it, so that changing those filters rows already
    // made instead of reading and describing every transcript again. Read
    // again after a save that touches transcripts, recordings or meetings,
    // and once a minute old (its "when" texts age); refresh() starts that
    // read and filters the last one until it is done.
    void readLibrary();
    // Every transcript the library lists, with the values its rows show. Any
    // thread: touches only `context` (whose records stay in it).
    static std::shared_ptr<Library> readListed(ModelContext &context, const QDateTime &now);
    void adoptLibrary(std::shared_ptr<Library> library);
    // Makes the rows of the library as last read (reading it first when it
    // is outdated) away from the GUI thread, and shows them.
    void refresh();
    // The rows `request` chooses, numbered in order. Any thread.
    static std::vector<RowListModel::Row> makeRows(const RowsRequest &request);
    // Measures the audio files of the library as last read, when the rows
    // show them and that read was not measured yet; the rows take the sizes
    // when they come.
    void measureFileSizes();
    void openPendingTranscript();
    // Looks up the transcripts whose spoken words hold the search text.
    void searchSpokenWords();
    // Once the index has caught up, the look-up again (one wait at a time).
    void lookUpAgainOnceIndexed();

    // The transcripts (by row) whose segments hold `query`.
    struct SpokenMatches
    {
        QString query;
        QSet<qint64> transcripts;
    };

    Services m_services;
    std::shared_ptr<const Library> m_library;
    quint64 m_libraryReads = 0;
    LatestRequest m_libraryRead;
    bool m_readUnderWay = false;   // a read started after the last save that touched the library
    bool m_libraryOutdated = false; // saved since the read under way or shown began
    bool m_refreshing = false;      // inside refresh()
    LatestRequest m_rowsMade;
    quint64 m_measuredReads = 0;         // the read whose files are being or were measured
    QHash<QString, QString> m_fileSizes; // size texts by row key, of the last measurement
    QString m_searchText;
    QTimer m_searchPause;
    LatestRequest m_spokenSearch;
    SpokenMatches m_spoken;
    bool m_searchToFinish = false; // searchFinished() follows the next rows shown
    bool m_lookUpOnceIndexed = false; // a look-up waits for the index to catch up
    LibraryFormat::SortOption m_sortOption = LibraryFormat::SortOption::dateDescending;
    std::unique_ptr<RowListModel> m_transcripts;
};

} // namespace Corvane
