#pragma once

#include "Platform/Diagnostics/MemoryPressureReading.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace Corvane {

// Reports memory pressure as the kernel sees it. Where the kernel lets an
// unprivileged process register a pressure-stall trigger on the PSI file, a
// stall wakes it at once; in any case the PSI averages and MemAvailable are
// read every poll interval. A signal is sent when the severity changes to
// warning or critical (a drop back to none is noted silently, so a later
// rise reports again). Lives on the thread that made it.
class MemoryPressureSource : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QString psiPath = QStringLiteral("/proc/pressure/memory");
        QString meminfoPath = QStringLiteral("/proc/meminfo");
        std::chrono::milliseconds pollInterval{2000};
        MemoryPressureReading::Thresholds thresholds;
    };

    explicit MemoryPressureSource(Config config, QObject *parent = nullptr);
    ~MemoryPressureSource() override;

    // Starts watching (the first reading is taken at once).
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // True while a kernel trigger is registered (only on a real PSI file).
    bool hasKernelTrigger() const { return m_triggerFd >= 0; }

Q_SIGNALS:
    void pressure(bool critical);

private:
    void evaluate();
    void openKernelTrigger();
    void closeKernelTrigger();

    Config m_config;
    QTimer m_poll;
    int m_triggerFd = -1;
    std::unique_ptr<QSocketNotifier> m_triggerNotifier;
    MemoryPressureReading::Severity m_last = MemoryPressureReading::Severity::none;
    bool m_running = false;
};

} // namespace Corvane
