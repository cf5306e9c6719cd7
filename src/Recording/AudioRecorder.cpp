/*
 * Supplies the fallback behaviour for recorders that lack an optional operation, mostly by
 * succeeding without touching any capture.
 */
#include "Recording/AudioRecorder.h"

namespace Corvane {

QCoro::Task<void> AudioRecorder::pause()
{
    co_return;
}

QCoro::Task<void> AudioRecorder::resume()
{
    co_return;
}

QCoro::Task<void> AudioRecorder::startAt(AudioCaptureSource source, QElapsedTimer)
{
    // Virtual call, so an implementation that overrides only start() is still reached through
    // startAt().
    return start(source);
}

QCoro::Task<void> AudioRecorder::pauseAt(QElapsedTimer)
{
    return pause();
}

QCoro::Task<void> AudioRecorder::resumeAt(QElapsedTimer)
{
    return resume();
}

AsyncChannel<float> AudioRecorder::levels()
{
    AsyncChannel<float> finished;
    // Finished before it is handed out, so a reader sees the end at once instead of waiting for
    // levels.
    finished.finish();
    return finished;
}

QCoro::Task<TakeStart> AudioRecorder::startNewTake()
{
    co_return TakeStart{QUuid::createUuid(), 1};
}

QCoro::Task<QUuid> AudioRecorder::dropMarker(std::optional<QString>)
{
    co_return QUuid::createUuid();
}

QCoro::Task<QUuid> AudioRecorder::attachNote(QString)
{
    co_return QUuid::createUuid();
}

} // namespace Corvane
