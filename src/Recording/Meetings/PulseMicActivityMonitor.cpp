#include "Recording/Meetings/PulseMicActivityMonitor.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Audio/PulseContext.h"

#include <QCoreApplication>

namespace Corvane {

PulseMicActivityMonitor::PulseMicActivityMonitor(std::shared_ptr<PulseContext> pulse, QString sourceName,
                                                 QObject *parent)
    : QObject(parent)
    , m_pulse(std::move(pulse))
    , m_sourceName(std::move(sourceName))
    , m_log(Logger::make(QStringLiteral("MicActivityMonitor")))
{
}

PulseMicActivityMonitor::~PulseMicActivityMonitor()
{
    QObject::disconnect(m_subscription);
    m_events.finish();
}

QCoro::Task<void> PulseMicActivityMonitor::start()
{
    if (m_observedSource) {
        m_log.debug(u"start() called while already observing \u2014 no-op.");
        co_return;
    }
    const auto server = m_pulse->ensureConnected() ? m_pulse->serverInfo() : std::nullopt;
    const auto sources = server ? m_pulse->sources() : std::nullopt;
    std::optional<PulseSource> input;
    if (sources) {
        for (const PulseSource &source : *sources) {
            const QString &wanted = m_sourceName.isEmpty() ? server->defaultSourceName : m_sourceName;
            if (source.name == wanted && !source.isMonitor)
                input = source;
        }
    }
    if (!input) {
        m_log.debug(u"start() \u2014 no current default input device; monitor stays dormant.");
        co_return;
    }
    m_observedSource = input->index;
    m_observedSourceName = input->name;
    m_active = !activeApplications().isEmpty();
    m_subscription = connect(m_pulse.get(), &PulseContext::sourceOutputsChanged, this,
                             &PulseMicActivityMonitor::update);
    m_log.info(u"Mic activity monitor started on input device %1.", pub(input->name));
}

QCoro::Task<void> PulseMicActivityMonitor::stop()
{
    if (!m_observedSource)
        co_return;
    QObject::disconnect(m_subscription);
    m_observedSource.reset();
    m_observedSourceName.clear();
    m_active = false;
    m_log.debug(u"Mic activity monitor stopped.");
}

QStringList PulseMicActivityMonitor::activeApplications() const
{
    QStringList applications;
    if (!m_observedSource)
        return applications;
    const auto outputs = m_pulse->sourceOutputs();
    if (!outputs)
        return applications;
    // Desktop-file ids are often set on the client rather than on its streams.
    const auto clients = m_pulse->clients();
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const PulseSourceOutput &output : *outputs) {
        if (output.sourceIndex != *m_observedSource || output.corked || output.processId == ownProcess)
            continue;
        QString desktopId = output.applicationId;
        if (desktopId.isEmpty() && clients) {
            for (const PulseClient &client : *clients) {
                if (client.index == output.clientIndex)
                    desktopId = client.applicationId;
            }
        }
        QString name = applicationIdentifier(desktopId, output.processBinary);
        if (name.isEmpty())
            name = output.applicationName;
        if (!applications.contains(name))
            applications.append(name);
    }
    return applications;
}

void PulseMicActivityMonitor::update()
{
    if (!m_observedSource)
        return;
    // The server announces every stream change; what counts is whether the
    // input went from unused to used or back.
    const QStringList applications = activeApplications();
    const bool active = !applications.isEmpty();
    if (active == m_active)
        return;
    m_active = active;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_events.send(active ? MicActivityEvent::becameActive(now, applications.first())
                         : MicActivityEvent::becameInactive(now));
}

} // namespace Corvane

#include "moc_PulseMicActivityMonitor.cpp"
