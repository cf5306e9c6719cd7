#pragma once

// Diagnostics of a container: the unclean-exit report service, the memory
// pressure monitor (one broadcast that every reader receives in full: the
// chat-history evictor, the prewarm release and the screens; over the
// kernel's figures, or in production the file AppEnvironment names), the chat
// history evictor, the background ingest scheduler (in production its pass
// drains the integrations group's single-folder watcher, whose error while
// it watches nothing is the pass's error; in the demo a pass handles 0 files
// at once and touches nothing), the disk-usage inspector, and analytics.
//
// Analytics is the local client (events appended to a JSON-lines file) and
// runs only when the build or the environment names a project token; without
// one the launch logs that analytics is off and both clients stay empty, which
// every caller reads as "off". A missing token never stops the application.

#include <memory>

namespace Corvane {

class AnalyticsClient;
class BackgroundIngestScheduler;
class ChatHistoryEvictor;
class DiagnosticsService;
class DiskUsageInspector;
class ErrorAnalytics;
class MemoryPressureMonitor;
struct IntegrationsServices;

struct DiagnosticsServices
{
    std::shared_ptr<DiagnosticsService> diagnosticsService;
    std::shared_ptr<MemoryPressureMonitor> memoryPressureMonitor;
    std::shared_ptr<ChatHistoryEvictor> chatHistoryEvictor;
    std::shared_ptr<BackgroundIngestScheduler> backgroundIngestScheduler;
    std::shared_ptr<DiskUsageInspector> diskUsageInspector;
    std::shared_ptr<AnalyticsClient> analytics;     // none: analytics off
    std::shared_ptr<ErrorAnalytics> errorAnalytics; // none: analytics off

    // Built right after the integrations group, whose watcher it drains.
    static DiagnosticsServices production(const IntegrationsServices &integrations);
    static DiagnosticsServices demo();
};

} // namespace Corvane
