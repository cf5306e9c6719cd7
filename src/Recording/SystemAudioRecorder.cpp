#include "Recording/SystemAudioRecorder.h"

#include "Recording/ApplicationAudioTap.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "Platform/Worker.h"
#include "Recording/RecordingsFolder.h"
#include "Recording/RecordingsFolderError.h"
#include "Recording/SystemAudioRecorderError.h"
#include "Recording/SystemAudioStreamOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

namespace Corvane {

namespace {

using SystemError = SystemAudioRecorderError;
using SystemCode = SystemAudioRecorderErrorCode;
namespace E = RecorderEvent;

} // namespace

SystemAudioRecorder::SystemAudioRecorder(std::shared_ptr<PulseContext> context, QObject *parent)
    : SystemAudioRecorder(Timing{}, std::move(context), parent)
{
}

SystemAudioRecorder::SystemAudioRecorder(Timing timing, std::shared_ptr<PulseContext> context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_timing(timing)
    , m_log(Logger::make(QStringLiteral("SystemAudioRecorder")))
{
    m_routeRecovery.setSingleShot(true);
    m_routeRecovery.setInterval(m_timing.routeDebounce);
    connect(&m_routeRecovery, &QTimer::timeout, this, &SystemAudioRecorder::resumeAfterRouteChange);
    m_noAudioWatchdog.setSingleShot(true);
    m_noAudioWatchdog.setInterval(m_timing.noAudioWatchdog);
    connect(&m_noAudioWatchdog, &QTimer::timeout, this, &SystemAudioRecorder::noAudioWatchdogFired);
}

SystemAudioRecorder::~SystemAudioRecorder()
{
    m_routeRecovery.stop();
    m_noAudioWatchdog.stop();
    // The time line runs to this moment; the output then finishes its file
    // when it goes away.
    stopStream();
    m_output.reset();
    m_state.finish();
}

double SystemAudioRecorder::recordedSeconds() const
{
    return m_output ? m_output->recordedSeconds() : 0.0;
}

QString SystemAudioRecorder::currentDefaultSink() const
{
    const auto info = m_context->serverInfo();
    return info ? info->defaultSinkName : QString();
}

QString SystemAudioRecorder::defaultMonitor()
{
    // The default output's monitor, looked up now: after a route change the
    // capture follows the new output.
    const auto info = m_context->serverInfo();
    if (!info)
        throw SystemError(SystemCode::captureSetupFailure, m_context->errorString());
    QString monitor;
    if (const auto sinks = m_context->sinks()) {
        for (const PulseSink &sink : *sinks) {
            if (sink.name == info->defaultSinkName)
                monitor = sink.monitorSourceName;
        }
    }
    if (monitor.isEmpty())
        throw SystemError(SystemCode::captureSetupFailure,
                          QStringLiteral("the server has no default output to capture"));
    m_lastDefaultSink = info->defaultSinkName;
    return monitor;
}

bool SystemAudioRecorder::startApplicationTap(QString &error)
{
    auto tap = std::make_unique<ApplicationAudioTap>(
        m_context, m_captureApplicationId, [output = std::weak_ptr(m_output)](const float *samples, size_t count) {
            if (auto o = output.lock())
                o->didOutputSamples(samples, count);
        });
    if (!tap->start()) {
        error = tap->errorString();
        return false;
    }
    m_tap = std::move(tap);
    return true;
}

bool SystemAudioRecorder::connectToMonitor(PulseRecordStream &stream, const QString &monitor,
                                           std::weak_ptr<SystemAudioStreamOutput> output)
{
    return stream.start(
        monitor,
        [output](const float *samples, size_t count, std::chrono::microseconds age) {
            if (auto o = output.lock())
                o->didOutputSamples(samples, count, age);
        },
        [output](const QString &message) {
            if (auto o = output.lock())
                o->didStopWithError(message);
        },
        /*followMoves=*/false);
}

void SystemAudioRecorder::stopStream(std::optional<QElapsedTimer> at)
{
    // A resume still connecting learns from this that it was overtaken.
    ++m_streamEpoch;
    // The pause is marked first: stopping the stream waits for the server,
    // and what it delivers meanwhile belongs to the paused time.
    if (m_output)
        m_output->pauseTimeline(at);
    // Stopped explicitly: no sample may arrive after this, whoever else
    // still holds the stream.
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
    if (m_tap)
        m_tap->stop();
    m_tap.reset();
}

QCoro::Task<void> SystemAudioRecorder::start(AudioCaptureSource source)
{
    return startAt(source, momentNow());
}

QCoro::Task<void> SystemAudioRecorder::startAt(AudioCaptureSource source, QElapsedTimer moment)
{
    assertOwnerThread("SystemAudioRecorder::start");
    if (source != AudioCaptureSource::systemAudio) {
        m_log.error(u"start called with unsupported source: %1", pub(rawValue(source)));
        throw SystemError(SystemCode::unsupportedSource, source);
    }
    // A start that is still setting up counts as running: a second start
    // would leak a stream and a writer.
    if (isRunning() || m_starting) {
        m_log.error(u"start called while already running");
        throw SystemError(SystemCode::alreadyRunning);
    }
    m_starting = true;
    m_userPaused = false;
    m_state.send(E::Starting{});
    m_didReceiveAudioBuffer = false;
    // Held until this start has ended, whichever way: a stop() that comes
    // meanwhile waits for it, so a capture still connecting is never left
    // running with nobody to stop it.
    const auto startup = m_startup;
    auto claiming = startup->lock();
    const SerialGate::Guard starting = co_await std::move(claiming);

    QString folder;
    try {
        folder = RecordingsFolder::ensure();
    } catch (const RecordingsFolderError &folderError) {
        m_starting = false;
        m_log.error(u"%1", pub(folderError.message()));
        const SystemError error(SystemCode::captureSetupFailure, folderError.message());
        m_state.send(E::Failed{error.textForm()});
        throw error;
    }
    const QString path = QDir(folder).filePath(RecordingsFolder::newAudioFileName());

    try {
        m_output = std::make_shared<SystemAudioStreamOutput>(path);
    } catch (const SystemError &error) {
        m_starting = false;
        m_output.reset();
        QFile::remove(path);
        m_state.send(E::Failed{error.textForm()});
        throw;
    }
    QPointer<SystemAudioRecorder> self(this);
    m_output->onFirstAudioBuffer = [self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->didReceiveFirstBuffer();
            },
            Qt::QueuedConnection);
    };
    m_output->onDelegateError = [self](const QString &message) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, message] {
                if (self)
                    self->streamDidFail(message);
            },
            Qt::QueuedConnection);
    };

    // The file's time line begins at the moment asked for, however long the
    // file took to open and the stream takes to connect; the first audio
    // finds its place on it. Connecting waits for the server to set the
    // stream up; that happens off this thread so the caller's event loop
    // keeps running meanwhile.
    m_output->startTimeline(moment);
    QString streamError;
    bool started = false;
    std::optional<QString> monitor;
    m_captureApplicationId = m_applicationId;
    if (!m_captureApplicationId.isEmpty()) {
        started = startApplicationTap(streamError);
    } else {
        try {
            monitor = defaultMonitor();
        } catch (const SystemError &error) {
            streamError = error.detail();
        }
    }
    if (monitor) {
        auto stream = std::make_shared<PulseRecordStream>(m_context);
        auto connecting = runOnWorker([stream, monitor = *monitor, output = std::weak_ptr(m_output)] {
            return connectToMonitor(*stream, monitor, output);
        });
        started = co_await std::move(connecting);
        if (!self) {
            // The recorder went away meanwhile (its output finished the
            // file): nothing will ever be recorded here.
            stream->stop();
            QFile::remove(path);
            co_return;
        }
        if (started)
            m_stream = std::move(stream);
        else
            streamError = stream->errorString();
    }
    if (!started) {
        const QString message = QStringLiteral("System audio capture setup failed: ") + streamError;
        m_log.error(u"%1", pub(message));
        m_state.send(E::Failed{message});
        co_await tearDownCapture(/*removeFile=*/true);
        m_starting = false;
        throw SystemError(SystemCode::captureSetupFailure, message);
    }
    m_outputURL = QUrl::fromLocalFile(path);
    m_starting = false;
    if (m_captureApplicationId.isEmpty())
        installRouteChangeListener();
    m_log.info(u"System audio capture started: %1 (%2)", priv(m_outputURL->fileName()),
               pub(m_captureApplicationId.isEmpty() ? QStringLiteral("whole output") : m_captureApplicationId));
    m_state.send(E::Recording{});
    m_noAudioWatchdog.start();
}

QCoro::Task<void> SystemAudioRecorder::tearDownCapture(bool removeFile)
{
    m_routeRecovery.stop();
    m_noAudioWatchdog.stop();
    stopStream();
    std::shared_ptr<SystemAudioStreamOutput> output = std::move(m_output);
    m_outputURL.reset();
    if (output) {
        const QString path = output->filePath();
        co_await output->finalize();
        output.reset();
        // A failed start recorded nothing: its empty file is not left behind.
        if (removeFile)
            QFile::remove(path);
    }
}

QCoro::Task<QUrl> SystemAudioRecorder::stop()
{
    assertOwnerThread("SystemAudioRecorder::stop");
    if (m_starting) {
        // The capture is still connecting: stop what it starts once it has.
        QPointer<SystemAudioRecorder> self(this);
        const auto startup = m_startup;
        auto waiting = startup->lock();
        (void)co_await std::move(waiting); // let go at once: only the start's end was awaited
        if (!self)
            throw SystemError(SystemCode::notRunning);
    }
    if (!isRunning() || !m_outputURL) {
        m_log.error(u"stop called before start");
        m_state.send(E::Failed{QStringLiteral("SystemAudioRecorder.stop called before start")});
        throw SystemError(SystemCode::notRunning);
    }
    const QUrl url = *m_outputURL;
    m_state.send(E::Stopping{});
    m_noAudioWatchdog.stop();
    m_routeRecovery.stop();
    stopStream();
    std::shared_ptr<SystemAudioStreamOutput> output = std::move(m_output);
    m_outputURL.reset();
    const double duration = output->recordedSeconds();
    const bool complete = co_await output->finalize();
    const QString writerError = output->errorString();
    output.reset();
    if (!complete) {
        // A truncated file must not be reported as a finished recording.
        const QString message = QStringLiteral("Audio file could not be completed: ") + writerError;
        m_log.error(u"%1", pub(message));
        m_state.send(E::Failed{message});
        throw SystemError(SystemCode::captureSetupFailure, message);
    }
    m_lastDuration = duration;
    m_log.info(u"System audio capture finished: %1", priv(url.fileName()));
    m_state.send(E::Finished{url});
    co_return url;
}

QCoro::Task<void> SystemAudioRecorder::pause()
{
    return pauseAt(momentNow());
}

QCoro::Task<void> SystemAudioRecorder::pauseAt(QElapsedTimer moment)
{
    assertOwnerThread("SystemAudioRecorder::pause");
    if (!isRunning()) {
        m_log.error(u"pause called before start");
        throw SystemError(SystemCode::notRunning);
    }
    m_noAudioWatchdog.stop();
    m_routeRecovery.stop();
    stopStream(moment);
    m_userPaused = true;
    m_log.info(u"System audio capture paused");
    m_state.send(E::Paused{});
    co_return;
}

QCoro::Task<void> SystemAudioRecorder::resume()
{
    return resumeAt(momentNow());
}

QCoro::Task<void> SystemAudioRecorder::resumeAt(QElapsedTimer moment)
{
    assertOwnerThread("SystemAudioRecorder::resume");
    if (!isRunning()) {
        m_log.error(u"resume called before start");
        throw SystemError(SystemCode::notRunning);
    }
    m_userPaused = false;
    if (isCapturing()) {
        // Already capturing: nothing to restart.
        m_log.info(u"System audio capture resumed");
        m_state.send(E::Recording{});
        co_return;
    }
    if (!m_captureApplicationId.isEmpty()) {
        QString tapError;
        if (!startApplicationTap(tapError)) {
            const QString message = QStringLiteral("System audio capture (resume) failed: ") + tapError;
            m_log.error(u"%1", pub(message));
            m_state.send(E::Failed{message});
            throw SystemError(SystemCode::captureSetupFailure, message);
        }
        m_output->startTimeline(moment);
        m_log.info(u"System audio capture resumed");
        m_state.send(E::Recording{});
        co_return;
    }
    // Connecting waits for the server: off this thread, as in start(). A
    // pause, route change or stop meanwhile overtakes this resume.
    QString streamError;
    std::shared_ptr<PulseRecordStream> stream;
    std::optional<QString> monitor;
    try {
        monitor = defaultMonitor();
    } catch (const SystemError &error) {
        streamError = error.detail();
    }
    if (monitor) {
        QPointer<SystemAudioRecorder> self(this);
        const quint64 epoch = m_streamEpoch;
        const std::shared_ptr<SystemAudioStreamOutput> output = m_output;
        auto connecting = std::make_shared<PulseRecordStream>(m_context);
        auto connectingTask = runOnWorker([connecting, monitor = *monitor, output = std::weak_ptr(output)] {
            return connectToMonitor(*connecting, monitor, output);
        });
        const bool connected = co_await std::move(connectingTask);
        if (!self || m_streamEpoch != epoch || m_output != output || m_userPaused || isCapturing()) {
            // Gone, stopped, paused again, or another resume got there first:
            // this stream is not wanted (the one that is, if any, stays).
            connecting->stop();
            co_return;
        }
        if (connected)
            stream = std::move(connecting);
        else
            streamError = connecting->errorString();
    }
    if (!stream) {
        const QString message = QStringLiteral("System audio capture (resume) failed: ") + streamError;
        m_log.error(u"%1", pub(message));
        m_state.send(E::Failed{message});
        throw SystemError(SystemCode::captureSetupFailure, message);
    }
    m_stream = std::move(stream);
    // The time line resumes from the moment asked for, however long the
    // stream took to connect.
    m_output->startTimeline(moment);
    m_log.info(u"System audio capture resumed");
    m_state.send(E::Recording{});
}

void SystemAudioRecorder::installRouteChangeListener()
{
    if (m_listenerInstalled)
        return;
    m_listenerInstalled = true;
    auto check = [this] {
        const QString sink = currentDefaultSink();
        if (!sink.isEmpty() && sink != m_lastDefaultSink) {
            m_lastDefaultSink = sink;
            handleRouteChange();
        }
    };
    connect(m_context.get(), &PulseContext::serverChanged, this, check);
    connect(m_context.get(), &PulseContext::sinksChanged, this, check);
    m_log.debug(u"Route-change listener installed");
}

void SystemAudioRecorder::handleRouteChange()
{
    if (!isRunning()) {
        m_log.debug(u"Route change observed but stream is nil — ignoring");
        return;
    }
    if (!m_captureApplicationId.isEmpty())
        return; // one application's streams are followed wherever they play
    if (m_userPaused) {
        // Paused by its owner: the capture must not resume by itself. The
        // owner's resume() captures the new output.
        m_log.debug(u"Route change while paused — capture stays paused");
        return;
    }
    m_routeRecovery.stop();
    m_noAudioWatchdog.stop();
    stopStream();
    m_log.info(u"System audio capture paused");
    m_state.send(E::Paused{});
    m_state.send(E::Interrupted{InterruptionReason::routeChange()});
    m_routeRecovery.start();
}

void SystemAudioRecorder::resumeAfterRouteChange()
{
    if (!isRunning()) {
        m_log.debug(u"Route resume skipped — stream was torn down during debounce");
        return;
    }
    [](QPointer<SystemAudioRecorder> self) -> QCoro::Task<void> {
        try {
            co_await self->resume();
            if (self)
                self->m_log.info(u"Route-change recovery: resumed capture");
        } catch (const std::exception &error) {
            if (self)
                self->m_log.error(u"Route-change resume failed: %1", pub(errorTextForm(error)));
        }
    }(this);
}

void SystemAudioRecorder::noAudioWatchdogFired()
{
    if (!isRunning() || m_didReceiveAudioBuffer)
        return;
    m_log.error(u"No system-audio buffers received within %1s of capture start — the capture started but is "
                u"delivering no audio. Likely causes: the output's monitor is suspended or nothing is playing "
                u"through the default output. The resulting .m4a will be silent.",
                pub(qint64(m_timing.noAudioWatchdog.count() / 1000)));
}

void SystemAudioRecorder::didReceiveFirstBuffer()
{
    if (m_didReceiveAudioBuffer)
        return;
    m_didReceiveAudioBuffer = true;
    m_noAudioWatchdog.stop();
    m_log.debug(u"First system-audio buffer received — capture is producing audio");
}

void SystemAudioRecorder::streamDidFail(const QString &message)
{
    if (!isRunning())
        return;
    m_log.error(u"Capture stream error: %1", pub(message));
    // The failed stream records nothing more; the file keeps what it has.
    stopStream();
    m_state.send(E::Interrupted{InterruptionReason::systemError(message)});
}

} // namespace Corvane

#include "moc_SystemAudioRecorder.cpp"
