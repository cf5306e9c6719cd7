/*
 * Turns the sound server's source list into input devices and publishes the list on a channel
 * whenever it changes. A start queued by the constructor sends the first list and starts a timer;
 * after that the timer and two server signals all lead to poll(), which compares a new enumeration
 * with the last snapshot and sends only a difference. The static functions share none of this
 * state: they query the context they are given, or just search a list passed in. Catalog queries
 * report failure by throwing, while the static lookups log or return an empty result.
 */
#include "Recording/AudioDeviceCatalog.h"

#include "Platform/Audio/PulseContext.h"

namespace Corvane {

namespace {

Logger catalogLog()
{
    return Logger::make(QStringLiteral("AudioDeviceCatalog"));
}

} // namespace

AudioDeviceCatalog::AudioDeviceCatalog(std::shared_ptr<PulseContext> context, std::chrono::milliseconds pollInterval,
                                       QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_log(catalogLog())
{
    m_pollTimer.setInterval(pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &AudioDeviceCatalog::poll);
    // Server events make a change visible at once; the poll catches anything
    // an event would miss (a lost subscription, a server restart).
    connect(m_context.get(), &PulseContext::sourcesChanged, this, [this] {
        // An event that arrives before start() is ignored, since start() reads the whole list
        // anyway and has to be the one that sends the first snapshot.
        if (m_started)
            poll();
    });
    connect(m_context.get(), &PulseContext::serverChanged, this, [this] {
        if (m_started)
            poll();
    });
    // Queued, so the first enumeration waits for the event loop instead of running inside the
    // constructor. If the owner calls start() before that, the queued call finds m_started set and
    // does nothing.
    QMetaObject::invokeMethod(this, &AudioDeviceCatalog::start, Qt::QueuedConnection);
}

AudioDeviceCatalog::~AudioDeviceCatalog()
{
    m_pollTimer.stop();
    m_changes.finish();
}

std::vector<AudioInputDevice> AudioDeviceCatalog::enumerate(PulseContext &context)
{
    const auto sources = context.sources();
    // Only a missing source list is an error. If just the server info is missing, the devices are
    // still listed and none is marked as default.
    if (!sources) {
        throw AudioDeviceCatalogError(
            AudioDeviceCatalogErrorCode::serverQueryFailure,
            QStringLiteral("serverQueryFailure(\"source list: %1\")").arg(context.errorString()), ErrorDomain::audio,
            ErrorKind::audioDeviceUnavailable);
    }
    const auto server = context.serverInfo();
    std::vector<AudioInputDevice> devices;
    devices.reserve(sources->size());
    for (const PulseSource &source : *sources) {
        // Monitors carry a sink's output, and a source without channels or a name could not be
        // recorded from or found again by id.
        if (source.isMonitor || source.channels == 0 || source.name.isEmpty())
            continue;
        const QString name = source.description.isEmpty() ? source.name : source.description;
        devices.push_back({source.name, name, server && server->defaultSourceName == source.name});
    }
    return devices;
}

std::vector<AudioInputDevice> AudioDeviceCatalog::inputDevices()
{
    return enumerate(*m_context);
}

void AudioDeviceCatalog::start()
{
    if (m_started)
        return;
    m_started = true;
    try {
        m_lastSnapshot = inputDevices();
        m_changes.send(m_lastSnapshot);
    } catch (const AudioDeviceCatalogError &error) {
        m_log.error(u"Initial enumeration failed: %1", pub(error.message()));
    }
    // Runs after a failed first enumeration too, so a later poll can still publish devices once
    // the server answers.
    m_pollTimer.start();
}

void AudioDeviceCatalog::poll()
{
    std::vector<AudioInputDevice> devices;
    try {
        devices = inputDevices();
    } catch (const AudioDeviceCatalogError &error) {
        m_log.error(u"Poll enumeration failed: %1", pub(error.message()));
        // The old snapshot stays in place, so a short server outage does not look to the consumer
        // as if every device had vanished.
        return;
    }
    // The comparison covers id, name, default flag and order, so a new default is published even
    // when the set of devices is the same.
    if (devices == m_lastSnapshot)
        return;
    m_lastSnapshot = devices;
    m_changes.send(std::move(devices));
}

// Searches the unfiltered source list, so a default that is a monitor is found here although
// inputDevices() leaves it out. Returns nothing when a query fails or no source bears the
// default's name.
std::optional<uint32_t> AudioDeviceCatalog::defaultInputDeviceID(PulseContext &context)
{
    const auto server = context.serverInfo();
    if (!server) {
        catalogLog().error(u"Could not read default input device: %1", pub(context.errorString()));
        return std::nullopt;
    }
    const auto sources = context.sources();
    if (!sources)
        return std::nullopt;
    for (const PulseSource &source : *sources) {
        if (source.name == server->defaultSourceName)
            return source.index;
    }
    return std::nullopt;
}

std::optional<uint32_t> AudioDeviceCatalog::deviceID(const QString &uid, PulseContext &context)
{
    if (uid.isEmpty())
        return std::nullopt;
    const auto sources = context.sources();
    if (!sources) {
        catalogLog().error(u"deviceID(forUID:) enumeration failed: %1", pub(context.errorString()));
        return std::nullopt;
    }
    for (const PulseSource &source : *sources) {
        if (source.name == uid)
            return source.index;
    }
    return std::nullopt;
}

// The server is told the source's name, so the index is first looked up in a fresh list. False
// covers a failed query, an index that no longer exists and a refusal by the server.
bool AudioDeviceCatalog::setDefaultInputDevice(uint32_t deviceID, PulseContext &context)
{
    const auto sources = context.sources();
    if (sources) {
        for (const PulseSource &source : *sources) {
            if (source.index == deviceID && context.setDefaultSource(source.name))
                return true;
        }
    }
    catalogLog().error(u"Failed to set default input device to %1", pub(deviceID));
    return false;
}

// Tries the preferred id, then the default device, then the first in the list; only an empty list
// gives nothing. With a (default) and b present, asking for b returns b, while asking for c logs
// an error and returns a.
std::optional<AudioInputDevice> AudioDeviceCatalog::resolveDevice(const QString &preferredUID,
                                                                  const std::vector<AudioInputDevice> &devices)
{
    if (!preferredUID.isEmpty()) {
        for (const auto &device : devices) {
            if (device.id == preferredUID)
                return device;
        }
        catalogLog().error(u"UID '%1' not found in catalog; falling back to default", pub(preferredUID));
    }
    for (const auto &device : devices) {
        if (device.isDefault)
            return device;
    }
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

} // namespace Corvane

#include "moc_AudioDeviceCatalog.cpp"
