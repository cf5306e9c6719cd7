/*
 * Keeps one PulseAudio connection and turns libpulse's callback style into blocking calls and Qt
 * signals. A query makes sure of the connection, takes the main loop's lock, starts an operation
 * with a result object on its own stack, and sleeps in waitFor() until a callback on the loop's
 * thread fills that object and signals. Server events are instead queued to the thread that owns
 * the PulseContext. The context pointer and error text are shared under the loop lock, and
 * ensureConnected() has to come before that lock is taken.
 */
#include "Platform/Audio/PulseContext.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <cstring>

namespace Corvane {

namespace {

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString property(pa_proplist *list, const char *key)
{
    return list ? fromUtf8(pa_proplist_gets(list, key)) : QString();
}

// The id travels as text: "1234" gives 1234, while a missing property or text that is no number
// fails the conversion and gives 0.
int32_t processIdProperty(pa_proplist *list)
{
    bool ok = false;
    const int pid = property(list, PA_PROP_APPLICATION_PROCESS_ID).toInt(&ok);
    return ok ? pid : 0;
}

bool contextGood(pa_context *c)
{
    return c && PA_CONTEXT_IS_GOOD(pa_context_get_state(c));
}

// Collects the entries of one list query and wakes the waiting caller at the end.
template<typename T>
struct ListResult
{
    pa_threaded_mainloop *loop = nullptr;
    std::vector<T> items;
    // Tells a query that broke off from one that found nothing, since both can leave items empty.
    bool failed = false;
};

void fill(PulseSource &out, const pa_source_info *i)
{
    out.index = i->index;
    out.name = fromUtf8(i->name);
    out.description = fromUtf8(i->description);
    out.isMonitor = i->monitor_of_sink != PA_INVALID_INDEX;
    out.monitorOfSinkName = fromUtf8(i->monitor_of_sink_name);
    out.channels = i->channel_map.channels;
}

void fill(PulseSink &out, const pa_sink_info *i)
{
    out.index = i->index;
    out.name = fromUtf8(i->name);
    out.description = fromUtf8(i->description);
    out.monitorSourceName = fromUtf8(i->monitor_source_name);
}

void fill(PulseSinkInput &out, const pa_sink_input_info *i)
{
    out.index = i->index;
    out.clientIndex = i->client;
    out.applicationName = property(i->proplist, PA_PROP_APPLICATION_NAME);
    out.applicationId = property(i->proplist, PA_PROP_APPLICATION_ID);
    out.processBinary = property(i->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    out.processId = processIdProperty(i->proplist);
}

void fill(PulseSourceOutput &out, const pa_source_output_info *i)
{
    out.index = i->index;
    out.clientIndex = i->client;
    out.sourceIndex = i->source;
    out.corked = i->corked != 0;
    out.applicationName = property(i->proplist, PA_PROP_APPLICATION_NAME);
    out.applicationId = property(i->proplist, PA_PROP_APPLICATION_ID);
    out.processBinary = property(i->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    out.processId = processIdProperty(i->proplist);
}

void fill(PulseClient &out, const pa_client_info *i)
{
    out.index = i->index;
    out.applicationName = property(i->proplist, PA_PROP_APPLICATION_NAME);
    out.applicationId = property(i->proplist, PA_PROP_APPLICATION_ID);
    out.processBinary = property(i->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    out.processId = processIdProperty(i->proplist);
}

// libpulse calls this once per entry with eol 0, then once more with a positive eol, or a negative
// one on error. Two sinks thus make three calls, with eol 0, 0 and 1. The closing call has no
// entry behind info, so it must return before fill().
template<typename T, typename Info>
void listCallback(pa_context *, const Info *info, int eol, void *userdata)
{
    auto *result = static_cast<ListResult<T> *>(userdata);
    if (eol < 0)
        result->failed = true;
    if (eol != 0) {
        pa_threaded_mainloop_signal(result->loop, 0);
        return;
    }
    T item;
    fill(item, info);
    result->items.push_back(std::move(item));
}

void successCallback(pa_context *, int success, void *userdata)
{
    auto *result = static_cast<std::pair<pa_threaded_mainloop *, int> *>(userdata);
    result->second = success;
    pa_threaded_mainloop_signal(result->first, 0);
}

// Runs on the loop's thread. The mask strips the new, changed or removed bits, so 0x22 (a removed
// sink input) becomes 0x02 and picks sinkInputsChanged(). The object's index is dropped too, so
// receivers have to query the list again.
void subscribeCallback(pa_context *, pa_subscription_event_type_t type, uint32_t, void *userdata)
{
    auto *self = static_cast<PulseContext *>(userdata);
    void (PulseContext::*signal)() = nullptr;
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SERVER:
        signal = &PulseContext::serverChanged;
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        signal = &PulseContext::sourcesChanged;
        break;
    case PA_SUBSCRIPTION_EVENT_SINK:
        signal = &PulseContext::sinksChanged;
        break;
    case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
        signal = &PulseContext::sinkInputsChanged;
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT:
        signal = &PulseContext::sourceOutputsChanged;
        break;
    case PA_SUBSCRIPTION_EVENT_CLIENT:
        signal = &PulseContext::clientsChanged;
        break;
    default:
        return;
    }
    // A direct emit could run slots on the loop's thread, where a slot that queries would never be
    // woken: waitFor() needs that same thread to deliver the answer.
    QMetaObject::invokeMethod(
        self,
        [self, signal] {
            Q_EMIT(self->*signal)
            ();
        },
        Qt::QueuedConnection);
}

} // namespace

PulseContext::Lock::Lock(pa_threaded_mainloop *loop)
    : m_loop(loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseContext::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

PulseContext::PulseContext(QObject *parent)
    : QObject(parent)
    , m_loop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_set_name(m_loop, "corvane-pulse");
    if (pa_threaded_mainloop_start(m_loop) < 0)
        m_error = QStringLiteral("could not start the PulseAudio main loop");
}

PulseContext::~PulseContext()
{
    {
        Lock lock(m_loop);
        disconnectLocked();
    }
    // Stopping joins the loop's thread, which needs the lock to finish, so the scope above has to
    // release it first.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseContext::disconnectLocked()
{
    if (!m_context)
        return;
    // The callbacks go first: pa_context_disconnect() moves the context to TERMINATED, and the
    // state callback would then announce disconnected() for a deliberate close.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseContext::contextStateCallback(pa_context *c, void *userdata)
{
    auto *self = static_cast<PulseContext *>(userdata);
    const pa_context_state_t state = pa_context_get_state(c);
    // A failed handshake ends here too, so disconnected() can follow an attempt that never reached
    // READY.
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        QMetaObject::invokeMethod(
            self, [self] { Q_EMIT self->disconnected(); }, Qt::QueuedConnection);
    }
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

// An existing context is dropped first, since a failed one cannot be connected again. Call this
// without holding Lock: the lock is recursive, so the single unlock in the wait loop would not let
// the loop's thread in.
bool PulseContext::connectToServer(std::chrono::milliseconds timeout)
{
    Lock lock(m_loop);
    disconnectLocked();

    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Corvane");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "app.corvane.Corvane");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Corvane", props);
    pa_proplist_free(props);
    if (!m_context) {
        m_error = QStringLiteral("could not create a PulseAudio context");
        return false;
    }
    pa_context_set_state_callback(m_context, &PulseContext::contextStateCallback, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The error text is taken before disconnectLocked(), which releases the context that holds
        // the error number.
        m_error = QStringLiteral("PulseAudio connect failed: %1")
                      .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        disconnectLocked();
        return false;
    }

    const pa_usec_t deadline = pa_rtclock_now() + pa_usec_t(timeout.count()) * 1000;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            m_error = QStringLiteral("PulseAudio connect failed: %1")
                          .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
            disconnectLocked();
            return false;
        }
        if (pa_rtclock_now() >= deadline) {
            m_error = QStringLiteral("PulseAudio server did not answer within %1 ms").arg(timeout.count());
            disconnectLocked();
            return false;
        }
        // The state callback signals; a timed wait keeps a silent server from hanging us.
        pa_threaded_mainloop_unlock(m_loop);
        // Looks again about every 20 ms (20,000,000 ns). The lock is let go for the pause because
        // the loop's thread needs it to carry the handshake forward.
        struct timespec pause
        {
            0, 20 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
        pa_threaded_mainloop_lock(m_loop);
    }

    pa_context_set_subscribe_callback(m_context, &subscribeCallback, this);
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE
                                             | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT
                                             | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_CLIENT);
    std::pair<pa_threaded_mainloop *, int> result{m_loop, 0};
    if (!waitFor(pa_context_subscribe(m_context, mask, &successCallback, &result)) || !result.second) {
        m_error = QStringLiteral("PulseAudio refused the event subscription");
        disconnectLocked();
        return false;
    }
    m_error.clear();
    return true;
}

bool PulseContext::ensureConnected()
{
    // Two captures starting at once (a meeting starts both sides together)
    // must not both reconnect: the second would drop the first one's stream.
    std::lock_guard guard(m_connecting);
    // m_connecting is taken before the loop lock, which isConnected() and connectToServer() take
    // themselves. A thread that came here already holding the loop lock could deadlock with one
    // that holds the mutex.
    return isConnected() || connectToServer();
}

bool PulseContext::isConnected() const
{
    Lock lock(m_loop);
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

QString PulseContext::errorString() const
{
    Lock lock(m_loop); // every writer holds it; the main loop's lock is recursive
    return m_error;
}

// True only says that the operation ran to its end; whether the server agreed is in the caller's
// result object. A null op, which libpulse returns when it could not start the request, gives
// false. This must not run on the loop's own thread, which has to stay free to deliver the answer.
bool PulseContext::waitFor(pa_operation *op)
{
    if (!op)
        return false;
    bool completed = true;
    // Waiters on this loop share its signal, streams included, so a wake-up may be meant for
    // someone else and the state is tested again.
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if (!contextGood(m_context)) {
            // Cancelling keeps the callback from running later and writing to the caller's result,
            // which would be gone from the stack by then.
            pa_operation_cancel(op);
            completed = false;
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    if (pa_operation_get_state(op) == PA_OPERATION_CANCELLED)
        completed = false;
    pa_operation_unref(op);
    return completed;
}

// start gets the context and the result object and returns the operation, so the list queries
// differ just in the libpulse call they make. An empty vector means the server has no such
// objects; nullopt means no complete answer could be had.
template<typename T, typename Start>
std::optional<std::vector<T>> PulseContext::listQuery(Start start)
{
    if (!ensureConnected())
        return std::nullopt;
    Lock lock(m_loop);
    ListResult<T> result;
    result.loop = m_loop;
    if (!waitFor(start(m_context, &result)) || result.failed) {
        m_error = QStringLiteral("PulseAudio query failed: %1")
                      .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        return std::nullopt;
    }
    // result.items is a member, not a local variable, so a plain return would copy the vector.
    return std::move(result.items);
}

std::optional<PulseServerInfo> PulseContext::serverInfo()
{
    if (!ensureConnected())
        return std::nullopt;
    Lock lock(m_loop);
    struct Result
    {
        pa_threaded_mainloop *loop;
        std::optional<PulseServerInfo> info;
    } result{m_loop, std::nullopt};
    // Captures nothing, so that it converts to the plain C function pointer libpulse takes; the
    // result travels through userdata.
    auto callback = [](pa_context *, const pa_server_info *i, void *userdata) {
        auto *r = static_cast<Result *>(userdata);
        if (i) {
            r->info = PulseServerInfo{fromUtf8(i->default_sink_name), fromUtf8(i->default_source_name),
                                      fromUtf8(i->server_name), fromUtf8(i->server_version)};
        }
        pa_threaded_mainloop_signal(r->loop, 0);
    };
    if (!waitFor(pa_context_get_server_info(m_context, callback, &result)))
        return std::nullopt;
    return result.info;
}

std::optional<std::vector<PulseSource>> PulseContext::sources()
{
    // The template arguments pick the fill() overload and match the callback to the entry type of
    // this libpulse call; the lists below work the same way.
    return listQuery<PulseSource>([](pa_context *c, ListResult<PulseSource> *r) {
        return pa_context_get_source_info_list(c, &listCallback<PulseSource, pa_source_info>, r);
    });
}

std::optional<std::vector<PulseSink>> PulseContext::sinks()
{
    return listQuery<PulseSink>([](pa_context *c, ListResult<PulseSink> *r) {
        return pa_context_get_sink_info_list(c, &listCallback<PulseSink, pa_sink_info>, r);
    });
}

std::optional<std::vector<PulseSinkInput>> PulseContext::sinkInputs()
{
    return listQuery<PulseSinkInput>([](pa_context *c, ListResult<PulseSinkInput> *r) {
        return pa_context_get_sink_input_info_list(c, &listCallback<PulseSinkInput, pa_sink_input_info>, r);
    });
}

std::optional<std::vector<PulseSourceOutput>> PulseContext::sourceOutputs()
{
    return listQuery<PulseSourceOutput>([](pa_context *c, ListResult<PulseSourceOutput> *r) {
        return pa_context_get_source_output_info_list(c, &listCallback<PulseSourceOutput, pa_source_output_info>, r);
    });
}

std::optional<std::vector<PulseClient>> PulseContext::clients()
{
    return listQuery<PulseClient>([](pa_context *c, ListResult<PulseClient> *r) {
        return pa_context_get_client_info_list(c, &listCallback<PulseClient, pa_client_info>, r);
    });
}

bool PulseContext::setDefaultSource(const QString &name)
{
    if (!ensureConnected())
        return false;
    Lock lock(m_loop);
    std::pair<pa_threaded_mainloop *, int> result{m_loop, 0};
    const QByteArray utf8 = name.toUtf8();
    // The order matters: result.second means something only once the wait has ended. It starts at
    // 0, so just an explicit success from the server gives true.
    return waitFor(pa_context_set_default_source(m_context, utf8.constData(), &successCallback, &result))
        && result.second;
}

bool PulseContext::setDefaultSink(const QString &name)
{
    if (!ensureConnected())
        return false;
    Lock lock(m_loop);
    std::pair<pa_threaded_mainloop *, int> result{m_loop, 0};
    const QByteArray utf8 = name.toUtf8();
    // As for the source, a lost connection and a refusal by the server both come back as false.
    return waitFor(pa_context_set_default_sink(m_context, utf8.constData(), &successCallback, &result))
        && result.second;
}

} // namespace Corvane

#include "moc_PulseContext.cpp"
