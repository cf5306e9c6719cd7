/*
 * Builds the diagnostics group in two variants, one over the real system and one for the demo. In
 * production the ingest scheduler's pass captures the integrations group's watcher, so that group
 * has to be filled first. Both variants give the scheduler a pass of the same shape, a stop test
 * in and a count of files out.
 */
#include "Corvane/App/DiagnosticsServices.h"

#include "Corvane/App/AnalyticsConfiguration.h"
#include "Corvane/App/AppEnvironment.h"
#include "Corvane/App/IntegrationsServices.h"
#include "Diagnostics/ChatHistoryEvictor.h"
#include "Diagnostics/DiskUsageInspector.h"
#include "Diagnostics/FakeDiagnosticsService.h"
#include "Diagnostics/MemoryPressureMonitor.h"
#include "Diagnostics/RealDiagnosticsService.h"
#include "Integrations/WatchFolders/BackgroundIngestScheduler.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/JsonLinesAnalyticsClient.h"
#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"

namespace Corvane {

namespace {

// The kernel's figures, or the file the environment names in their place.
MemoryPressureSource::Config memoryPressureConfig()
{
    MemoryPressureSource::Config config;
    if (auto file = AppEnvironment::memoryPressureFile())
        config.psiPath = *file;
    return config;
}

// One background pass: every importable file of the watched folder, each
// handed to nothing (the pass only counts), until the scheduler says stop.
QCoro::Task<int> drainWatcher(std::shared_ptr<WatchFolderService> watcher, std::function<bool()> isExpired)
{
    // The watcher is a by-value parameter, so the coroutine's frame holds a share of it until the
    // drain ends, even if the caller's copy goes while the pass is suspended.
    auto draining = watcher->drain(std::move(isExpired), [](QUrl) -> QCoro::Task<void> { co_return; });
    co_return co_await std::move(draining);
}

// The stop test is not asked, as there is no work to interrupt.
QCoro::Task<int> noFiles(std::function<bool()>)
{
    co_return 0;
}

} // namespace

DiagnosticsServices DiagnosticsServices::production(const IntegrationsServices &integrations)
{
    DiagnosticsServices group;
    group.diagnosticsService = std::make_shared<RealDiagnosticsService>();
    group.memoryPressureMonitor = std::make_shared<MemoryPressureMonitor>(memoryPressureConfig());
    group.chatHistoryEvictor = ChatHistoryEvictor::create();
    // The capture copies the pointer as it is now: the scheduler keeps that watcher alive by
    // itself, and a different one put into the integrations group later would not be drained.
    group.backgroundIngestScheduler = std::make_shared<BackgroundIngestScheduler>(
        [watcher = integrations.watchFolderService](std::function<bool()> isExpired) {
            return drainWatcher(watcher, std::move(isExpired));
        });
    group.diskUsageInspector = std::make_shared<DiskUsageInspector>(
        AppPaths::recordingsDir(), ModelStoragePaths::localPath(ModelStoragePaths::defaultModelsRoot()),
        AppPaths::appCacheDir());
    if (AnalyticsConfiguration::current().isEnabled()) {
        group.analytics = std::make_shared<JsonLinesAnalyticsClient>(JsonLinesAnalyticsClient::defaultFilePath());
        // Built on the client from the line above, so the order matters. Both pointers are set or
        // both stay empty, and testing either one tells whether analytics is on.
        group.errorAnalytics = std::make_shared<DefaultErrorAnalytics>(group.analytics);
    }
    return group;
}

DiagnosticsServices DiagnosticsServices::demo()
{
    DiagnosticsServices group;
    group.diagnosticsService = std::make_shared<FakeDiagnosticsService>(QList<DiagnosticReport>{}, QString{});
    group.memoryPressureMonitor = std::make_shared<MemoryPressureMonitor>();
    group.chatHistoryEvictor = ChatHistoryEvictor::create();
    group.backgroundIngestScheduler = std::make_shared<BackgroundIngestScheduler>(&noFiles);
    // Measures the sandbox's own folders; nothing runs without the user.
    group.diskUsageInspector = DiskUsageInspector::makeDefault();
    return group;
}

} // namespace Corvane
