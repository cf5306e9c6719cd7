#pragma once

#include "Platform/Audio/PulseInfo.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace Corvane {

// One connection to the PulseAudio server (also PipeWire's Pulse server),
// driven by libpulse's threaded main loop. Queries are synchronous: they are
// local socket round trips that take well under a millisecond, and callers
// (the device catalog, the recorders) want plain answers. Server events are
// turned into Qt signals delivered on the thread that owns this object.
//
// Stream classes (capture here, playback elsewhere) use mainloop()/context()
// under a Lock. Queries and errorString() may be called from any thread.
class PulseContext : public QObject
{
    Q_OBJECT

public:
    explicit PulseContext(QObject *parent = nullptr);
    ~PulseContext() override;

    // Connects (again, after a loss) and subscribes to server events. Never
    // starts a server of its own. Returns false with errorString() set when no
    // server answers within the timeout.
    bool connectToServer(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // Connects if not connected; true when a connection is usable.
    bool ensureConnected();
    bool isConnected() const;
    QString errorString() const;

    std::optional<PulseServerInfo> serverInfo();
    std::optional<std::vector<PulseSource>> sources();
    std::optional<std::vector<PulseSink>> sinks();
    std::optional<std::vector<PulseSinkInput>> sinkInputs();
    std::optional<std::vector<PulseSourceOutput>> sourceOutputs();
    std::optional<std::vector<PulseClient>> clients();
    bool setDefaultSource(const QString &name);
    bool setDefaultSink(const QString &name);

    // Holds the main loop's lock for the scope; libpulse calls on streams of
    // this context must be made under it.
    class Lock
    {
    public:
        explicit Lock(pa_threaded_mainloop *loop);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    pa_threaded_mainloop *mainloop() const { return m_loop; }
    pa_context *context() const { return m_context; }

    // Waits (lock held) until the operation is done or the connection is
    // lost; unrefs it. False when the connection went away first.
    bool waitFor(pa_operation *op);

Q_SIGNALS:
    // The default sink or source changed (or other server-wide settings).
    void serverChanged();
    void sourcesChanged();
    void sinksChanged();
    void sinkInputsChanged();
    void sourceOutputsChanged();
    void clientsChanged();
    // The connection to the server was lost.
    void disconnected();

private:
    static void contextStateCallback(pa_context *c, void *userdata);
    void disconnectLocked();
    template<typename T, typename Start>
    std::optional<std::vector<T>> listQuery(Start start);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::mutex m_connecting; // one ensureConnected() at a time
    QString m_error;
};

} // namespace Corvane
