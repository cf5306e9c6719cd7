#include "Platform/Diagnostics/MemoryPressureSource.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Corvane {

namespace {

constexpr long kProcSuperMagic = 0x9fa0;
// Wake when tasks stalled on memory for 150 ms within a two-second window
// (unprivileged processes may only use windows in whole multiples of 2 s).
constexpr char kTrigger[] = "some 150000 2000000";

} // namespace

MemoryPressureSource::MemoryPressureSource(Config config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    m_poll.setInterval(m_config.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &MemoryPressureSource::evaluate);
}

MemoryPressureSource::~MemoryPressureSource()
{
    stop();
}

void MemoryPressureSource::start()
{
    if (m_running)
        return;
    m_running = true;
    m_last = MemoryPressureReading::Severity::none;
    openKernelTrigger();
    m_poll.start();
    evaluate();
}

void MemoryPressureSource::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_poll.stop();
    closeKernelTrigger();
}

void MemoryPressureSource::evaluate()
{
    if (!m_running)
        return;
    const auto severity =
        MemoryPressureReading::read(m_config.psiPath, m_config.meminfoPath).severity(m_config.thresholds);
    if (severity == m_last)
        return;
    m_last = severity;
    if (severity != MemoryPressureReading::Severity::none)
        Q_EMIT pressure(severity == MemoryPressureReading::Severity::critical);
}

void MemoryPressureSource::openKernelTrigger()
{
    // Only the kernel's own file takes a trigger; writing one into any other
    // file (a test's figures, say) would change that file.
    const QByteArray path = QFile::encodeName(m_config.psiPath);
    struct statfs fs
    {
    };
    if (statfs(path.constData(), &fs) != 0 || fs.f_type != kProcSuperMagic)
        return;
    const int fd = open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return; // older kernels allow triggers to privileged processes only
    if (write(fd, kTrigger, sizeof kTrigger) < 0) {
        close(fd);
        return;
    }
    m_triggerFd = fd;
    m_triggerNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception);
    connect(m_triggerNotifier.get(), &QSocketNotifier::activated, this, &MemoryPressureSource::evaluate);
}

void MemoryPressureSource::closeKernelTrigger()
{
    m_triggerNotifier.reset();
    if (m_triggerFd >= 0) {
        close(m_triggerFd);
        m_triggerFd = -1;
    }
}

} // namespace Corvane

#include "moc_MemoryPressureSource.cpp"
