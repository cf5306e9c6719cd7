#include "Recording/MixedAudioRecorder.h"

#include "Models/AudioSource.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"
#include "Recording/RecordingsFolder.h"

#include "Platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

using MixedError = MixedAudioRecorderError;
using MixedCode = MixedAudioRecorderErrorCode;
namespace E = RecorderEvent;

QString fileNameOf(const std::shared_ptr<AudioRecorder> &recorder)
{
    const RecorderProgress *progress = progressOf(*recorder);
    const std::optional<QUrl> url = progress ? progress->currentFileURL() : std::nullopt;
    return url ? QFileInfo(url->toLocalFile()).fileName() : QString();
}

std::optional<double> capturedBy(const std::shared_ptr<AudioRecorder> &recorder)
{
    const RecorderProgress *progress = progressOf(*recorder);
    return progress ? progress->capturedSeconds() : std::nullopt;
}

QString textOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorTextForm(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

MixedAudioRecorder::MixedAudioRecorder(std::shared_ptr<AudioRecorder> microphone,
                                       std::shared_ptr<AudioRecorder> systemAudio, QObject *parent)
    : QObject(parent)
    , m_microphone(std::move(microphone))
    , m_systemAudio(std::move(systemAudio))
    , m_log(Logger::make(QStringLiteral("MixedAudioRecorder")))
{
}

QCoro::Task<void> MixedAudioRecorder::rollBack(std::shared_ptr<AudioRecorder> child)
{
    try {
        const QUrl url = co_await child->stop();
        if (url.isLocalFile())
            QFile::remove(url.toLocalFile());
    } catch (...) {
    }
}

MixedAudioRecorder::~MixedAudioRecorder()
{
    // The children finish their files as they go; the sidecar gets the spans
    // they reached, so the capture reads whole at the next start.
    if (m_inFlight)
        writeSidecar(capturedSeconds().value_or(0));
    stopStateMirroring();
    m_state.finish();
}

QCoro::Task<void> MixedAudioRecorder::start(AudioCaptureSource source)
{
    return startAt(source, momentNow());
}

QCoro::Task<void> MixedAudioRecorder::startAt(AudioCaptureSource source, QElapsedTimer moment)
{
    assertOwnerThread("MixedAudioRecorder::start");
    if (source != AudioCaptureSource::both) {
        m_log.error(u"start called with unsupported source: %1", pub(rawValue(source)));
        throw MixedError(MixedCode::unsupportedSource, source);
    }
    if (m_inFlight || m_starting) {
        m_log.error(u"start called while already running");
        throw MixedError(MixedCode::alreadyRunning);
    }
    m_starting = true;
    m_state.send(E::Starting{});
    // Held until this start has ended, whichever way: a stop() that comes
    // meanwhile waits for it, so children still starting are never left
    // running with nobody to stop them.
    const auto startup = m_startup;
    auto claiming = startup->lock();
    const SerialGate::Guard starting = co_await std::move(claiming);

    // Subscribed before the child starts, so the mirror sees everything the
    // child says about this capture.
    AsyncChannel<RecorderState> systemStates = m_systemAudio->state();

    // Both children start at the same time; each outcome is kept, so the
    // roll-back stops exactly the children this start started.
    QPointer<MixedAudioRecorder> self(this);
    // Both tracks begin at this start's moment, however long each child
    // takes to open its file and connect its stream (the microphone's setup
    // runs before the system side is even called): so does the span the
    // sidecar gives them.
    const QDateTime requestedAt =
        QDateTime::currentDateTimeUtc().addMSecs(-moment.elapsed());
    auto micStart = m_microphone->startAt(AudioCaptureSource::microphone, moment);
    auto systemStart = m_systemAudio->startAt(AudioCaptureSource::systemAudio, moment);
    std::exception_ptr micError;
    std::exception_ptr systemError;
    try {
        co_await std::move(micStart);
    } catch (...) {
        micError = std::current_exception();
    }
    try {
        co_await std::move(systemStart);
    } catch (...) {
        systemError = std::current_exception();
    }
    if (!self)
        co_return;

    if (micError || systemError) {
        // Only the children this start started are stopped; a child that
        // refused because it was busy keeps its own capture. The half-made
        // meeting leaves no orphan track behind.
        if (!micError)
            co_await rollBack(m_microphone);
        if (!systemError)
            co_await rollBack(m_systemAudio);
        if (!self)
            co_return;
        const QString desc = textOf(micError ? micError : systemError);
        m_starting = false;
        m_log.error(u"Child start failed: %1", pub(desc));
        m_state.send(E::Failed{QStringLiteral("Mixed start: child failure (") + desc + QLatin1Char(')')});
        throw MixedError(MixedCode::childFailure, desc);
    }

    m_inFlight = InFlightCapture{QUuid::createUuid(), requestedAt, moment, fileNameOf(m_microphone),
                                 fileNameOf(m_systemAudio), std::nullopt};
    m_starting = false;
    writeSidecar(0);
    m_log.info(u"Mixed capture started");
    m_state.send(E::Recording{});
    startStateMirroring(std::move(systemStates));
}

QCoro::Task<QUrl> MixedAudioRecorder::stop()
{
    assertOwnerThread("MixedAudioRecorder::stop");
    if (m_starting) {
        // The children are still starting: stop what they start once they have.
        QPointer<MixedAudioRecorder> self(this);
        const auto startup = m_startup;
        auto waiting = startup->lock();
        (void)co_await std::move(waiting); // let go at once: only the start's end was awaited
        if (!self)
            throw MixedError(MixedCode::notRunning);
    }
    if (!m_inFlight) {
        m_log.error(u"stop called before start");
        m_state.send(E::Failed{QStringLiteral("MixedAudioRecorder.stop called before start")});
        throw MixedError(MixedCode::notRunning);
    }
    m_state.send(E::Stopping{});
    const InFlightCapture capture = *m_inFlight;
    const double elapsed = double(capture.clock.elapsed()) / 1000.0;
    // The mirror ends with every stop, whatever its outcome: it must not keep
    // taking the system-audio child's events from later captures.
    stopStateMirroring();

    QPointer<MixedAudioRecorder> self(this);
    auto micStop = m_microphone->stop();
    auto systemStop = m_systemAudio->stop();
    std::optional<QUrl> micURL;
    std::optional<QUrl> systemURL;
    std::exception_ptr failure;
    try {
        micURL = co_await std::move(micStop);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        systemURL = co_await std::move(systemStop);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self)
        co_return QUrl();
    m_inFlight.reset();

    if (failure) {
        const QString desc = textOf(failure);
        m_log.error(u"Child stop failed: %1", pub(desc));
        m_state.send(E::Failed{QStringLiteral("Mixed stop: child failure (") + desc + QLatin1Char(')')});
        throw MixedError(MixedCode::childFailure, desc);
    }

    // Both tracks get one span: from startedAt to this stop, wall-clock time
    // with pauses included. Stored sidecars and the pipeline's side rule read
    // it that way (the same span on both tracks attributes no segment to one
    // side by time alone).
    MixedRecordingMetadata metadata;
    metadata.id = capture.recordingID;
    metadata.startedAt = capture.startedAt;
    metadata.sources = {
        {AudioSource::microphone, QFileInfo(micURL->toLocalFile()).fileName(), 0.0, elapsed},
        {AudioSource::systemAudio, QFileInfo(systemURL->toLocalFile()).fileName(), 0.0, elapsed},
    };
    const QString folder = m_sidecarFolder.isEmpty() ? AppPaths::recordingsDir() : m_sidecarFolder;
    QString path;
    try {
        path = metadata.write(folder);
    } catch (const MixedRecordingMetadataError &writeError) {
        const MixedError error(MixedCode::sidecarWriteFailure, writeError.message());
        m_state.send(E::Failed{error.textForm()});
        throw error;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    m_log.info(u"Mixed capture finished — sidecar: %1", priv(metadata.fileName()));
    m_state.send(E::Finished{url});
    co_return url;
}

bool MixedAudioRecorder::writeSidecar(double seconds)
{
    if (!m_inFlight || m_inFlight->microphoneFile.isEmpty() || m_inFlight->systemAudioFile.isEmpty())
        return false;
    MixedRecordingMetadata metadata;
    metadata.id = m_inFlight->recordingID;
    metadata.startedAt = m_inFlight->startedAt;
    metadata.sources = {
        {AudioSource::microphone, m_inFlight->microphoneFile, 0.0, seconds},
        {AudioSource::systemAudio, m_inFlight->systemAudioFile, 0.0, seconds},
    };
    const QString folder = m_sidecarFolder.isEmpty() ? AppPaths::recordingsDir() : m_sidecarFolder;
    try {
        m_inFlight->sidecarPath = metadata.write(folder);
        return true;
    } catch (const MixedRecordingMetadataError &error) {
        m_log.error(u"The running capture's sidecar could not be written: %1", pub(error.message()));
        return false;
    }
}

std::optional<double> MixedAudioRecorder::capturedSeconds() const
{
    if (!m_inFlight)
        return std::nullopt;
    const std::optional<double> microphone = capturedBy(m_microphone);
    const std::optional<double> systemAudio = capturedBy(m_systemAudio);
    if (!microphone && !systemAudio)
        return double(m_inFlight->clock.elapsed()) / 1000.0;
    return std::max(microphone.value_or(0), systemAudio.value_or(0));
}

std::optional<QUrl> MixedAudioRecorder::currentFileURL() const
{
    if (!m_inFlight || !m_inFlight->sidecarPath)
        return std::nullopt;
    return QUrl::fromLocalFile(*m_inFlight->sidecarPath);
}

QCoro::Task<void> MixedAudioRecorder::awaitBoth(QCoro::Task<void> first, QCoro::Task<void> second)
{
    // Both calls are already running; wait for both even when the first
    // fails, so neither child is left mid-change, then report the first failure.
    std::exception_ptr failure;
    try {
        co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(second);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> MixedAudioRecorder::pause()
{
    return pauseAt(momentNow());
}

QCoro::Task<void> MixedAudioRecorder::pauseAt(QElapsedTimer moment)
{
    assertOwnerThread("MixedAudioRecorder::pause");
    if (!m_inFlight) {
        m_log.error(u"pause called before start");
        throw MixedError(MixedCode::notRunning);
    }
    QPointer<MixedAudioRecorder> self(this);
    // One after the other, in this order (as arguments their order would be
    // the compiler's): the microphone marks its pause at once, the system
    // side marks it before it waits for the server to stop its stream, so
    // neither records on past the moment while the other one waits.
    auto micPause = m_microphone->pauseAt(moment);
    auto systemPause = m_systemAudio->pauseAt(moment);
    auto both = awaitBoth(std::move(micPause), std::move(systemPause));
    co_await std::move(both);
    if (!self)
        co_return;
    m_log.info(u"Mixed capture paused");
    m_state.send(E::Paused{});
}

QCoro::Task<void> MixedAudioRecorder::resume()
{
    return resumeAt(momentNow());
}

QCoro::Task<void> MixedAudioRecorder::resumeAt(QElapsedTimer moment)
{
    assertOwnerThread("MixedAudioRecorder::resume");
    if (!m_inFlight) {
        m_log.error(u"resume called before start");
        throw MixedError(MixedCode::notRunning);
    }
    QPointer<MixedAudioRecorder> self(this);
    auto micResume = m_microphone->resumeAt(moment);
    auto systemResume = m_systemAudio->resumeAt(moment);
    auto both = awaitBoth(std::move(micResume), std::move(systemResume));
    co_await std::move(both);
    if (!self)
        co_return;
    m_log.info(u"Mixed capture resumed");
    m_state.send(E::Recording{});
}

void MixedAudioRecorder::startStateMirroring(AsyncChannel<RecorderState> systemStates)
{
    stopStateMirroring();
    m_mirror = std::make_unique<CancellationSource>();
    mirror(QPointer<MixedAudioRecorder>(this), m_microphone, std::move(systemStates), m_mirror->token());
}

void MixedAudioRecorder::stopStateMirroring()
{
    if (m_mirror) {
        m_mirror->cancel();
        m_mirror.reset();
    }
}

void MixedAudioRecorder::logMirrorFailure(const QString &text)
{
    m_log.error(u"%1", pub(text));
}

QCoro::Task<void> MixedAudioRecorder::mirror(QPointer<MixedAudioRecorder> self,
                                             std::shared_ptr<AudioRecorder> microphone,
                                             AsyncChannel<RecorderState> systemStates, CancellationToken token)
{
    bool interrupted = false;
    for (;;) {
        std::optional<RecorderState> next = co_await systemStates.next(token);
        if (!next || token.isCancelled() || !self)
            co_return;
        if (const auto *event = std::get_if<E::Interrupted>(&*next)) {
            if (event->reason.kind == InterruptionReason::Kind::routeChange) {
                interrupted = true;
                try {
                    co_await microphone->pause();
                } catch (const std::exception &error) {
                    if (self)
                        self->logMirrorFailure(QStringLiteral("Mic pause on route-change mirror failed: ")
                                               + errorTextForm(error));
                }
            }
            // A failure of the system audio is the meeting losing its remote
            // side: the owner must hear of it.
            if (self && !token.isCancelled())
                self->m_state.send(*next);
        } else if (std::holds_alternative<E::Recording>(*next) && interrupted) {
            interrupted = false;
            try {
                co_await microphone->resume();
            } catch (const std::exception &error) {
                if (self)
                    self->logMirrorFailure(QStringLiteral("Mic resume after route-change mirror failed: ")
                                           + errorTextForm(error));
                continue;
            }
            if (self && !token.isCancelled())
                self->m_state.send(E::Recording{});
        }
    }
}

} // namespace Corvane

#include "moc_MixedAudioRecorder.cpp"
