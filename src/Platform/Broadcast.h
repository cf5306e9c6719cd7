#pragma once

// One producer, many readers: every subscriber receives every element sent
// after it subscribed (each through its own single-delivery AsyncChannel).
// With ReplayLatest a new subscriber first receives the most recent element,
// so a screen that starts watching a recorder learns its current state.
// Used from the thread that owns it.

#include "Platform/AsyncChannel.h"

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

template<typename T>
class Broadcast
{
public:
    enum class Replay { None, Latest };

    explicit Broadcast(Replay replay = Replay::None, ChannelBuffering buffering = ChannelBuffering::unbounded())
        : m_replay(replay)
        , m_buffering(buffering)
    {
    }

    Broadcast(const Broadcast &) = delete;
    Broadcast &operator=(const Broadcast &) = delete;

    // Ends every subscription, like finish().
    ~Broadcast() { finish(); }

    void send(const T &value)
    {
        if (m_finished)
            return;
        if (m_replay == Replay::Latest)
            m_latest = value;
        prune();
        for (auto &weak : m_subscribers) {
            if (auto state = weak.lock())
                AsyncChannel<T>(state).send(value);
        }
    }

    // Finishes every subscription; later subscribers get a finished channel
    // (after the replayed element, when there is one).
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        for (auto &weak : m_subscribers) {
            if (auto state = weak.lock())
                AsyncChannel<T>(state).finish();
        }
        m_subscribers.clear();
    }

    bool isFinished() const { return m_finished; }

    // A new channel that sees every later element. The broadcast keeps only a
    // weak hold: once the subscriber drops the channel (and its readers end),
    // nothing more is buffered for it.
    AsyncChannel<T> subscribe()
    {
        AsyncChannel<T> channel(m_buffering);
        if (m_replay == Replay::Latest && m_latest)
            channel.send(*m_latest);
        if (m_finished) {
            channel.finish();
            return channel;
        }
        prune();
        m_subscribers.push_back(channel.m_state);
        return channel;
    }

    // Subscribers still held by someone.
    std::size_t subscriberCount()
    {
        prune();
        return m_subscribers.size();
    }

    const std::optional<T> &latest() const { return m_latest; }

private:
    void prune()
    {
        std::erase_if(m_subscribers, [](const auto &weak) { return weak.expired(); });
    }

    using State = typename AsyncChannel<T>::State;
    Replay m_replay;
    ChannelBuffering m_buffering;
    bool m_finished = false;
    std::optional<T> m_latest;
    std::vector<std::weak_ptr<State>> m_subscribers;
};

} // namespace Corvane
