/*
 * Turns an asynchronous event stream into a plain list that a test can compare. The two readers
 * run a small coroutine through runTask, which blocks the test until the stream ends, the wanted
 * event arrives or the timeout passes. The other two helpers then reduce such a list to its kinds
 * or its emitted segments.
 */
#pragma once

// Reading a run's event stream inside a test, on the test's event loop.

#include "Transcription/TranscriptionEventStream.h"
#include "support/RunTask.h"

#include <QList>

#include <chrono>
#include <functional>

namespace Corvane::Testing {

// Every event until the stream ends.
inline QList<TranscriptionEvent> readAll(TranscriptionEventStream stream,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    // The stream is handed over as a parameter, because parameters live in the coroutine's frame
    // while captures would belong to the temporary lambda.
    return runTask(
        [](TranscriptionEventStream s) -> QCoro::Task<QList<TranscriptionEvent>> {
            QList<TranscriptionEvent> events;
            while (auto event = co_await s.next())
                events.append(std::move(*event));
            co_return events;
        }(std::move(stream)),
        timeout);
}

// Events until `stopAfter` says enough (the event that satisfied it included)
// or the stream ends.
inline QList<TranscriptionEvent> readUntil(TranscriptionEventStream stream,
                                           const std::function<bool(const TranscriptionEvent &)> &stopAfter,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    return runTask(
        [](TranscriptionEventStream s,
           std::function<bool(const TranscriptionEvent &)> stop) -> QCoro::Task<QList<TranscriptionEvent>> {
            QList<TranscriptionEvent> events;
            while (auto event = co_await s.next()) {
                events.append(std::move(*event));
                // Stopping here leaves later events unread. A caller that passed a copy of its
                // stream can go on reading them from its own.
                if (stop(events.back()))
                    break;
            }
            co_return events;
        }(std::move(stream), stopAfter),
        timeout);
}

inline QList<TranscriptionEvent::Kind> kindsOf(const QList<TranscriptionEvent> &events)
{
    QList<TranscriptionEvent::Kind> kinds;
    for (const auto &e : events)
        kinds.append(e.kind());
    return kinds;
}

inline TranscriptionSegmentList emittedSegments(const QList<TranscriptionEvent> &events)
{
    TranscriptionSegmentList segments;
    // Unconfirmed segments and the list inside a Completed event are not counted.
    for (const auto &e : events)
        if (const auto *emitted = e.as<TranscriptionEvent::SegmentEmitted>())
            segments.append(emitted->segment);
    return segments;
}

} // namespace Corvane::Testing
