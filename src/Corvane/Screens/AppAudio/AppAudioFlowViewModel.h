#pragma once

// One app-audio capture from its start to a saved transcript: records what
// its recorder captures (one application's playback or the whole output,
// with or without the microphone), keeps the elapsed time and the shared
// list of active recordings current, and on stop hands the file to a fresh
// capture pipeline. A denied microphone fails the flow and opens the
// microphone settings. States: starting → recording → transcribing → final,
// or failed from any of them; a view model serves one capture.
//
// The capture never outlives its page. The page's own back navigation asks
// first while it records (`asksBeforeLeaving`): Stop and Leave stops it the
// usual way, Keep Recording changes nothing. A view model destroyed while it
// records (the sidebar went elsewhere, the window closed) stops the recorder
// and still transcribes what was recorded. A second stop while one is under
// way does nothing.
//
// Nothing recorded is lost: with a store given, the capture is a pending
// recording row from the moment its recorder runs (its file, or the sidecar
// of its two tracks). Its length is saved when it stops or its page goes
// (also as the program quits), the transcript completes that same row, and a
// capture cut off by a crash is mended at start-up. A capture that could not
// be transcribed keeps its row.
//
// Each failure of the microphone or the recorder is reported once through
// the error reporter, when there is one: a denied microphone, a recorder
// that does not start, a recorder that cannot finish its capture.

#include "Recording/PendingRecordingRow.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AnalyticsClient;
class AudioRecorder;
class ErrorAnalytics;
class ModelContext;
class PermissionsService;
class RecordingPipeline;
class Transcript;
class UserDefaults;

class AppAudioFlowViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app-audio source page")
    Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool asksBeforeLeaving READ asksBeforeLeaving NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(double elapsedSeconds READ elapsedSeconds NOTIFY elapsedChanged FINAL)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedChanged FINAL)
    Q_PROPERTY(bool micEnabled READ micEnabled CONSTANT FINAL)

public:
    enum class State { Starting, Recording, Transcribing, Final, Failed };
    Q_ENUM(State)

    struct Services
    {
        UserDefaults &defaults;
        std::shared_ptr<AudioRecorder> recorder; // system audio, or mixed with the microphone
        std::function<std::unique_ptr<RecordingPipeline>()> makePipeline{};
        PermissionsService *permissions = nullptr;
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        AnalyticsClient *analytics = nullptr;
        std::shared_ptr<ErrorAnalytics> errorAnalytics{}; // none: failures are not reported
        ModelContext *context = nullptr; // where the capture waits as a pending row; none: stored once transcribed
    };

    AppAudioFlowViewModel(Services services, bool micEnabled, QString title, QObject *parent = nullptr);
    ~AppAudioFlowViewModel() override;

    // The capture's default title: "<application> audio", or the system
    // audio title without an application (or with an empty name).
    static QString defaultTitle(const QString &applicationName);

    State state() const { return m_state; }
    bool isStopping() const { return m_stopping; }
    // Leaving the page now would end a running capture: the page asks first.
    bool asksBeforeLeaving() const { return m_state == State::Recording && !m_stopping; }
    QString failureMessage() const { return m_failureMessage; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    double elapsedSeconds() const { return m_elapsedSeconds; }
    QString elapsedText() const;
    bool micEnabled() const { return m_micEnabled; }
    // The saved transcript; null before `final`.
    const std::shared_ptr<Transcript> &transcript() const { return m_transcript; }
    // The active-recording entry of the running capture (null otherwise).
    QUuid recordingId() const { return m_recordingId; }

    // Only from `starting`; the page calls it when it is shown.
    Q_INVOKABLE void start();
    // Only while recording, once.
    Q_INVOKABLE void stop();
    // The page's answers to its question before leaving a recording: it was
    // asked, the user keeps recording, or stops and leaves (stop() as usual;
    // the page goes at once, the transcript is still made).
    Q_INVOKABLE void leaveRequested();
    Q_INVOKABLE void keepRecording();
    Q_INVOKABLE void stopAndLeave();

Q_SIGNALS:
    void stateChanged();
    void titleChanged();
    void elapsedChanged();
    // The transcript is saved (state is `final`).
    void transcribed();
    // The microphone is denied: the settings at "microphone" should open
    // (the category is already stored).
    void openSettingsRequested();

private:
    QCoro::Task<void> doStart(CancellationToken token);
    QCoro::Task<void> doStop(CancellationToken token);
    static QCoro::Task<QUrl> stopRecorder(Services services);
    static QCoro::Task<void> finishAbandoned(Services services, bool micEnabled, QString title, QUuid id,
                                             std::optional<PendingRecordingRow> pending);
    static QCoro::Task<void> transcribeLeftBehind(Services services, bool micEnabled, QUrl file, QString title,
                                                  std::optional<PendingRecordingRow> pending);
    void fail(const QString &message);
    void setState(State state);
    void tick();
    void capture(const QString &event, const AnalyticsProperties &properties) const;

    Services m_services;
    bool m_micEnabled;
    QString m_title;
    State m_state = State::Starting;
    bool m_starting = false;
    bool m_stopping = false;
    QString m_failureMessage;
    QUuid m_recordingId;
    double m_elapsedSeconds = 0;
    int m_lastWholeSecond = -1;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    std::shared_ptr<Transcript> m_transcript;
    std::optional<PendingRecordingRow> m_pending;
};

} // namespace Corvane
