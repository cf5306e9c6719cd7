/*
 * Simulates recorders without capturing any audio: operations check a running flag, send the
 * matching state events and hand back made-up file URLs. A start sends its events, picks a URL and
 * then sleeps for the simulated duration; stop() returns that URL and clears the state for the
 * next start. One recorder also numbers takes and timestamps markers and notes. The system and
 * mixed variants share a base class that leaves the choice of exception to a virtual hook, so each
 * fails with its own error type.
 */
#include "Recording/FakeAudioRecorder.h"

#include "Platform/TextFormat.h"
#include "Recording/FakeAudioRecorderError.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/RecordingsFolder.h"
#include "Recording/SystemAudioRecorderError.h"

#include <QCoroTimer>
#include <QDir>

namespace Corvane {

namespace {

namespace E = RecorderEvent;

// Only builds a path in the temporary folder; no file is created there. The random id keeps
// results of separate captures apart.
QUrl temporaryResult(const QString &prefix, const QString &extension)
{
    return QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(prefix + uuidText(QUuid::createUuid()) + extension));
}

} // namespace

// --- FakeAudioRecorder -------------------------------------------------------

FakeAudioRecorder::FakeAudioRecorder(std::chrono::milliseconds simulatedDuration, QObject *parent)
    : QObject(parent)
    , m_simulatedDuration(simulatedDuration)
{
}

FakeAudioRecorder::~FakeAudioRecorder()
{
    // The stream ends here and not in stop(), so one subscription can follow several captures.
    m_state.finish();
}

// Accepts any source, as the argument is ignored. A second start throws before anything is changed
// or sent, which leaves the running capture as it was.
QCoro::Task<void> FakeAudioRecorder::start(AudioCaptureSource)
{
    if (m_isRunning) {
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::alreadyRunning);
    }
    m_isRunning = true;
    m_startedAt = QDateTime::currentDateTimeUtc();
    m_currentTakeIndex = 1;
    m_state.send(E::Starting{});
    m_state.send(E::Recording{});
    m_producedURL = temporaryResult(QStringLiteral("fake-recording-"), QStringLiteral(".wav"));
    // Comes last, so the flag and URL are already set while this waits: a stop() made meanwhile
    // succeeds, and another start() is rejected.
    co_await QCoro::sleepFor(m_simulatedDuration);
}

QCoro::Task<QUrl> FakeAudioRecorder::stop()
{
    if (!m_isRunning || !m_producedURL) {
        m_state.send(E::Failed{QStringLiteral("FakeAudioRecorder.stop called before start")});
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::notRunning);
    }
    m_state.send(E::Stopping{});
    // Copied before the reset below, because both the finished event and the return value need it.
    const QUrl url = *m_producedURL;
    m_isRunning = false;
    m_producedURL.reset();
    m_startedAt.reset();
    m_currentTakeID.reset();
    m_currentTakeIndex = 0;
    // Sent before the return, so the event is in the stream by the time the caller has the URL.
    m_state.send(E::Finished{url});
    co_return url;
}

// Needs m_startedAt to be set; the callers check that first. A start 1500 ms ago gives 1.5.
double FakeAudioRecorder::secondsSinceStart() const
{
    return double(m_startedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

QCoro::Task<TakeStart> FakeAudioRecorder::startNewTake()
{
    if (!m_isRunning || !m_startedAt)
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::notRunning);
    const double t = secondsSinceStart();
    const QUuid id = QUuid::createUuid();
    // start() set the index to 1 for the opening take, so the first call here yields 2.
    m_currentTakeIndex += 1;
    m_currentTakeID = id;
    m_state.send(E::TakeStarted{id, t, m_currentTakeIndex});
    co_return TakeStart{id, m_currentTakeIndex};
}

QCoro::Task<QUuid> FakeAudioRecorder::dropMarker(std::optional<QString> label)
{
    if (!m_isRunning || !m_startedAt)
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::notRunning);
    const double t = secondsSinceStart();
    const QUuid id = QUuid::createUuid();
    m_state.send(E::MarkerDropped{id, t, label});
    co_return id;
}

QCoro::Task<QUuid> FakeAudioRecorder::attachNote(QString body)
{
    if (!m_isRunning || !m_startedAt)
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::notRunning);
    const double t = secondsSinceStart();
    const QUuid id = QUuid::createUuid();
    // The take id is unset until startNewTake() has run, because start() creates none; a note in
    // the opening take therefore carries no id.
    m_state.send(E::NoteAttached{id, t, body, m_currentTakeID});
    co_return id;
}

// --- SimulatedFileRecorder ---------------------------------------------------

SimulatedFileRecorder::SimulatedFileRecorder(AudioCaptureSource accepted, QString name, QString filePrefix,
                                             QString fileExtension, std::chrono::milliseconds simulatedDuration,
                                             QObject *parent)
    : QObject(parent)
    , m_accepted(accepted)
    , m_name(std::move(name))
    , m_filePrefix(std::move(filePrefix))
    , m_fileExtension(std::move(fileExtension))
    , m_simulatedDuration(simulatedDuration)
{
}

SimulatedFileRecorder::~SimulatedFileRecorder()
{
    m_state.finish();
}

QCoro::Task<void> SimulatedFileRecorder::start(AudioCaptureSource source)
{
    // Checked before the running flag, so a wrong source is reported as unsupported even during a
    // capture. This case also sends a failed event, while a start during a capture only throws.
    if (source != m_accepted) {
        m_state.send(E::Failed{m_name + QStringLiteral(".start called with unsupported source: ") + rawValue(source)});
        throwMisuse(Misuse::unsupportedSource, source);
    }
    if (m_isRunning) {
        throwMisuse(Misuse::alreadyRunning, source);
    }
    m_isRunning = true;
    m_state.send(E::Starting{});
    m_state.send(E::Recording{});
    m_producedURL = temporaryResult(m_filePrefix, m_fileExtension);
    co_await QCoro::sleepFor(m_simulatedDuration);
}

QCoro::Task<QUrl> SimulatedFileRecorder::stop()
{
    if (!m_isRunning || !m_producedURL) {
        m_state.send(E::Failed{m_name + QStringLiteral(".stop called before start")});
        // Has to throw, since the code below reads the URL. An override that returned would let
        // stop() go on with none.
        throwMisuse(Misuse::notRunning, m_accepted);
    }
    m_state.send(E::Stopping{});
    const QUrl url = *m_producedURL;
    m_isRunning = false;
    m_producedURL.reset();
    m_state.send(E::Finished{url});
    co_return url;
}

// Keeps no paused flag: pausing twice sends two paused events, and resume() works without an
// earlier pause. Both only require a running capture.
QCoro::Task<void> SimulatedFileRecorder::pause()
{
    if (!m_isRunning)
        throwMisuse(Misuse::notRunning, m_accepted);
    m_state.send(E::Paused{});
    co_return;
}

QCoro::Task<void> SimulatedFileRecorder::resume()
{
    if (!m_isRunning)
        throwMisuse(Misuse::notRunning, m_accepted);
    m_state.send(E::Recording{});
    co_return;
}

// --- FakeSystemAudioRecorder -------------------------------------------------

FakeSystemAudioRecorder::FakeSystemAudioRecorder(std::chrono::milliseconds simulatedDuration, QObject *parent)
    : SimulatedFileRecorder(AudioCaptureSource::systemAudio, QStringLiteral("FakeSystemAudioRecorder"),
                            QStringLiteral("fake-system-recording-"), QStringLiteral(".m4a"), simulatedDuration, parent)
{
}

// The source matters only for the unsupported case. The last case breaks out to the final throw,
// so no path returns to the caller.
void FakeSystemAudioRecorder::throwMisuse(Misuse misuse, AudioCaptureSource source) const
{
    using Code = SystemAudioRecorderErrorCode;
    switch (misuse) {
    case Misuse::unsupportedSource:
        throw SystemAudioRecorderError(Code::unsupportedSource, source);
    case Misuse::alreadyRunning:
        throw SystemAudioRecorderError(Code::alreadyRunning);
    case Misuse::notRunning:
        break;
    }
    throw SystemAudioRecorderError(Code::notRunning);
}

// Sends the event and nothing else: the running flag is neither checked nor cleared, so a capture
// in progress can still be stopped normally.
void FakeSystemAudioRecorder::simulateInterruption(const InterruptionReason &reason)
{
    m_state.send(E::Interrupted{reason});
}

// --- FakeMixedAudioRecorder --------------------------------------------------

FakeMixedAudioRecorder::FakeMixedAudioRecorder(std::chrono::milliseconds simulatedDuration, QObject *parent)
    : SimulatedFileRecorder(AudioCaptureSource::both, QStringLiteral("FakeMixedAudioRecorder"),
                            QStringLiteral("fake-mixed-recording-"), QStringLiteral(".meta.json"), simulatedDuration,
                            parent)
{
}

// Same mapping as in the system audio variant, but with the mixed recorder's error type; here too
// every path ends in a throw.
void FakeMixedAudioRecorder::throwMisuse(Misuse misuse, AudioCaptureSource source) const
{
    using Code = MixedAudioRecorderErrorCode;
    switch (misuse) {
    case Misuse::unsupportedSource:
        throw MixedAudioRecorderError(Code::unsupportedSource, source);
    case Misuse::alreadyRunning:
        throw MixedAudioRecorderError(Code::alreadyRunning);
    case Misuse::notRunning:
        break;
    }
    throw MixedAudioRecorderError(Code::notRunning);
}

} // namespace Corvane

#include "moc_FakeAudioRecorder.cpp"
