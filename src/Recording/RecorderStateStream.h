#pragma once

#include "Platform/AsyncChannel.h"
#include "Platform/Broadcast.h"
#include "Recording/RecorderState.h"

#include <vector>

namespace Corvane {

// A recorder's state stream. Several screens watch one recorder (and the
// mixed recorder watches its system-audio child), so every subscriber gets
// every event sent after it subscribed. Events sent while nobody subscribes
// (a start nobody watched) are kept and handed, in order, to the next
// subscriber. Owner-thread only; finished when the recorder goes away.
class RecorderStateStream
{
public:
    RecorderStateStream() = default;
    RecorderStateStream(const RecorderStateStream &) = delete;
    RecorderStateStream &operator=(const RecorderStateStream &) = delete;

    void send(const RecorderState &state)
    {
        if (m_broadcast.subscriberCount() == 0) {
            m_unread.push_back(state);
            return;
        }
        m_broadcast.send(state);
    }

    AsyncChannel<RecorderState> subscribe()
    {
        AsyncChannel<RecorderState> channel = m_broadcast.subscribe();
        for (auto &state : m_unread)
            channel.send(std::move(state));
        m_unread.clear();
        if (m_broadcast.isFinished())
            channel.finish();
        return channel;
    }

    void finish() { m_broadcast.finish(); }

private:
    Broadcast<RecorderState> m_broadcast;
    std::vector<RecorderState> m_unread;
};

} // namespace Corvane
