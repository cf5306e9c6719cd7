#pragma once

// Waits inside a coroutine for signals that may fire any number of times
// (bytes written, data ready, a process started or failing to start).
//
// Every emission is noted through a direct connection into shared state,
// and the waiting coroutine is resumed from the event loop through that
// state. An emission that comes again before the coroutine has resumed, or
// after the wait is gone, touches nothing freed: an awaiter that connects
// queued and frees itself when it resumes cannot promise that.
//
// Emissions between two waits are not lost: the next wait returns at once.
// (One wait for the next emission from now, ended early by the sender's end
// too: signalOnce.)

#include "Platform/AsyncChannel.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <vector>

namespace Corvane {

class SignalWait
{
public:
    SignalWait() = default;
    ~SignalWait();
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;

    // Counts every emission of `signal`.
    template<typename Sender, typename Signal>
    void watch(const Sender *sender, Signal signal)
    {
        m_connections.push_back(QObject::connect(sender, signal, sender, [channel = m_channel] { channel.send(true); },
                                                 Qt::DirectConnection));
    }

    // Counts the emissions whose arguments `accept` takes.
    template<typename Sender, typename Signal, typename Accept>
    void watch(const Sender *sender, Signal signal, Accept accept)
    {
        m_connections.push_back(QObject::connect(
            sender, signal, sender,
            [channel = m_channel, accept = std::move(accept)](const auto &...arguments) -> void {
                if (accept(arguments...))
                    channel.send(true);
            },
            Qt::DirectConnection));
    }

    // True once a watched signal has fired since the last wait, false when
    // `timeout` passed first. Emissions that piled up count as one.
    QCoro::Task<bool> wait(std::chrono::milliseconds timeout);

private:
    AsyncChannel<bool> m_channel;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace Corvane
