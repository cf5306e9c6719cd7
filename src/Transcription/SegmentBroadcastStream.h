#pragma once

#include "Platform/Broadcast.h"
#include "Transcription/TranscriptionEventStream.h"

namespace Corvane {

// Fans one event stream out to several consumers. Used from the thread that
// created it. A consumer sees only events yielded after it subscribed; once
// finished, new consumers get an already ended stream.
class SegmentBroadcastStream
{
public:
    SegmentBroadcastStream() = default;
    SegmentBroadcastStream(const SegmentBroadcastStream &) = delete;
    SegmentBroadcastStream &operator=(const SegmentBroadcastStream &) = delete;

    TranscriptionEventStream subscribe() { return m_broadcast.subscribe(); }
    void yield(const TranscriptionEvent &event) { m_broadcast.send(event); }
    void finish() { m_broadcast.finish(); }

    // Consumers still registered: a consumer that dropped its stream no longer counts.
    int consumerCount() { return int(m_broadcast.subscriberCount()); }
    bool isFinished() const { return m_broadcast.isFinished(); }

private:
    Broadcast<TranscriptionEvent> m_broadcast;
};

} // namespace Corvane
