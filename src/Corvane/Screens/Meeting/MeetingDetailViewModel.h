#pragma once

// The state behind the meeting page: one stored meeting (by its persistent
// identity) and the transcript of its first recording, read as speaker
// blocks or as segment rows, with the people who speak in it, the page's
// reading options (stored settings shared with the inspector), its search
// text and playback rate, the copy text of the inspector and the notes of
// the live tab.
//
// - Everything shown is read again from the records after every save of the
//   store that touches meetings, recordings, transcripts, segments or
//   speakers, whoever saved. A meeting that is not stored (never, or deleted
//   since) is missing once that read settles; when it is stored later the
//   page shows it.
// - Recordings in the trash are left out: the shown transcript is that of
//   the first recording not in the trash, and the footer lists and counts
//   only the others not in the trash.
// - Every edit (the meeting's favourite, a segment's favourite or ignored
//   flag, its speaker, a new person, the notes) is saved at once through
//   the transcript edit service the transcript page uses too; a failed save
//   puts the records back as they were and says why.
// - The notes draft is saved 250 ms after the last change (or at once by
//   flushNotes()). It is written only over the notes it was started from:
//   notes changed elsewhere in the meantime are kept, and the page says so.
// - While the meeting's capture runs, the live tab shows the words
//   recognised so far (the live session's transcript) and the summary its
//   refreshes store on the meeting.
// - While a capture of the meeting is transcribed the page waits with its
//   progress; once the meeting has ended and has a transcript, the page
//   pushes the transcript screen for it (once per transcript), unless the
//   page was asked for itself (opened from a transcript or the library),
//   where it stays and shows that transcript's content.
// - Showing a meeting stores it as the sidebar's open meeting
//   ("sidebar.open.lastMeetingID").
// Main thread only.

#include "Corvane/Screens/Reading/TranscriptPlayback.h"
#include "Corvane/TranscriptEditing/TranscriptEditService.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ActiveRecordingsCoordinator;
class Meeting;
class MeetingLiveSession;
class ModelContext;
class Recording;
class ScreenNavigator;
class Segment;
class Speaker;
class Transcript;
class UserDefaults;

class MeetingDetailViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool isMissing READ isMissing NOTIFY meetingChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool isLive READ isLive NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool hasTranscript READ hasTranscript NOTIFY meetingChanged FINAL)
    Q_PROPERTY(QString liveSummary READ liveSummary NOTIFY meetingChanged FINAL)
    // While this meeting's capture runs: its recognised words so far.
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(QString liveTranscript READ liveTranscript NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(bool liveTranscriptUnavailable READ liveTranscriptUnavailable NOTIFY liveTranscriptChanged FINAL)
    Q_PROPERTY(bool canInstallStreamingModel READ canInstallStreamingModel CONSTANT FINAL)
    // While a capture of this meeting is transcribed: the page waits. The
    // progress is -1 while the capture reports none.
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY transcribingChanged FINAL)
    Q_PROPERTY(double transcribingProgress READ transcribingProgress NOTIFY transcribingChanged FINAL)
    Q_PROPERTY(QString transcribingProgressText READ transcribingProgressText NOTIFY transcribingChanged FINAL)
    Q_PROPERTY(QString displayMode READ displayMode WRITE setDisplayMode NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString effectiveDisplayMode READ effectiveDisplayMode NOTIFY displayChanged FINAL)
    Q_PROPERTY(QStringList availableModes READ availableModes NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool speakerGrouping READ speakerGrouping WRITE setSpeakerGrouping NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly WRITE setFavoritesOnly NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        bool groupWithoutSpeakers READ groupWithoutSpeakers WRITE setGroupWithoutSpeakers NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool compactMode READ compactMode WRITE setCompactMode NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(
        bool isInspectorVisible READ isInspectorVisible WRITE setInspectorVisible NOTIFY inspectorVisibleChanged FINAL)
    Q_PROPERTY(
        QString addSpeakerDraft READ addSpeakerDraft WRITE setAddSpeakerDraft NOTIFY addSpeakerDraftChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *blocks READ blocks CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *segments READ segments CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *speakers READ speakers CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *moreRecordings READ moreRecordings CONSTANT FINAL)
    Q_PROPERTY(int unspokenCount READ unspokenCount NOTIFY listsChanged FINAL)
    Q_PROPERTY(int moreRecordingsCount READ moreRecordingsCount NOTIFY listsChanged FINAL)
    Q_PROPERTY(double startTimestampOffset READ startTimestampOffset NOTIFY meetingChanged FINAL)
    Q_PROPERTY(QString notesDraft READ notesDraft WRITE setNotesDraft NOTIFY notesDraftChanged FINAL)
    Q_PROPERTY(bool isNotesSaving READ isNotesSaving NOTIFY notesSavingChanged FINAL)
    Q_PROPERTY(bool canOpenTranscripts READ canOpenTranscripts CONSTANT FINAL)
    // What a PlaybackBar reads of its player: the shown recording's audio
    // (both tracks of a two-track capture), played as the transcript screen
    // plays it; unavailable (Play disabled) when its audio is gone or there
    // is no audio server.
    Q_PROPERTY(
        double playbackPosition READ playbackPosition WRITE setPlaybackPosition NOTIFY playbackPositionChanged FINAL)
    Q_PROPERTY(double totalDuration READ totalDuration NOTIFY meetingChanged FINAL)
    Q_PROPERTY(bool hasPlayableAudio READ hasPlayableAudio NOTIFY playbackStateChanged FINAL)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackStateChanged FINAL)
    Q_PROPERTY(QByteArray waveformPeaks READ waveformPeaks NOTIFY meetingChanged FINAL)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed WRITE setPlaybackSpeed NOTIFY playbackSpeedChanged FINAL)

public:
    struct Services
    {
        ModelContext &context;
        UserDefaults &defaults;
        // Sets the clipboard's text in one step; false when it was refused.
        std::function<bool(const QString &)> setClipboard{};
        ScreenNavigator *navigator = nullptr;
        std::chrono::milliseconds notesDebounce{250};
        // The run beside a meeting capture; null shows no live transcript.
        MeetingLiveSession *live = nullptr;
        // The captures in progress; null never shows the transcribing wait.
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        // Plays the shown recording; none (no audio server) plays nothing.
        TranscriptPlayback::ControllerFactory playback{};
        // Where two-track captures keep their sidecars; empty: the default.
        QString recordingsDirectory{};
        // Whether a completed meeting hands over to its transcript screen
        // (the sidebar's meeting); false keeps the meeting page shown.
        bool opensCompletedTranscript = true;
        // Opens where the streaming model is installed; empty offers no link.
        std::function<void()> installStreamingModel{};
    };

    MeetingDetailViewModel(Services services, std::optional<PersistentIdentifier> meeting, QObject *parent = nullptr);
    ~MeetingDetailViewModel() override;

    bool isLoaded() const { return m_loaded; }
    bool isMissing() const { return m_loaded && !m_meeting; }
    QString title() const;
    bool isFavorite() const;
    bool isLive() const;
    bool hasTranscript() const { return m_transcript != nullptr; }
    QString liveSummary() const;
    bool isCapturing() const;
    bool isTranscribing() const { return transcribingState().has_value(); }
    double transcribingProgress() const;
    QString transcribingProgressText() const;
    // A whole percentage ("50%"), halves away from zero; empty without a
    // finite progress.
    static QString progressText(std::optional<double> progress);
    QString liveTranscript() const;
    // The capture runs but no words can be recognised while it does.
    bool liveTranscriptUnavailable() const;
    bool canInstallStreamingModel() const { return bool(m_services.installStreamingModel); }
    Q_INVOKABLE void installStreamingModel();
    QString displayMode() const;
    void setDisplayMode(const QString &mode);
    QString effectiveDisplayMode() const;
    QStringList availableModes() const;
    bool speakerGrouping() const;
    void setSpeakerGrouping(bool on);
    bool favoritesOnly() const;
    void setFavoritesOnly(bool on);
    bool groupWithoutSpeakers() const;
    void setGroupWithoutSpeakers(bool on);
    double fontSize() const;
    // Clamped to 11…30 and rounded to whole points.
    void setFontSize(double points);
    bool compactMode() const;
    void setCompactMode(bool on);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool isInspectorVisible() const { return m_inspectorVisible; }
    void setInspectorVisible(bool visible);
    QString addSpeakerDraft() const { return m_addSpeakerDraft; }
    void setAddSpeakerDraft(const QString &text);
    RowListModel *blocks() { return &m_blocks; }
    RowListModel *segments() { return &m_segments; }
    RowListModel *speakers() { return &m_speakers; }
    RowListModel *moreRecordings() { return &m_moreRecordings; }
    int unspokenCount() const { return m_unspokenCount; }
    int moreRecordingsCount() const { return int(m_moreRecordings.rowCount()); }
    double startTimestampOffset() const;
    QString notesDraft() const { return m_notesDraft; }
    // Changes the draft and starts the wait before it is saved again.
    void setNotesDraft(const QString &text);
    bool isNotesSaving() const { return m_notesSaving; }
    bool canOpenTranscripts() const;
    double playbackPosition() const { return m_position; }
    void setPlaybackPosition(double fraction);
    double totalDuration() const { return m_totalDuration; }
    bool hasPlayableAudio() const { return m_playback && m_playback->isAvailable(); }
    bool isPlaying() const { return m_playback && m_playback->isPlaying(); }
    QByteArray waveformPeaks() const { return m_peaks; }
    double playbackSpeed() const { return m_speed; }
    // Snapped to the fixed speeds and remembered for the next meeting page.
    void setPlaybackSpeed(double rate);

    // The shown transcript's segments by start (stable), ignored ones too.
    std::vector<std::shared_ptr<Segment>> sortedSegments() const;
    // The recordings of the meeting that are not in the trash, in stored order.
    std::vector<std::shared_ptr<Recording>> liveRecordings() const;

    // The text the inspector copies: the stored display mode under the
    // reading options; empty when there is nothing to copy.
    Q_INVOKABLE QString renderedText() const;
    // Puts renderedText() on the clipboard in one step (the clipboard keeps
    // what it held when there is nothing to copy or the write is refused);
    // true when it is there.
    Q_INVOKABLE bool copyRenderedText();
    Q_INVOKABLE void seek(double fraction);
    // Pauses when playing, else plays from the playhead at the page's speed.
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void toggleMeetingFavorite();
    Q_INVOKABLE void toggleFavorite(const QString &segmentId);
    Q_INVOKABLE void toggleIgnored(const QString &segmentId);
    // An empty speakerId unassigns the segment; the same speaker is no change.
    Q_INVOKABLE void reassignSpeaker(const QString &segmentId, const QString &speakerId);
    // A new person with the trimmed name; null for an empty name or when the
    // save fails (then nothing is kept).
    std::shared_ptr<Speaker> createSpeaker(const QString &name);
    // Clears the add-person field and adds the person it named.
    Q_INVOKABLE void commitAddSpeaker();
    // Saves a waiting notes draft now (the live tab is left).
    Q_INVOKABLE void flushNotes();
    // Opens the transcript screen for the stored transcript with this id.
    Q_INVOKABLE void openTranscript(const QString &transcriptId);

    static QString formatTimestamp(double seconds);

Q_SIGNALS:
    void meetingChanged();
    void settingsChanged();
    void displayChanged();
    void listsChanged();
    void searchTextChanged();
    void inspectorVisibleChanged();
    void addSpeakerDraftChanged();
    void notesDraftChanged();
    void liveTranscriptChanged();
    void transcribingChanged();
    void notesSavingChanged();
    void playbackPositionChanged();
    void playbackSpeedChanged();
    void playbackStateChanged();

private:
    void reload();
    // A player for the shown recording when it is another than the one before.
    void followRecordingForPlayback();
    // The progress of the first capture of this meeting being transcribed
    // (empty inner optional: no progress reported); none when there is none.
    std::optional<std::optional<double>> transcribingState() const;
    // A completed meeting (ended, with a transcript) is read on the
    // transcript screen: pushed once per transcript.
    void openWhenCompleted();
    void publish();
    void setNotesSaving(bool saving);
    void commitNotes();
    // The shown transcript's segment with this id: one or none.
    std::vector<std::shared_ptr<Segment>> segment(const QString &segmentId) const;
    std::optional<QString> storedNotes() const;
    // Whether the edit is kept (saved or nothing to save); a failed one was
    // put back by the store, and the page reads it again and says why.
    bool kept(const TranscriptEdit &edit);

    Services m_services;
    TranscriptEditService m_edits;
    std::optional<PersistentIdentifier> m_record;
    std::shared_ptr<Meeting> m_meeting;
    std::shared_ptr<Recording> m_recording;
    std::shared_ptr<Transcript> m_transcript;
    RowListModel m_blocks;
    RowListModel m_segments;
    RowListModel m_speakers;
    RowListModel m_moreRecordings;
    bool m_loaded = false;
    int m_unspokenCount = 0;
    QString m_searchText;
    bool m_inspectorVisible = true;
    QString m_addSpeakerDraft;
    QString m_shownState;
    // The notes: what the editor holds, what it was started from (the notes
    // the next save may replace), whether a save is waiting.
    QString m_notesDraft;
    std::optional<QString> m_notesBase;
    bool m_notesSaving = false;
    QTimer m_notesTimer;
    double m_position = 0;
    double m_totalDuration = 0;
    QByteArray m_peaks;
    double m_speed = 1.0;
    std::unique_ptr<TranscriptPlayback> m_playback;
    std::optional<QUuid> m_playbackRecording;
    std::optional<QUuid> m_completedOpened;
};

} // namespace Corvane
