/*
 * Relays the pressure signal of a system source to a broadcast that outlives it. The source exists
 * just while the monitor runs, so its pointer doubles as the running flag. Each start builds a new
 * source from the kept configuration, and the readers' subscriptions stay untouched.
 */
#include "Diagnostics/MemoryPressureMonitor.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &memoryPressureMonitorLog()
{
    static const Logger logger = Logger::make(QStringLiteral("MemoryPressureMonitor"));
    return logger;
}

} // namespace

MemoryPressureMonitor::MemoryPressureMonitor(MemoryPressureSource::Config config)
    : m_config(std::move(config))
{
}

MemoryPressureMonitor::~MemoryPressureMonitor()
{
    // The source goes first, so that no report can reach the broadcast once it is finished.
    m_source.reset();
    m_events.finish();
}

AsyncChannel<MemoryPressureLevel> MemoryPressureMonitor::events()
{
    assertOwnerThread("MemoryPressureMonitor::events");
    return m_events.subscribe();
}

void MemoryPressureMonitor::start()
{
    assertOwnerThread("MemoryPressureMonitor::start");
    if (m_source)
        return;
    m_source = std::make_unique<MemoryPressureSource>(m_config);
    // Connected before start(), so that a report raised while starting is not missed. The source
    // is also the context object, so the connection ends with it.
    QObject::connect(m_source.get(), &MemoryPressureSource::pressure, m_source.get(),
                     [this](bool critical) { report(critical); });
    memoryPressureMonitorLog().info(u"Memory pressure monitor started");
    m_source->start();
}

void MemoryPressureMonitor::stop()
{
    assertOwnerThread("MemoryPressureMonitor::stop");
    if (!m_source)
        return;
    m_source.reset();
    memoryPressureMonitorLog().info(u"Memory pressure monitor stopped");
}

void MemoryPressureMonitor::report(bool critical)
{
    const MemoryPressureLevel level = critical ? MemoryPressureLevel::critical : MemoryPressureLevel::warning;
    memoryPressureMonitorLog().info(u"Memory pressure: %1", pub(caseName(level)));
    m_events.send(level);
}

} // namespace Corvane
