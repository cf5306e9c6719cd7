/*
 * Runs one capture of system audio, with or without the microphone, from the permission question
 * to the finished transcript. The state goes from Starting through Recording and Transcribing to
 * Final, and a failing step ends in Failed through fail(). start() and stop() launch the
 * coroutines doStart() and doStop(), which keep their own copy of the services because the page
 * can be destroyed while they wait; after a wait the token tells whether members may still be
 * used. When the page goes during a capture, finishAbandoned() and transcribeLeftBehind() complete
 * the work from their parameters alone.
 */
#include "Corvane/Screens/AppAudio/AppAudioFlowViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/Pipeline/PipelineRequests.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Permissions/PermissionKind.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioCaptureSource.h"
#include "Recording/AudioRecorder.h"

#include <QDateTime>

namespace Corvane {

namespace {

// Created on first use and shared by the free functions and the methods, including code that runs
// on after the page is gone.
const Logger &appAudioFlowViewModelLog()
{
    static const Logger logger = Logger::make(QStringLiteral("AppAudioFlowViewModel"));
    return logger;
}

// Runs the pipeline entry that fits the recording: a sidecar naming two
// tracks with the microphone, one system-audio file without it.
// The capture's pending row, when there is one, is the row the run completes.
QCoro::Task<std::shared_ptr<Transcript>> transcribe(RecordingPipeline &pipeline, bool micEnabled, QUrl file,
                                                    QString title, std::optional<PendingRecordingRow> pending)
{
    // The file, title and row are copies held by this coroutine, but the pipeline is a reference.
    // The caller must keep it alive until the task ends, as doStop() and transcribeLeftBehind() do
    // with a shared pointer across their wait.
    if (micEnabled) {
        MixedRequest request;
        request.sidecarURL = file;
        request.title = title;
        if (pending)
            request.recordingID = pending->row()->persistentModelID();
        auto running = pipeline.transcribeMixed(std::move(request));
        std::shared_ptr<Transcript> transcript = co_await std::move(running);
        co_return transcript;
    }
    SystemAudioRequest request;
    request.audioURL = file;
    request.title = title;
    // This request takes the row itself, where the mixed one above takes its persistent id. With
    // no pending row, neither field is set.
    if (pending)
        request.existingRecording = pending->row();
    auto running = pipeline.transcribeSystemAudio(std::move(request));
    std::shared_ptr<Transcript> transcript = co_await std::move(running);
    co_return transcript;
}

// The stopped capture's row takes the title it has now and the length the
// recorder wrote, before it is transcribed (which may not finish).
void keepStopped(const AppAudioFlowViewModel::Services &services, std::optional<PendingRecordingRow> &pending,
                 const QString &title)
{
    if (!pending || !services.recorder)
        return;
    // An empty title leaves the row with the one it was stored with.
    if (!title.isEmpty())
        pending->row()->setTitle(title);
    pending->keep(services.recorder->lastRecordedDuration(), appAudioFlowViewModelLog());
}

// One failure of this flow, counted once; every one is shown to the user
// and none is retried.
void report(const std::shared_ptr<ErrorAnalytics> &errors, ErrorKind kind)
{
    if (errors)
        errors->record({ErrorDomain::audio, kind, 0, false, true, std::nullopt});
}

} // namespace

// Nothing is captured yet: the recorder is opened by start(), and the ticker set up here runs from
// the moment the capture does.
AppAudioFlowViewModel::AppAudioFlowViewModel(Services services, bool micEnabled, QString title, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_micEnabled(micEnabled)
    , m_title(std::move(title))
{
    m_ticker.setInterval(100);
    connect(&m_ticker, &QTimer::timeout, this, &AppAudioFlowViewModel::tick);
}

// Acts for a capture that nobody is stopping yet. Once m_stopping is set, doStop() already holds
// copies of all it needs and finishes the file itself when it finds its token cancelled.
AppAudioFlowViewModel::~AppAudioFlowViewModel()
{
    // Leaving the page never leaves a capture running with nothing to show
    // or stop it: what was recorded is stopped and transcribed all the same.
    // Its length is saved first: when the program is quitting, the stop
    // below does not get to run.
    if (m_state == State::Recording && !m_stopping) {
        if (m_pending && m_services.recorder) {
            const auto seconds = PendingRecordingRow::capturedSeconds(*m_services.recorder);
            if (seconds && m_pending->keep(seconds, appAudioFlowViewModelLog()))
                appAudioFlowViewModelLog().info(u"App audio capture kept as its page closes — length %1 s",
                                                pub(*seconds));
        }
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. All arguments are passed by value, since the members are destroyed right
        // after this.
        finishAbandoned(m_services, m_micEnabled, m_title.trimmed(), m_recordingId, m_pending);
    }
}

// A name that is empty or just spaces gives the general title. Otherwise the spaces around it are
// cut first, so " Player " becomes "Player Audio".
QString AppAudioFlowViewModel::defaultTitle(const QString &applicationName)
{
    if (applicationName.trimmed().isEmpty())
        //% "System Audio"
        return qtTrId("appAudio.flow.title.systemOnly");
    //% "%1 Audio"
    return qtTrId("appAudio.flow.title.scoped").arg(applicationName.trimmed());
}

void AppAudioFlowViewModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

// Fractions are cut, not rounded: 3725.9 seconds becomes 3725, which gives 1 hour, 62 % 60 = 2
// minutes and 5 seconds, shown as "1:02:05". Minutes and seconds are padded to two digits, hours
// are not.
QString AppAudioFlowViewModel::elapsedText() const
{
    // Hours are always shown, also while they are zero.
    const auto total = qint64(m_elapsedSeconds);
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void AppAudioFlowViewModel::start()
{
    // The state stays Starting while doStart() waits for the permission and the recorder, so the
    // flag is what turns away a second call in that time.
    if (m_state != State::Starting || m_starting)
        return;
    m_starting = true;
    run([this](CancellationToken token) { return doStart(token); });
}

QCoro::Task<void> AppAudioFlowViewModel::doStart(CancellationToken token)
{
    // Held by the task itself: the page may go while the recorder opens.
    const Services services = m_services;
    // Without the microphone no permission is asked for here, and the capture takes system audio
    // alone.
    AudioCaptureSource source = AudioCaptureSource::systemAudio;
    if (m_micEnabled) {
        PermissionStatus status = PermissionStatus::notDetermined;
        // With no permissions service the status stays notDetermined and the capture goes on with
        // both sources. The check for an unanswered request sits inside this block so that it
        // applies only after a real request.
        if (m_services.permissions) {
            auto asking = m_services.permissions->status(PermissionKind::microphone);
            status = co_await std::move(asking);
            // Comes before the next use of a member, because the page may have closed while the
            // system's question was open.
            token.throwIfCancelled();
            if (status == PermissionStatus::notDetermined) {
                auto requesting = m_services.permissions->request(PermissionKind::microphone);
                status = co_await std::move(requesting);
                token.throwIfCancelled();
            }
            if (status == PermissionStatus::notDetermined) {
                appAudioFlowViewModelLog().error(u"microphone permission still .notDetermined after request — bailing");
                //% "The microphone is not available. Try again, or switch the microphone off."
                fail(qtTrId("appAudio.flow.error.micUnavailable"));
                co_return;
            }
        }
        if (status == PermissionStatus::denied || status == PermissionStatus::restartRequired) {
            report(services.errorAnalytics, ErrorKind::audioPermissionDenied);
            // Stored before the signal, so whoever opens the settings in answer to it finds the
            // microphone category already chosen.
            m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("microphone"));
            Q_EMIT openSettingsRequested();
            //% "Corvane may not use the microphone. Allow it in the settings, or switch the microphone off."
            fail(qtTrId("appAudio.flow.error.micDenied"));
            co_return;
        }
        source = AudioCaptureSource::both;
    }

    // A null string means that the recorder started. The tests below use isNull(), so an error
    // whose description is empty but not null still counts as a failure.
    QString failure;
    if (!services.recorder) {
        failure = QStringLiteral("no recorder");
    } else {
        try {
            auto starting = services.recorder->start(source);
            co_await std::move(starting);
        } catch (const std::exception &error) {
            failure = errorDescription(error);
        }
    }
    // Logged and counted before the token check, with the copied services, so a failed start is
    // recorded even when the page has gone.
    if (!failure.isNull()) {
        appAudioFlowViewModelLog().error(u"recorder.start failed: %1", pub(failure));
        report(services.errorAnalytics, ErrorKind::audioCaptureFailed);
    }
    // Does not throw like the checks above, because a recorder that did open has to be stopped
    // first. The null id makes finishAbandoned() drop the file without transcribing it.
    if (token.isCancelled()) {
        // The page went while the capture opened: close it again.
        if (failure.isNull())
            finishAbandoned(services, false, QString(), QUuid(), std::nullopt);
        co_return;
    }
    if (!failure.isNull()) {
        //% "The recording could not start."
        fail(qtTrId("appAudio.flow.error.startFailed"));
        co_return;
    }

    // Stored once the recorder is running, so the capture has a row before it is stopped. If no
    // row comes back, m_pending stays empty and the flow carries on without one.
    if (m_services.context && services.recorder) {
        m_pending = PendingRecordingRow::store(*m_services.context, *services.recorder, RecordingSource::systemAudio,
                                               m_title.trimmed(), appAudioFlowViewModelLog());
        if (m_pending)
            appAudioFlowViewModelLog().info(u"App audio capture stored as pending from its start");
    }
    // The id and the counters are set before the state changes, since listeners of stateChanged
    // may read them. Starting from -1 makes the first tick publish second 0, which a start value
    // of 0 would suppress.
    m_recordingId = QUuid::createUuid();
    m_elapsedSeconds = 0;
    m_lastWholeSecond = -1;
    m_clock.start();
    setState(State::Recording);
    if (m_services.activeRecordings) {
        ActiveRecordingDescriptor descriptor;
        descriptor.id = m_recordingId;
        descriptor.title = m_title;
        descriptor.startedAt = QDateTime::currentDateTimeUtc();
        descriptor.mode = ActiveRecordingDescriptor::Mode::voiceMemo;
        descriptor.sourceCoverage = m_micEnabled ? ActiveRecordingDescriptor::SourceCoverage::both
                                                 : ActiveRecordingDescriptor::SourceCoverage::systemAudioOnly;
        m_services.activeRecordings->add(descriptor);
    }
    // Started after the entry was added to the shared list, so the first tick finds an entry to
    // update.
    m_ticker.start();
    Q_EMIT elapsedChanged();
    appAudioFlowViewModelLog().info(u"App Audio recording started — micEnabled=%1, title=%2", pub(m_micEnabled),
                                    priv(m_title));
    // The event carries the length of the title and not its text, just as the log line above marks
    // the title as private.
    capture(QStringLiteral("app_audio_started"),
            {{QStringLiteral("mic_enabled"), m_micEnabled}, {QStringLiteral("title_length"), qint64(m_title.size())}});
}

void AppAudioFlowViewModel::tick()
{
    // Read from the clock instead of adding up ticks, so late or skipped ticks cause no drift.
    m_elapsedSeconds = double(m_clock.elapsed()) / 1000.0;
    Q_EMIT elapsedChanged();
    // The shared list (sidebar, tray) changes at most once a second.
    const int whole = int(m_elapsedSeconds);
    // Around ten ticks fall in each second. At 2.95 s the whole second is 2 and at 3.05 s it is 3,
    // so the list is updated once between them.
    if (whole != m_lastWholeSecond && m_services.activeRecordings) {
        m_lastWholeSecond = whole;
        m_services.activeRecordings->update(m_recordingId, [whole](ActiveRecordingDescriptor &descriptor) {
            descriptor.elapsedSeconds = whole;
        });
    }
}

void AppAudioFlowViewModel::stop()
{
    if (m_state != State::Recording || m_stopping) {
        appAudioFlowViewModelLog().debug(u"stop() ignored — not in .recording");
        return;
    }
    // Set before anything is awaited: a second press does nothing.
    m_stopping = true;
    // The state itself stays Recording until the recorder has finished. The signal is sent because
    // m_stopping has changed, so that views read again what depends on it.
    Q_EMIT stateChanged();
    run([this](CancellationToken token) { return doStop(token); });
}

// Leaves a note in the log and changes nothing; the capture goes on until stopAndLeave() or stop()
// is called.
void AppAudioFlowViewModel::leaveRequested()
{
    if (asksBeforeLeaving())
        appAudioFlowViewModelLog().info(u"Back pressed while recording — asking before leaving");
}

void AppAudioFlowViewModel::keepRecording()
{
    if (asksBeforeLeaving())
        appAudioFlowViewModelLog().info(u"Leaving cancelled — still recording");
}

// Does not wait for the stop. If the page is destroyed meanwhile, doStop() notices the cancelled
// token and has the file transcribed without it.
void AppAudioFlowViewModel::stopAndLeave()
{
    if (!asksBeforeLeaving())
        return;
    appAudioFlowViewModelLog().info(u"Stop and Leave — stopping the capture, then leaving the page");
    stop();
}

QCoro::Task<void> AppAudioFlowViewModel::doStop(CancellationToken token)
{
    // Stopped first, so that no tick updates the list entry that is about to be removed.
    m_ticker.stop();
    // Copied before anything is awaited: the page may go while the recorder
    // stops (Stop and Leave does not wait), and the file is transcribed then too.
    const Services services = m_services;
    const bool micEnabled = m_micEnabled;
    const QString titleAtStop = m_title.trimmed();
    const QUuid id = m_recordingId;
    std::optional<PendingRecordingRow> pending = m_pending;
    auto stopping = stopRecorder(services);
    const QUrl file = co_await std::move(stopping);
    // Removed whether or not the recorder delivered a file, so a failed stop leaves no entry that
    // still looks like a running recording.
    if (services.activeRecordings)
        services.activeRecordings->remove(id);
    // Done before the token is looked at, so the row has its title and length on both paths, with
    // the page or without it.
    keepStopped(services, pending, titleAtStop);
    // The page has gone: members are off limits from here, and the copies taken at the top are
    // handed on. Without a file there is nothing left to do, as stopRecorder() has already
    // reported the failure.
    if (token.isCancelled()) {
        if (!file.isEmpty())
            transcribeLeftBehind(services, micEnabled, file, titleAtStop, pending);
        co_return;
    }
    // `stopping` stays set: a capture never records again once stopped.
    m_recordingId = QUuid();
    if (file.isEmpty()) {
        //% "The recording could not be finished."
        fail(qtTrId("appAudio.flow.error.stopFailed"));
        co_return;
    }
    setState(State::Transcribing);
    capture(QStringLiteral("transcription_started"),
            {{QStringLiteral("entry_point"), QStringLiteral("app_audio")}, {QStringLiteral("mic_enabled"), m_micEnabled}});
    // The shared pointer takes over the new pipeline and keeps it alive in this coroutine during
    // the wait. A missing factory or a null result leaves the transcript empty and ends in the
    // same failure as a run that produced none.
    const std::shared_ptr<RecordingPipeline> pipeline =
        m_services.makePipeline ? std::shared_ptr<RecordingPipeline>(m_services.makePipeline()) : nullptr;
    std::shared_ptr<Transcript> transcript;
    if (pipeline) {
        // Uses the title as it is now, so a change made while the recorder was stopping still
        // reaches the transcription; the row was kept with the title from the moment of the stop.
        auto running = transcribe(*pipeline, m_micEnabled, file, m_title.trimmed(), pending);
        transcript = co_await std::move(running);
        token.throwIfCancelled();
        if (!transcript)
            appAudioFlowViewModelLog().error(u"App audio transcription failed: %1", pub(pipeline->status().message));
    }
    if (!transcript) {
        //% "The recording is kept, but it could not be transcribed."
        fail(qtTrId("appAudio.flow.error.transcribeFailed"));
        co_return;
    }
    // Set before the state change and the transcribed signal, so listeners of either one find the
    // transcript in place.
    m_transcript = transcript;
    setState(State::Final);
    Q_EMIT transcribed();
}

// Turns each failure it catches into an empty URL, so callers test the file and need no handler of
// their own. The failure is logged and counted here, and callers must not count it again.
QCoro::Task<QUrl> AppAudioFlowViewModel::stopRecorder(Services services)
{
    QUrl file;
    QString failure;
    if (!services.recorder) {
        failure = QStringLiteral("no recorder");
    } else {
        try {
            auto stopping = services.recorder->stop();
            file = co_await std::move(stopping);
        } catch (const std::exception &error) {
            failure = errorDescription(error);
        }
        // A stop that throws nothing but names no file is treated as a failure too.
        if (failure.isNull() && file.isEmpty())
            failure = QStringLiteral("the recorder returned no file");
    }
    if (!failure.isNull()) {
        appAudioFlowViewModelLog().error(u"recorder.stop failed: %1", pub(failure));
        report(services.errorAnalytics, ErrorKind::audioCaptureFailed);
        co_return QUrl();
    }
    appAudioFlowViewModelLog().info(u"App audio recorder stopped");
    co_return file;
}

// Uses its parameters and no members, as it outlives the page. The destructor passes the real id,
// and the file is transcribed; doStart() passes a null id for a capture that was never shown as
// recording, which is stopped and then dropped.
QCoro::Task<void> AppAudioFlowViewModel::finishAbandoned(Services services, bool micEnabled, QString title, QUuid id,
                                                         std::optional<PendingRecordingRow> pending)
{
    appAudioFlowViewModelLog().info(u"App audio page left while recording; stopping the capture and transcribing it.");
    auto stopping = stopRecorder(services);
    const QUrl file = co_await std::move(stopping);
    if (services.activeRecordings && !id.isNull())
        services.activeRecordings->remove(id);
    if (file.isEmpty() || id.isNull())
        co_return;
    // Saved before the transcription, and before the title and the row are moved away in the next
    // call.
    keepStopped(services, pending, title);
    co_await transcribeLeftBehind(std::move(services), micEnabled, file, std::move(title), std::move(pending));
}

// The outcome goes to the log alone: no page is left to show a state or a message. Without a
// pipeline the run ends here, with the row already kept by the caller.
QCoro::Task<void> AppAudioFlowViewModel::transcribeLeftBehind(Services services, bool micEnabled, QUrl file,
                                                              QString title, std::optional<PendingRecordingRow> pending)
{
    if (!services.makePipeline)
        co_return;
    const std::shared_ptr<RecordingPipeline> pipeline(services.makePipeline());
    if (!pipeline)
        co_return;
    auto running = transcribe(*pipeline, micEnabled, file, title, std::move(pending));
    const std::shared_ptr<Transcript> transcript = co_await std::move(running);
    if (!transcript)
        appAudioFlowViewModelLog().error(u"App audio left behind by its page failed: %1",
                                         pub(pipeline->status().message));
    else
        appAudioFlowViewModelLog().info(u"App audio left behind by its page transcribed");
}

void AppAudioFlowViewModel::fail(const QString &message)
{
    // Stopping a ticker that never ran does nothing, so failures before the capture began can come
    // through here as well.
    m_ticker.stop();
    // Set before setState(), whose signal is the cue for views to read the message.
    m_failureMessage = message;
    setState(State::Failed);
}

void AppAudioFlowViewModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AppAudioFlowViewModel::capture(const QString &event, const AnalyticsProperties &properties) const
{
    // Analytics are optional; without a client the event is dropped.
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane

#include "moc_AppAudioFlowViewModel.cpp"
