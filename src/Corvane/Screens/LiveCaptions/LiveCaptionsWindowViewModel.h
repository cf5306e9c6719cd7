#pragma once

// One live captions session: asks the resolver for a streaming engine,
// starts it, turns its events into confirmed captions and pending text,
// keeps the session clock with pause and resume, searches the captions, and
// at the end hands the session once to the save action.
//
// - Segment times are session times: each engine session (a resume starts
//   one) is offset by the session clock at its start, so times stay
//   monotonic across pauses.
// - The clock runs only while an engine streams: pause, stop, completion and
//   failure bank it.
// - Completion appends the tail of that engine session's result (its
//   pending text), counted per engine session, so nothing is lost after a
//   resume.
// - Pending text the engine gives up for later audio becomes confirmed text;
//   a new reading of the same audio replaces it (CaptionLines::abandons).
// - While it runs, every growth of the confirmed captions goes to the
//   checkpoint action, so a crash loses at most the pending text.
// - A failed save is shown and not counted as saved: finish() tries again.
// - New captions during a search keep the selected hit.
// Non-real statuses start nothing: the window shows the prerequisite body.
// - The source chip names the input device the captions hear: the audio
//   server's default source, as the device catalog reports it (none when
//   the default is not an input device or nothing is known yet).
// - The view model going away (its window closed) saves what was not saved
//   yet, in a task that outlives it; a failure there is logged (the crash
//   checkpoint then keeps the captions).

#include "Corvane/Screens/LiveCaptions/CaptionLines.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsDisplay.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Recording/AudioInputDevice.h"
#include "Transcription/Selection/StreamingEngineSelection.h"
#include "Transcription/TranscriptionEvent.h"
#include "Transcription/TranscriptionEventStream.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

class LiveCaptionsWindowViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the captions window")
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged FINAL)
    Q_PROPERTY(LoadingState loadingState READ loadingState NOTIFY loadingStateChanged FINAL)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged FINAL)
    // The resolver is being asked which engine to use (nothing to show yet).
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY isSelectingChanged FINAL)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY failureMessageChanged FINAL)
    Q_PROPERTY(StatusReason statusReason READ statusReason NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString missingVariantID READ missingVariantID NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged FINAL)
    Q_PROPERTY(int currentHitIndex READ currentHitIndex NOTIFY currentHitIndexChanged FINAL)
    Q_PROPERTY(bool isAtLive READ isAtLive WRITE setIsAtLive NOTIFY isAtLiveChanged FINAL)
    Q_PROPERTY(bool didPersistSession READ didPersistSession NOTIFY didPersistSessionChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *lines READ lines CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *searchResults READ searchResults CONSTANT FINAL)
    // The newest line (the pending text when there is some), for the compact strip.
    Q_PROPERTY(QString latestLine READ latestLine NOTIFY sessionChanged FINAL)
    // Its speaker (empty name: none; none before the first caption) and
    // whether it is the pending text still being heard.
    Q_PROPERTY(bool hasLatestLine READ hasLatestLine NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QString latestSpeakerName READ latestSpeakerName NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QString latestSpeakerColor READ latestSpeakerColor NOTIFY sessionChanged FINAL)
    Q_PROPERTY(bool latestLineIsLive READ latestLineIsLive NOTIFY sessionChanged FINAL)
    // The missing-model body offers to install the model (see installModel()).
    Q_PROPERTY(bool canInstallModel READ canInstallModel CONSTANT FINAL)
    // The confirmed lines in `lines` and their words (runs of non-whitespace),
    // kept from the line list itself.
    Q_PROPERTY(int confirmedLineCount READ confirmedLineCount NOTIFY linesSummaryChanged FINAL)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY linesSummaryChanged FINAL)
    // The default input device's name (empty when unknown) and its symbol.
    Q_PROPERTY(QString inputDeviceName READ inputDeviceName NOTIFY inputDeviceChanged FINAL)
    Q_PROPERTY(QString inputDeviceSymbol READ inputDeviceSymbol NOTIFY inputDeviceChanged FINAL)
    // How the panel draws; null until displayWith() is called.
    Q_PROPERTY(Corvane::LiveCaptionsDisplay *display READ display CONSTANT FINAL)

public:
    enum class LoadingState { Idle, Loading, Ready };
    Q_ENUM(LoadingState)
    enum class StatusReason { Real, MissingModel, UnsupportedHost };
    Q_ENUM(StatusReason)

    using Resolver = std::function<QCoro::Task<StreamingEngineSelection>()>;
    // Saves a finished session; throws when it could not be saved.
    using PersistSession = std::function<QCoro::Task<void>(TranscriptionSegmentList, std::optional<QString>)>;
    // Keeps the confirmed captions of a running session safe from a crash.
    using Checkpoint = std::function<void(const TranscriptionSegmentList &)>;

    LiveCaptionsWindowViewModel(StreamingEngineSelection status, Resolver resolver, PersistSession persistSession,
                                Checkpoint checkpoint = {}, std::optional<QString> language = std::nullopt,
                                QObject *parent = nullptr);
    ~LiveCaptionsWindowViewModel() override;

    bool isStreaming() const { return m_isStreaming; }
    LoadingState loadingState() const { return m_loadingState; }
    bool isPaused() const { return m_isPaused; }
    bool isSelecting() const { return m_isSelecting; }
    QString failureMessage() const { return m_failureMessage; }
    StatusReason statusReason() const;
    QString missingVariantID() const;
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    int currentHitIndex() const { return m_currentHitIndex; }
    bool isAtLive() const { return m_isAtLive; }
    void setIsAtLive(bool atLive);
    bool didPersistSession() const { return m_didPersistSession; }
    RowListModel *lines() { return &m_lines; }
    RowListModel *searchResults() { return &m_searchResults; }
    QString latestLine() const;
    bool hasLatestLine() const { return !displayLines(1).isEmpty(); }
    QString latestSpeakerName() const;
    QString latestSpeakerColor() const;
    bool latestLineIsLive() const;
    // What the missing-model body's Install does with the missing variant
    // (open the local models at it); none: no Install button.
    void setInstallAction(std::function<void(const QString &variantID)> install) { m_install = std::move(install); }
    bool canInstallModel() const { return bool(m_install); }
    int confirmedLineCount() const { return m_confirmedLineCount; }
    int wordCount() const { return m_wordCount; }
    QString inputDeviceName() const { return m_inputDeviceName; }
    QString inputDeviceSymbol() const { return m_inputDeviceSymbol; }
    // Names the default device of every list `devices` sends (the device
    // catalog's changes) for as long as the view model lives.
    void followInputDevices(AsyncChannel<std::vector<AudioInputDevice>> devices);
    // "airpods" for AirPods or Beats, "headphones" for headphones or a
    // headset, else (and without a name) "mic".
    static QString inputDeviceSymbolName(const QString &deviceName);
    // The rows of `lines` as the line list holds them.
    static std::vector<RowListModel::Row> lineRows(const QList<CaptionDisplayLine> &lines);
    LiveCaptionsDisplay *display() const { return m_display; }
    // Draws by the stored captions settings of `defaults` (which must outlive this).
    void displayWith(UserDefaults &defaults);

    const TranscriptionSegmentList &accumulated() const { return m_accumulated; }
    const TranscriptionSegmentList &unconfirmedSegments() const { return m_unconfirmed; }
    const QList<CaptionSearchHit> &hits() const { return m_hits; }
    const StreamingEngineSelection &status() const { return m_status; }
    bool hasStreamTask() const { return m_streamTaskRunning; }

    // The session clock, in milliseconds.
    Q_INVOKABLE qint64 elapsedMs() const;
    // The newest lines for a compact display (see CaptionLines::displayLines).
    QList<CaptionDisplayLine> displayLines(qsizetype limit) const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void finish();
    // Opens where the missing streaming model is installed.
    Q_INVOKABLE void installModel();
    Q_INVOKABLE void nextHit();
    Q_INVOKABLE void previousHit();

    // The same work, awaitable (for the window's close and for tests).
    QCoro::Task<void> togglePauseAsync();
    QCoro::Task<void> stopAsync();
    QCoro::Task<void> finishAsync();

Q_SIGNALS:
    void isStreamingChanged();
    void loadingStateChanged();
    void isPausedChanged();
    void isSelectingChanged();
    void failureMessageChanged();
    void statusChanged();
    void searchQueryChanged();
    void currentHitIndexChanged();
    void isAtLiveChanged();
    void didPersistSessionChanged();
    void sessionChanged(); // the confirmed or pending captions changed
    void linesSummaryChanged();
    void inputDeviceChanged();

private:
    static QCoro::Task<void> runStream(QPointer<LiveCaptionsWindowViewModel> self, CancellationToken token,
                                       AsyncChannel<bool> loopDone);
    void beginStreaming();
    void handle(const TranscriptionEvent &event);
    void markStopped();
    void bankClock();
    void startClock();
    void appendConfirmed(TranscriptionSegmentList segments, bool offset);
    void commitUnconfirmed();
    void replaceUnconfirmed(TranscriptionSegmentList segments);
    void runSearch(bool keepSelection);
    void refreshLines();
    void summariseLines();
    void setInputDevice(const std::vector<AudioInputDevice> &devices);
    void setStreaming(bool streaming);
    void setLoadingState(LoadingState state);
    void setPaused(bool paused);
    void setSelecting(bool selecting);
    void setFailureMessage(const QString &message);
    void setCurrentHitIndex(int index);
    void setDidPersistSession(bool persisted);
    void setStatus(StreamingEngineSelection status);

    StreamingEngineSelection m_status;
    Resolver m_resolver;
    PersistSession m_persistSession;
    Checkpoint m_checkpoint;
    std::optional<QString> m_language;
    std::function<void(const QString &)> m_install;

    TranscriptionSegmentList m_accumulated;
    TranscriptionSegmentList m_unconfirmed;
    qsizetype m_confirmedCountAtLastLiveUpdate = 0;
    bool m_isStreaming = false;
    LoadingState m_loadingState = LoadingState::Idle;
    bool m_isPaused = false;
    bool m_isSelecting = false;
    qint64 m_elapsedBankedMs = 0;
    std::optional<QElapsedTimer> m_runningSince;
    QString m_failureMessage;
    QString m_searchQuery;
    QList<CaptionSearchHit> m_hits;
    int m_currentHitIndex = 0;
    bool m_isAtLive = true;
    bool m_didPersistSession = false;

    // The running engine session.
    bool m_streamTaskRunning = false;
    std::shared_ptr<StreamingTranscriptionEngine> m_engine;
    std::optional<TranscriptionEventStream> m_stream;
    AsyncChannel<bool> m_loopDone; // finished when the running stream task has ended
    double m_sessionOffsetSeconds = 0.0;
    qsizetype m_sessionEmitted = 0; // segments this engine session confirmed
    std::shared_ptr<CancellationSource> m_streamCancel;

    RowListModel m_lines;
    int m_confirmedLineCount = 0;
    int m_wordCount = 0;
    QString m_inputDeviceName;
    QString m_inputDeviceSymbol = QStringLiteral("mic");
    RowListModel m_searchResults;
    LiveCaptionsDisplay *m_display = nullptr; // a child
    Logger m_log;
};

} // namespace Corvane
