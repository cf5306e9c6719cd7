#pragma once

#include "Diagnostics/MemoryPressureLevel.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Broadcast.h"
#include "Platform/Diagnostics/MemoryPressureSource.h"
#include "Platform/SerialService.h"

#include <memory>

namespace Corvane {

// Turns the system's memory-pressure reports into one stream that every
// reader receives in full: each events() call is a reader of its own that sees
// every level reported after it subscribed, in order, buffered without limit
// while it is busy. stop() does not end the readers (a later start() feeds
// them again); releasing the monitor does.
//
// Owner thread only (subscribe, start and stop there).
class MemoryPressureMonitor : protected SerialService
{
public:
    // Reads the kernel's files unless told otherwise (tests point the
    // configuration at files of their own).
    explicit MemoryPressureMonitor(MemoryPressureSource::Config config = {});
    ~MemoryPressureMonitor() override;

    MemoryPressureMonitor(const MemoryPressureMonitor &) = delete;
    MemoryPressureMonitor &operator=(const MemoryPressureMonitor &) = delete;

    AsyncChannel<MemoryPressureLevel> events();

    // Starting a running monitor, or stopping a stopped one, does nothing.
    void start();
    void stop();
    bool isRunning() const { return bool(m_source); }

private:
    void report(bool critical);

    MemoryPressureSource::Config m_config;
    Broadcast<MemoryPressureLevel> m_events;
    std::unique_ptr<MemoryPressureSource> m_source;
};

} // namespace Corvane
