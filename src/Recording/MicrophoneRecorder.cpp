#include "Recording/MicrophoneRecorder.h"

#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"
#include "Recording/AudioDeviceCatalog.h"
#include "Recording/CaptureFileWriter.h"
#include "Recording/MicrophoneRecorderError.h"
#include "Recording/RecordingSettings.h"
#include "Recording/RecordingsFolder.h"
#include "Recording/RecordingsFolderError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace Corvane {

namespace {

using MicError = MicrophoneRecorderError;
using MicCode = MicrophoneRecorderErrorCode;
namespace E = RecorderEvent;

} // namespace

MicrophoneRecorder::MicrophoneRecorder(UserDefaults &defaults, std::shared_ptr<PulseContext> context,
                                       std::chrono::milliseconds meteringInterval, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_defaults(defaults)
    , m_levels(ChannelBuffering::newest(kMaxBufferedLevels))
    , m_log(Logger::make(QStringLiteral("MicrophoneRecorder")))
{
    m_meteringTimer.setInterval(meteringInterval);
    connect(&m_meteringTimer, &QTimer::timeout, this, &MicrophoneRecorder::sampleLevel);
}

MicrophoneRecorder::~MicrophoneRecorder()
{
    m_meteringTimer.stop();
    // The stream goes first so no sample arrives for a writer being torn
    // down; the writer then finishes the file, so a quit never loses it.
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
    m_writer.reset();
    m_levels.finish();
    m_state.finish();
}

double MicrophoneRecorder::position() const
{
    return m_writer ? m_writer->secondsAccepted() : 0.0;
}

QString MicrophoneRecorder::connectedSourceName(const QString &uid, PulseContext &context, const Logger &log)
{
    if (uid.isEmpty()) {
        log.debug(u"No preferred input device — using system default");
        return {};
    }
    if (!AudioDeviceCatalog::deviceID(uid, context)) {
        log.error(u"Preferred input UID '%1' not connected — using system default", pub(uid));
        return {};
    }
    return uid;
}

QCoro::Task<void> MicrophoneRecorder::start(AudioCaptureSource source)
{
    return startAt(source, momentNow());
}

QCoro::Task<void> MicrophoneRecorder::startAt(AudioCaptureSource source, QElapsedTimer moment)
{
    assertOwnerThread("MicrophoneRecorder::start");
    if (source != AudioCaptureSource::microphone) {
        m_log.error(u"start called with unsupported source: %1", pub(rawValue(source)));
        throw MicError(MicCode::unsupportedSource, source);
    }
    // A start that is still connecting counts as running: a second start
    // would leak a stream and a file.
    if (isRunning() || m_starting) {
        m_log.error(u"start called while already running");
        throw MicError(MicCode::alreadyRunning);
    }
    m_starting = true;
    m_levelsWatched = true;
    m_state.send(E::Starting{});
    // Held until this start has ended, whichever way: a stop() that comes
    // meanwhile waits for it, so a capture still connecting is never left
    // open with nobody to stop it.
    const auto startup = m_startup;
    auto claiming = startup->lock();
    const SerialGate::Guard starting = co_await std::move(claiming);

    QString folder;
    try {
        folder = RecordingsFolder::ensure();
    } catch (const RecordingsFolderError &folderError) {
        m_starting = false;
        m_log.error(u"%1", pub(folderError.message()));
        const MicError error(MicCode::fileSystemFailure, folderError.message());
        m_state.send(E::Failed{error.textForm()});
        throw error;
    }
    const QString path = QDir(folder).filePath(RecordingsFolder::newAudioFileName());
    const QString preferred = m_defaults.value(RecordingSettings::inputDevice);

    auto writer = std::make_shared<CaptureFileWriter>(QStringLiteral("app.corvane.microphone-output"));
    AacFileWriter::Options options;
    options.bitRate = kBitRate;
    if (!writer->open(path, options)) {
        const QString message = QStringLiteral("Audio file could not be created: ") + writer->errorString();
        m_starting = false;
        m_log.error(u"%1", pub(message));
        writer.reset();
        QFile::remove(path);
        m_state.send(E::Failed{message});
        throw MicError(MicCode::fileSystemFailure, message);
    }

    // The file's time line begins at the moment asked for, however long the
    // file took to open and the server takes to connect. Connecting waits
    // for the server to set the stream up; that happens off this thread so
    // the caller's event loop keeps running meanwhile.
    writer->startTimeline(moment);
    auto meter = std::make_shared<Meter>();
    auto stream = std::make_shared<PulseRecordStream>(m_context);
    QPointer<MicrophoneRecorder> self(this);
    // Asking the server anything waits for it, so not even the device check
    // happens here: a meeting starts its other track right after this one.
    auto connecting = runOnWorker([stream, preferred, context = m_context, log = m_log,
                                   handlers = streamHandlers(writer, meter)]() mutable {
        return stream->start(connectedSourceName(preferred, *context, log), std::move(handlers.onSamples),
                             std::move(handlers.onFailure));
    });
    const bool started = co_await std::move(connecting);
    if (!self) {
        // The recorder went away meanwhile: nothing will ever be recorded here.
        stream->stop();
        writer.reset();
        QFile::remove(path);
        co_return;
    }
    if (!started) {
        // Typically no microphone, or access to it is denied.
        const QString message = QStringLiteral("Microphone capture could not start (%1) — likely no microphone "
                                               "available or access to it denied")
                                    .arg(stream->errorString());
        m_starting = false;
        m_log.error(u"%1", pub(message));
        stream.reset();
        writer.reset();
        // Nothing was recorded: the empty file is not left behind.
        QFile::remove(path);
        m_state.send(E::Failed{message});
        throw MicError(MicCode::fileSystemFailure, message);
    }

    m_stream = std::move(stream);
    m_writer = std::move(writer);
    m_meter = std::move(meter);
    m_outputURL = QUrl::fromLocalFile(path);
    m_currentTakeIndex = 1;
    m_currentTakeID.reset();
    m_recording = true;
    m_starting = false;
    startMetering();
    m_log.info(u"Recording started: %1", priv(QFileInfo(path).fileName()));
    m_state.send(E::Recording{});
    co_return;
}

MicrophoneRecorder::StreamHandlers MicrophoneRecorder::streamHandlers(std::shared_ptr<CaptureFileWriter> writer,
                                                                      std::shared_ptr<Meter> meter)
{
    QPointer<MicrophoneRecorder> self(this);
    StreamHandlers handlers;
    handlers.onSamples = [writer, meter](const float *samples, size_t count, std::chrono::microseconds age) {
        double sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += double(samples[i]) * samples[i];
        std::lock_guard lock(meter->mutex);
        if (!meter->accepting)
            return; // paused: the server has not stopped sending yet
        meter->sumOfSquares += sum;
        meter->count += int64_t(count);
        writer->appendLive(samples, count, age);
    };
    handlers.onFailure = [self](const QString &message) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, message] {
                if (self)
                    self->onStreamFailure(message);
            },
            Qt::QueuedConnection);
    };
    return handlers;
}

void MicrophoneRecorder::onStreamFailure(const QString &message)
{
    // The device went away mid-capture. What was recorded stays in the file;
    // the owner's stop closes it.
    if (!isRunning())
        return;
    m_log.error(u"Microphone capture stream failed: %1", pub(message));
    m_recording = false;
    stopMetering();
    m_state.send(E::Failed{message});
}

QCoro::Task<QUrl> MicrophoneRecorder::stop()
{
    assertOwnerThread("MicrophoneRecorder::stop");
    if (m_starting) {
        // The capture is still connecting: stop what it starts once it has.
        QPointer<MicrophoneRecorder> self(this);
        const auto startup = m_startup;
        auto waiting = startup->lock();
        (void)co_await std::move(waiting); // let go at once: only the start's end was awaited
        if (!self)
            throw MicError(MicCode::notRunning);
    }
    if (!isRunning() || !m_outputURL) {
        m_log.error(u"stop called before start");
        m_state.send(E::Failed{QStringLiteral("MicrophoneRecorder.stop called before start")});
        throw MicError(MicCode::notRunning);
    }
    m_state.send(E::Stopping{});
    stopMetering();
    const QUrl url = *m_outputURL;
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
    std::shared_ptr<CaptureFileWriter> writer = std::move(m_writer);
    m_outputURL.reset();
    m_currentTakeID.reset();
    m_currentTakeIndex = 0;
    m_recording = false;
    // The time line runs to this moment (unless paused).
    writer->pauseTimeline();
    const double duration = writer->secondsAccepted();
    m_finishingSeconds = duration;
    const bool complete = co_await writer->finalize();
    m_finishingSeconds.reset();
    const QString writerError = writer->errorString();
    writer.reset();
    if (!complete) {
        // A truncated file must not be reported as a finished recording.
        const QString message = QStringLiteral("Audio file could not be completed: ") + writerError;
        m_log.error(u"%1", pub(message));
        m_state.send(E::Failed{message});
        throw MicError(MicCode::fileSystemFailure, message);
    }
    m_lastDuration = duration;
    m_log.info(u"Recording finished: %1", priv(url.fileName()));
    m_state.send(E::Finished{url});
    co_return url;
}

QCoro::Task<void> MicrophoneRecorder::pause()
{
    return pauseAt(momentNow());
}

QCoro::Task<void> MicrophoneRecorder::pauseAt(QElapsedTimer moment)
{
    assertOwnerThread("MicrophoneRecorder::pause");
    if (!isRunning()) {
        m_log.error(u"pause called before start");
        throw MicError(MicCode::notRunning);
    }
    // One pause or resume at a time: a pause that comes while a resume is
    // still reaching the server takes effect after it, not before.
    QPointer<MicrophoneRecorder> self(this);
    const auto gate = m_transitions;
    auto locking = gate->lock();
    const SerialGate::Guard guard = co_await std::move(locking);
    if (!self || !isRunning() || !m_recording)
        co_return;
    m_recording = false;
    stopMetering();
    setAccepting(false);
    m_writer->pauseTimeline(moment);
    // Corking waits for the server: off this thread. Samples that still
    // arrive meanwhile are dropped: the pause counts from its moment.
    const std::shared_ptr<CaptureFileWriter> writer = m_writer;
    auto stream = m_stream;
    auto corking = runOnWorker([stream] { return stream && stream->setCorked(true); });
    (void)co_await std::move(corking);
    if (!self || m_writer != writer)
        co_return; // gone or stopped meanwhile: there is no pause to report
    m_log.info(u"Recording paused");
    m_state.send(E::Paused{});
}

QCoro::Task<void> MicrophoneRecorder::resume()
{
    return resumeAt(momentNow());
}

QCoro::Task<void> MicrophoneRecorder::resumeAt(QElapsedTimer moment)
{
    assertOwnerThread("MicrophoneRecorder::resume");
    if (!isRunning()) {
        m_log.error(u"resume called before start");
        throw MicError(MicCode::notRunning);
    }
    QPointer<MicrophoneRecorder> self(this);
    const auto gate = m_transitions;
    auto locking = gate->lock();
    const SerialGate::Guard guard = co_await std::move(locking);
    if (!self)
        co_return;
    if (!isRunning()) {
        // Stopped while an earlier pause or resume was under way.
        m_log.error(u"resume called before start");
        throw MicError(MicCode::notRunning);
    }
    if (m_recording)
        co_return;

    // Un-corking, or when the stream died (device gone) capturing again from
    // the same choice of device into the same file, waits for the server:
    // that happens off this thread, as in start().
    const std::shared_ptr<CaptureFileWriter> writer = m_writer;
    const std::shared_ptr<PulseRecordStream> current = m_stream;
    std::shared_ptr<PulseRecordStream> resumed;
    if (current) {
        // Off this thread as well: the caller's event loop (and the other
        // track of a meeting) goes on meanwhile.
        auto uncorking = runOnWorker([current] { return current->isActive() && current->setCorked(false); });
        if (co_await std::move(uncorking))
            resumed = current;
        if (!self || m_writer != writer)
            co_return; // gone or stopped meanwhile, and the stream with it
    }
    if (!resumed) {
        auto replacement = std::make_shared<PulseRecordStream>(m_context);
        replacement->setBlockDuration(blockDuration());
        auto restarting = runOnWorker(
            [replacement, preferred = m_defaults.value(RecordingSettings::inputDevice), context = m_context,
             log = m_log, handlers = streamHandlers(writer, m_meter)]() mutable {
                return replacement->start(connectedSourceName(preferred, *context, log), std::move(handlers.onSamples),
                                          std::move(handlers.onFailure));
            });
        const bool restarted = co_await std::move(restarting);
        if (!self || m_writer != writer) {
            // A stream connected for a capture that has ended must not keep
            // recording.
            replacement->stop();
            co_return;
        }
        if (restarted)
            resumed = std::move(replacement);
    }
    if (!resumed) {
        const QString message = QStringLiteral("Microphone capture could not resume");
        m_log.error(u"%1", pub(message));
        m_state.send(E::Failed{message});
        throw MicError(MicCode::fileSystemFailure, message);
    }
    if (resumed != m_stream) {
        if (m_stream)
            m_stream->stop();
        m_stream = resumed;
    }
    // The time line resumes from the moment asked for, however long the
    // server took.
    m_writer->startTimeline(moment);
    setAccepting(true);
    m_recording = true;
    startMetering();
    m_log.info(u"Recording resumed");
    m_state.send(E::Recording{});
}

QCoro::Task<TakeStart> MicrophoneRecorder::startNewTake()
{
    if (!isRunning()) {
        m_log.error(u"startNewTake called before start");
        throw MicError(MicCode::notRunning);
    }
    const double t = position();
    const QUuid id = QUuid::createUuid();
    m_currentTakeIndex += 1;
    m_currentTakeID = id;
    m_state.send(E::TakeStarted{id, t, m_currentTakeIndex});
    m_log.info(u"Take started: id=%1 at %2s index=%3", pub(id.toString(QUuid::WithoutBraces)), pub(t),
               pub(m_currentTakeIndex));
    co_return TakeStart{id, m_currentTakeIndex};
}

QCoro::Task<QUuid> MicrophoneRecorder::dropMarker(std::optional<QString> label)
{
    if (!isRunning()) {
        m_log.error(u"dropMarker called before start");
        throw MicError(MicCode::notRunning);
    }
    const double t = position();
    const QUuid id = QUuid::createUuid();
    m_state.send(E::MarkerDropped{id, t, label});
    m_log.info(u"Marker dropped: id=%1 at %2s", pub(id.toString(QUuid::WithoutBraces)), pub(t));
    co_return id;
}

QCoro::Task<QUuid> MicrophoneRecorder::attachNote(QString body)
{
    if (!isRunning()) {
        m_log.error(u"attachNote called before start");
        throw MicError(MicCode::notRunning);
    }
    const double t = position();
    const QUuid id = QUuid::createUuid();
    m_state.send(E::NoteAttached{id, t, body, m_currentTakeID});
    m_log.info(u"Note attached: id=%1 at %2s", pub(id.toString(QUuid::WithoutBraces)), pub(t));
    co_return id;
}

void MicrophoneRecorder::setAccepting(bool accepting)
{
    if (!m_meter)
        return;
    std::lock_guard lock(m_meter->mutex);
    m_meter->accepting = accepting;
}

void MicrophoneRecorder::setLevelsWatched(bool watched)
{
    assertOwnerThread("MicrophoneRecorder::setLevelsWatched");
    if (watched == m_levelsWatched)
        return;
    m_levelsWatched = watched;
    if (m_stream)
        m_stream->setBlockDuration(blockDuration());
    m_log.debug(watched ? u"Input levels watched again: audio in %1 ms blocks"
                        : u"Input levels not watched: audio in %1 ms blocks",
                pub(qint64(blockDuration().count())));
    if (!m_recording)
        return; // a resume meters (or not) as it is told now
    if (watched)
        startMetering(/*atOnce=*/false);
    else
        stopMetering();
}

std::chrono::milliseconds MicrophoneRecorder::blockDuration() const
{
    return m_levelsWatched ? PulseRecordStream::kDefaultBlock : kUnwatchedBlock;
}

void MicrophoneRecorder::startMetering(bool atOnce)
{
    if (!m_levelsWatched)
        return;
    if (m_meter) {
        std::lock_guard lock(m_meter->mutex);
        m_meter->sumOfSquares = 0;
        m_meter->count = 0;
    }
    m_meteringTimer.start();
    // Watched again, the stream may still deliver its longer blocks for a
    // moment: a tick that finds no audio yet says nothing rather than
    // silence, until the first audio has come and for a long block's time.
    m_levelAwaited = !atOnce;
    if (atOnce)
        m_watchedAgain.invalidate();
    else
        m_watchedAgain.start();
    // The first level is sampled at once, then one per interval.
    if (atOnce)
        QMetaObject::invokeMethod(this, &MicrophoneRecorder::sampleLevel, Qt::QueuedConnection);
}

void MicrophoneRecorder::stopMetering()
{
    m_meteringTimer.stop();
}

void MicrophoneRecorder::sampleLevel()
{
    if (!m_recording || !m_meter || !m_meteringTimer.isActive())
        return;
    double sum = 0;
    int64_t count = 0;
    {
        std::lock_guard lock(m_meter->mutex);
        const bool longBlocksMayStillCome =
            m_watchedAgain.isValid() && m_watchedAgain.elapsed() < 2 * kUnwatchedBlock.count();
        if (m_meter->count == 0 && (m_levelAwaited || longBlocksMayStillCome))
            return;
        sum = std::exchange(m_meter->sumOfSquares, 0.0);
        count = std::exchange(m_meter->count, 0);
    }
    m_levelAwaited = false;
    // Average power in dBFS: 0 is full scale, -160 is silence (the floor).
    float level = -160.0f;
    if (count > 0 && sum > 0) {
        const double power = 10.0 * std::log10(sum / double(count));
        level = float(std::max(power, -160.0));
    }
    publishLevel(level);
}

void MicrophoneRecorder::publishLevel(float level)
{
    // Nobody may be reading: the channel keeps only the newest second of levels.
    m_levels.send(level);
}

} // namespace Corvane

#include "moc_MicrophoneRecorder.cpp"
