#pragma once

// The state behind the transcript reading page: one stored transcript, read
// and built into display blocks on a worker thread from a snapshot of the
// records, shown by the page's body (TranscriptBody: paragraphs or segments,
// the rows under the playhead, the search term, the scroll request); the
// title, tabs and sheets; and the segment
// actions of a segment row's menu (reassign or unassign the speaker, toggle
// favourite and ignored), each saved at once through the transcript edit
// service — a failed save puts the record back as it was and says why.
// The page reads its records again after every save of the store that
// touches transcripts, segments, speakers or meetings, whoever saved (the
// meeting page's edits show here too).
//
// A paragraph's menu edits all of its segments at once (speaker, favourite,
// ignored); the outline's markers and takes and the inline marker rules
// (TranscriptMarginalia) scroll the body to their place without moving
// playback. These, the first
// showing of the body and a rename from the speakers popover
// (TranscriptSpeakers) are reported to the analytics client, when the page
// has one.
//
// Playback, its playhead and its speed are the page's player
// (TranscriptPlayer): the speed is stored under
// "playback.transcript.lastSpeed", or under the key the page is given
// (dictations remember their own).

#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Corvane/Screens/Reading/TranscriptBody.h"
#include "Corvane/Screens/Reading/TranscriptDisplayOptions.h"
#include "Corvane/Screens/Reading/TranscriptFavorites.h"
#include "Corvane/Screens/Reading/TranscriptMarginalia.h"
#include "Corvane/Screens/Reading/TranscriptMeetingHeader.h"
#include "Corvane/Screens/Reading/TranscriptPlayback.h"
#include "Corvane/Screens/Reading/TranscriptPlayer.h"
#include "Corvane/Screens/Reading/TranscriptSpeakers.h"
#include "Corvane/Screens/Insights/TranscriptActionItemsViewModel.h"
#include "Corvane/Screens/Insights/TranscriptChatViewModel.h"
#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"
#include "Corvane/Screens/Transcript/TranscriptExportViewModel.h"
#include "Corvane/Screens/Transcript/TranscriptTranslationViewModel.h"
#include "Corvane/Screens/Transcript/TranscriptVideoViewModel.h"
#include "Corvane/TranscriptEditing/TranscriptEditService.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/SettingKey.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QByteArray>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class AnalyticsClient;
class Meeting;
class ModelContext;
class Segment;
class Speaker;
class Transcript;
class UserDefaults;

class TranscriptReadingViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString title READ title NOTIFY loaded FINAL)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY loaded FINAL)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loaded FINAL)
    Q_PROPERTY(bool isMissing READ isMissing NOTIFY loaded FINAL)
    // The reading body: blocks or segments, the search term, the scroll request.
    Q_PROPERTY(Corvane::TranscriptBody *body READ body CONSTANT FINAL)
    // The transcript's people, their names and colours.
    Q_PROPERTY(Corvane::TranscriptSpeakers *speakers READ speakers CONSTANT FINAL)
    // The favourite segments and the jumps to them.
    Q_PROPERTY(Corvane::TranscriptFavorites *favorites READ favorites CONSTANT FINAL)
    Q_PROPERTY(Corvane::TranscriptExportViewModel *exports READ exports CONSTANT FINAL)
    // The translation tab's state; none where nothing translates.
    Q_PROPERTY(Corvane::TranscriptTranslationViewModel *translation READ translation CONSTANT FINAL)
    // The playhead, the audio and its speed, as a PlaybackBar reads them.
    Q_PROPERTY(Corvane::TranscriptPlayer *player READ player CONSTANT FINAL)
    Q_PROPERTY(double startTimestampOffset READ startTimestampOffset NOTIFY loaded FINAL)
    // The outline rail and the timeline's marks.
    Q_PROPERTY(Corvane::TranscriptMarginalia *marginalia READ marginalia CONSTANT FINAL)
    Q_PROPERTY(QList<double> previewStarts READ previewStarts NOTIFY loaded FINAL)
    Q_PROPERTY(TranscriptTab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged FINAL)
    Q_PROPERTY(QList<int> availableTabs READ availableTabs NOTIFY loaded FINAL)
    Q_PROPERTY(Corvane::TranscriptSummaryViewModel *summary READ summary CONSTANT FINAL)
    Q_PROPERTY(Corvane::TranscriptActionItemsViewModel *actionItems READ actionItems CONSTANT FINAL)
    Q_PROPERTY(Corvane::TranscriptChatViewModel *chat READ chat CONSTANT FINAL)
    // The video tab's state, made on first read.
    Q_PROPERTY(Corvane::TranscriptVideoViewModel *video READ video CONSTANT FINAL)
    // The segment under the video's playhead (its id), empty for none; its
    // row is marked current, so the transcript follows the video.
    Q_PROPERTY(QString currentVideoSegmentID READ currentVideoSegmentID NOTIFY currentVideoSegmentChanged FINAL)
    // Text size, timestamps, speakers, compact rows, the inspector and its
    // find-and-replace audit.
    Q_PROPERTY(Corvane::TranscriptDisplayOptions *options READ options CONSTANT FINAL)
    // The meeting the transcript's recording belongs to, if any.
    Q_PROPERTY(Corvane::TranscriptMeetingHeader *meetingHeader READ meetingHeader CONSTANT FINAL)

public:
    static inline const SettingKey<double> lastSpeed{"playback.transcript.lastSpeed", 1.0};
    // The speed dictations are read at, kept apart from the library's.
    static inline const SettingKey<double> dictationLastSpeed{"playback.dictation.lastSpeed", 1.0};

    // The page's tabs, in the order the tab strip shows them.
    enum class TranscriptTab { Transcript, Highlights, ActionItems, Chat, Translation, Video };
    Q_ENUM(TranscriptTab)

    // Without a controller factory (no audio server) nothing plays.
    TranscriptReadingViewModel(ModelContext &context, UserDefaults &defaults,
                               std::optional<PersistentIdentifier> transcript,
                               TranscriptPlayback::ControllerFactory playbackFactory = {},
                               const QString &recordingsDirectory = {}, const SettingKey<double> &speedKey = lastSpeed,
                               QObject *parent = nullptr);
    ~TranscriptReadingViewModel() override;

    // The export menu's state; none where nothing can be exported (the menu
    // hides). Set once, by the maker, before the view reads it.
    TranscriptExportViewModel *exports() const { return m_exports.get(); }
    void setExports(std::unique_ptr<TranscriptExportViewModel> exports) { m_exports = std::move(exports); }
    TranscriptTranslationViewModel *translation() const { return m_translation.get(); }
    void setTranslation(std::unique_ptr<TranscriptTranslationViewModel> translation)
    {
        m_translation = std::move(translation);
    }

    // Without a transcript yet: shows the transcript of this recording as
    // soon as a save gives it one (a dictation still being transcribed).
    void followRecording(PersistentIdentifier recording);

    // Opens the page at a segment (a search hit, a cited passage): once the
    // paragraphs are on screen the body scrolls to the one holding it.
    void openAtSegment(const QUuid &segment) { m_openAt = segment; }

    // The AI tabs' services; without them only the transcript tab is offered.
    // Set once, by the maker, before the view reads it.
    void setInsights(TranscriptInsightsServices services) { m_insights = std::move(services); }

    // Where the page's events go; none sends nothing. Set once, by the maker.
    void setAnalytics(AnalyticsClient *analytics) { m_analytics = analytics; }

    TranscriptTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(TranscriptTab tab);
    // The tabs offered, in order (as TranscriptTab values): the transcript,
    // then the AI tabs that can work here, then the video when the
    // recording has one. Tabs without their services are left out.
    QList<int> availableTabs() const;
    // Each made on first read and kept while the page is open; null where
    // the tab is not offered.
    TranscriptSummaryViewModel *summary();
    TranscriptActionItemsViewModel *actionItems();
    TranscriptChatViewModel *chat();
    // Made on first read (with the transcript's recording's video, when it
    // has one) and kept while the page is open; null without a transcript.
    TranscriptVideoViewModel *video();
    // None until the video tab's state was made.
    QString currentVideoSegmentID() const { return m_videoSegment; }
    TranscriptDisplayOptions *options() { return &m_options; }
    TranscriptMeetingHeader *meetingHeader() { return &m_meetingHeader; }

    QString title() const { return m_title; }
    // The finished header's status line: when the transcript was made.
    QString eyebrow() const { return m_eyebrow; }
    bool isLoaded() const { return m_loaded; }
    bool isMissing() const { return m_missing; }
    TranscriptBody *body() { return &m_body; }
    TranscriptSpeakers *speakers() { return &m_speakers; }
    TranscriptPlayer *player() { return &m_player; }
    double startTimestampOffset() const { return m_source.startTimestampOffset; }
    TranscriptMarginalia *marginalia() { return &m_marginalia; }

    // The first three segment starts in time order (unshifted), for the
    // start-timestamp sheet's preview.
    QList<double> previewStarts() const;
    // Stores the transcript's start-timestamp offset (a finite number of at
    // most a day either way; anything else is refused); a failed save puts
    // the old one back and says why.
    Q_INVOKABLE bool setStartTimestampOffset(double offset);
    // Seeks to the time of the marker, take or note with this id.
    Q_INVOKABLE void seekToMark(const QString &id);
    // An empty speakerId unassigns the segment.
    Q_INVOKABLE void reassignSpeaker(const QString &segmentId, const QString &speakerId);
    // Moves every listed segment (a paragraph) to the speaker in one save:
    // a failure leaves all of them as they were.
    Q_INVOKABLE bool reassignSegments(const QStringList &segmentIds, const QString &speakerId);
    // Makes a speaker named `name` (trimmed; refused when empty) and moves
    // the listed segments to it, all in one save.
    Q_INVOKABLE bool reassignToNewSpeaker(const QStringList &segmentIds, const QString &name);
    TranscriptFavorites *favorites() { return &m_favorites; }
    Q_INVOKABLE void toggleFavorite(const QString &segmentId);
    Q_INVOKABLE void toggleIgnored(const QString &segmentId);

    // A paragraph's menu, read when it opens, from the paragraph's live
    // segments (ids of segments gone are skipped): "speakerId" (of its first
    // segment; empty for none), "allFavorite", "allIgnored", "count".
    Q_INVOKABLE QVariantMap paragraphState(const QStringList &segmentIds) const;
    // The menu's actions over a paragraph's live segments; each saves what
    // changes in one save and is reported with the number of segments the
    // menu covered, also when nothing changed. An empty speakerId unassigns.
    Q_INVOKABLE void reassignParagraph(const QStringList &segmentIds, const QString &speakerId);
    // Reported only when the speaker was made (a blank name makes none).
    Q_INVOKABLE bool reassignParagraphToNewSpeaker(const QStringList &segmentIds, const QString &name);
    Q_INVOKABLE void setParagraphFavorite(const QStringList &segmentIds, bool favorite);
    Q_INVOKABLE void setParagraphIgnored(const QStringList &segmentIds, bool ignored);
    // The body was shown: reported once per page.
    Q_INVOKABLE void noteBodyShown();

Q_SIGNALS:
    void loaded();
    void selectedTabChanged();
    void currentVideoSegmentChanged();

private:
    // What a read of the body gives: the values of the records and the
    // blocks built from them.
    struct LoadedBody
    {
        // None when it was read on the GUI thread (and is shown already).
        std::optional<BlockSource> source;
        std::vector<TranscriptBlock> blocks;
        // The blocks' list rows, made beside them on the worker.
        std::vector<RowListModel::Row> rows;
    };
    // What the worker reads from: a read context, or the values read already.
    struct ReadBody
    {
        std::unique_ptr<ModelContext> reader;
        std::optional<BlockSource> source;
    };

    void reload();
    // Playback of the shown transcript's audio, made once a transcript shows.
    void startPlayback();
    // The followed recording's transcript, once a save gave it one.
    void takeUpFollowedTranscript();
    void showMissing();
    void adoptBody(LoadedBody body, double recordedDuration, const std::shared_ptr<Meeting> &meeting);
    // Shows the records' values: speakers, segment rows, favourites, marks.
    void adoptSource(BlockSource source, double recordedDuration, const std::shared_ptr<Meeting> &meeting);
    void followVideo();
    // Marks the rows under the playhead (in seconds) after it moved.
    void followPlayhead(double playhead);
    // The shown transcript's segments with these ids (none without one).
    TranscriptEditService::Segments segmentsById(const QStringList &segmentIds) const;
    void report(const QString &event, const AnalyticsProperties &properties = {});
    void reportParagraphAction(const QString &action, qsizetype segmentCount);
    // Whether the edit is kept (saved or nothing to save); a failed one is
    // read again from the store and its message shown.
    bool kept(const TranscriptEdit &edit);

    ModelContext &m_context;
    TranscriptEditService m_edits;
    UserDefaults &m_defaults;
    std::optional<PersistentIdentifier> m_record;
    std::shared_ptr<Transcript> m_transcript;
    BlockSource m_source;
    QString m_title;
    QString m_eyebrow;
    bool m_loaded = false;
    std::optional<QUuid> m_openAt;
    bool m_missing = false;
    QByteArray m_peaks;
    int m_buildGeneration = 0;
    std::unique_ptr<TranscriptExportViewModel> m_exports;
    std::optional<TranscriptInsightsServices> m_insights;
    AnalyticsClient *m_analytics = nullptr;
    bool m_bodyShownReported = false;
    TranscriptTab m_selectedTab = TranscriptTab::Transcript;
    std::unique_ptr<TranscriptSummaryViewModel> m_summary;
    std::unique_ptr<TranscriptActionItemsViewModel> m_actionItems;
    std::unique_ptr<TranscriptChatViewModel> m_chat;
    std::unique_ptr<TranscriptTranslationViewModel> m_translation;
    std::unique_ptr<TranscriptVideoViewModel> m_video;
    QString m_videoSegment;
    TranscriptBody m_body;
    TranscriptPlayer m_player;
    TranscriptDisplayOptions m_options;
    TranscriptMeetingHeader m_meetingHeader;
    TranscriptMarginalia m_marginalia;
    TranscriptSpeakers m_speakers;
    TranscriptFavorites m_favorites;
    // The recording whose transcript the page waits for; see followRecording().
    std::optional<PersistentIdentifier> m_recordingToFollow;
    QMetaObject::Connection m_followSaves;
    bool m_hasVideo = false;
};

} // namespace Corvane
