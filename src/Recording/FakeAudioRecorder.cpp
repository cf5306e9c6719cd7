#include "Recording/FakeAudioRecorder.h"

#include "Recording/FakeAudioRecorderError.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/RecordingsFolder.h"
#include "Recording/SystemAudioRecorderError.h"

#include <QCoroTimer>
#include <QDir>

namespace Corvane {

namespace {

namespace E = RecorderEvent;

QUrl temporaryResult(const QString &prefix, const QString &extension)
{
    return QUrl::fromLocalFile(
        QDir(QDir::tempPath()).filePath(prefix + RecordingsFolder::uuidText(QUuid::createUuid()) + extension));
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
    m_state.finish();
}

QCoro::Task<void> FakeAudioRecorder::start(AudioCaptureSource)
{
    if (m_isRunning) {
        m_state.send(E::Failed{QStringLiteral("FakeAudioRecorder.start called while already running")});
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::alreadyRunning);
    }
    m_isRunning = true;
    m_startedAt = QDateTime::currentDateTimeUtc();
    m_currentTakeIndex = 1;
    m_state.send(E::Starting{});
    m_state.send(E::Recording{});
    m_producedURL = temporaryResult(QStringLiteral("fake-recording-"), QStringLiteral(".wav"));
    co_await QCoro::sleepFor(m_simulatedDuration);
}

QCoro::Task<QUrl> FakeAudioRecorder::stop()
{
    if (!m_isRunning || !m_producedURL) {
        m_state.send(E::Failed{QStringLiteral("FakeAudioRecorder.stop called before start")});
        throw FakeAudioRecorderError(FakeAudioRecorderErrorCode::notRunning);
    }
    m_state.send(E::Stopping{});
    const QUrl url = *m_producedURL;
    m_isRunning = false;
    m_producedURL.reset();
    m_startedAt.reset();
    m_currentTakeID.reset();
    m_currentTakeIndex = 0;
    m_state.send(E::Finished{url});
    co_return url;
}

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
    m_state.send(E::NoteAttached{id, t, body, m_currentTakeID});
    co_return id;
}

// --- FakeSystemAudioRecorder -------------------------------------------------

FakeSystemAudioRecorder::FakeSystemAudioRecorder(std::chrono::milliseconds simulatedDuration, QObject *parent)
    : QObject(parent)
    , m_simulatedDuration(simulatedDuration)
{
}

FakeSystemAudioRecorder::~FakeSystemAudioRecorder()
{
    m_state.finish();
}

QCoro::Task<void> FakeSystemAudioRecorder::start(AudioCaptureSource source)
{
    using Code = SystemAudioRecorderErrorCode;
    if (source != AudioCaptureSource::systemAudio) {
        m_state.send(E::Failed{QStringLiteral("FakeSystemAudioRecorder.start called with unsupported source: ")
                               + rawValue(source)});
        throw SystemAudioRecorderError(Code::unsupportedSource, source);
    }
    if (m_isRunning) {
        m_state.send(E::Failed{QStringLiteral("FakeSystemAudioRecorder.start called while already running")});
        throw SystemAudioRecorderError(Code::alreadyRunning);
    }
    m_isRunning = true;
    m_state.send(E::Starting{});
    m_state.send(E::Recording{});
    m_producedURL = temporaryResult(QStringLiteral("fake-system-recording-"), QStringLiteral(".m4a"));
    co_await QCoro::sleepFor(m_simulatedDuration);
}

QCoro::Task<QUrl> FakeSystemAudioRecorder::stop()
{
    if (!m_isRunning || !m_producedURL) {
        m_state.send(E::Failed{QStringLiteral("FakeSystemAudioRecorder.stop called before start")});
        throw SystemAudioRecorderError(SystemAudioRecorderErrorCode::notRunning);
    }
    m_state.send(E::Stopping{});
    const QUrl url = *m_producedURL;
    m_isRunning = false;
    m_producedURL.reset();
    m_state.send(E::Finished{url});
    co_return url;
}

QCoro::Task<void> FakeSystemAudioRecorder::pause()
{
    if (!m_isRunning)
        throw SystemAudioRecorderError(SystemAudioRecorderErrorCode::notRunning);
    m_state.send(E::Paused{});
    co_return;
}

QCoro::Task<void> FakeSystemAudioRecorder::resume()
{
    if (!m_isRunning)
        throw SystemAudioRecorderError(SystemAudioRecorderErrorCode::notRunning);
    m_state.send(E::Recording{});
    co_return;
}

void FakeSystemAudioRecorder::simulateInterruption(const InterruptionReason &reason)
{
    m_state.send(E::Interrupted{reason});
}

// --- FakeMixedAudioRecorder --------------------------------------------------

FakeMixedAudioRecorder::FakeMixedAudioRecorder(std::chrono::milliseconds simulatedDuration, QObject *parent)
    : QObject(parent)
    , m_simulatedDuration(simulatedDuration)
{
}

FakeMixedAudioRecorder::~FakeMixedAudioRecorder()
{
    m_state.finish();
}

QCoro::Task<void> FakeMixedAudioRecorder::start(AudioCaptureSource source)
{
    using Code = MixedAudioRecorderErrorCode;
    if (source != AudioCaptureSource::both) {
        m_state.send(E::Failed{QStringLiteral("FakeMixedAudioRecorder.start called with unsupported source: ")
                               + rawValue(source)});
        throw MixedAudioRecorderError(Code::unsupportedSource, source);
    }
    if (m_isRunning) {
        m_state.send(E::Failed{QStringLiteral("FakeMixedAudioRecorder.start called while already running")});
        throw MixedAudioRecorderError(Code::alreadyRunning);
    }
    m_isRunning = true;
    m_state.send(E::Starting{});
    m_state.send(E::Recording{});
    m_producedURL = temporaryResult(QStringLiteral("fake-mixed-recording-"), QStringLiteral(".meta.json"));
    co_await QCoro::sleepFor(m_simulatedDuration);
}

QCoro::Task<QUrl> FakeMixedAudioRecorder::stop()
{
    if (!m_isRunning || !m_producedURL) {
        m_state.send(E::Failed{QStringLiteral("FakeMixedAudioRecorder.stop called before start")});
        throw MixedAudioRecorderError(MixedAudioRecorderErrorCode::notRunning);
    }
    m_state.send(E::Stopping{});
    const QUrl url = *m_producedURL;
    m_isRunning = false;
    m_producedURL.reset();
    m_state.send(E::Finished{url});
    co_return url;
}

QCoro::Task<void> FakeMixedAudioRecorder::pause()
{
    if (!m_isRunning)
        throw MixedAudioRecorderError(MixedAudioRecorderErrorCode::notRunning);
    m_state.send(E::Paused{});
    co_return;
}

QCoro::Task<void> FakeMixedAudioRecorder::resume()
{
    if (!m_isRunning)
        throw MixedAudioRecorderError(MixedAudioRecorderErrorCode::notRunning);
    m_state.send(E::Recording{});
    co_return;
}

} // namespace Corvane
