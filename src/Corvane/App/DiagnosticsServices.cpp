#include "Corvane/App/DiagnosticsServices.h"

#include "Corvane/App/AnalyticsConfiguration.h"
#include "Corvane/App/AppEnvironment.h"
#include "Diagnostics/ChatHistoryEvictor.h"
#include "Diagnostics/DiskUsageInspector.h"
#include "Diagnostics/FakeDiagnosticsService.h"
#include "Diagnostics/MemoryPressureMonitor.h"
#include "Diagnostics/RealDiagnosticsService.h"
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

} // namespace

DiagnosticsServices DiagnosticsServices::production()
{
    DiagnosticsServices group;
    group.diagnosticsService = std::make_shared<RealDiagnosticsService>();
    group.memoryPressureMonitor = std::make_shared<MemoryPressureMonitor>(memoryPressureConfig());
    group.chatHistoryEvictor = ChatHistoryEvictor::create();
    group.diskUsageInspector = std::make_shared<DiskUsageInspector>(
        AppPaths::recordingsDir(), ModelStoragePaths::localPath(ModelStoragePaths::defaultModelsRoot()),
        AppPaths::appCacheDir());
    if (AnalyticsConfiguration::current().isEnabled()) {
        group.analytics = std::make_shared<JsonLinesAnalyticsClient>(JsonLinesAnalyticsClient::defaultFilePath());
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
    return group;
}

} // namespace Corvane
