/*
 * Gathers what the recording pipelines need from the already built service groups into one value
 * that a pipeline factory can be made from. It creates no service itself: it copies members across
 * and borrows plain pointers from the owning ones, so the groups keep ownership. The one choice
 * made here depends on whether the transcription group belongs to the demo.
 */
#include "Corvane/App/AppPipelineServices.h"

#include "Corvane/App/AIServices.h"
#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/IntegrationsServices.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContainer.h"

namespace Corvane {

// The groups value itself may be a temporary, since nothing keeps a reference to it; the group
// objects behind its references are what the result points into.
PipelineFactory::Services appPipelineServices(UserDefaults &defaults, const AppPipelineGroups &groups,
                                              AppEventBus *appEventBus)
{
    // The model container is dereferenced without a check, so the persistence group must be built
    // before this is called.
    PipelineFactory::Services services{groups.persistence.modelContainer->mainContext(), defaults};
    services.analytics = groups.diagnostics.analytics;
    services.recorder = groups.recording.recorder;
    services.modelStore = groups.transcription.modelStore;
    services.isCapableHost = groups.transcription.isCapableHost;
    services.appEventBus = appEventBus;
    services.errorAnalytics = groups.diagnostics.errorAnalytics;
    services.recordingsDirectory = AppPaths::recordingsDir();

    const IntegrationsServices &integrations = groups.integrations;
    // get() hands over the address without sharing ownership, and gives null for a service that
    // was not created. Replacing one of these members in the group later would leave the result
    // pointing at the old object.
    services.vaultStore = integrations.vaultStore.get();
    services.notionExporter = integrations.notionExporter.get();
    services.notionConfigStore = integrations.notionConfigStore.get();
    services.localAICommandConfigStore = integrations.localAICommandConfigStore.get();
    services.commandHelper = integrations.commandHelperLifecycle.get();
    services.commandHelperSocket = integrations.commandHelperSocket;
    services.runHistoryStore = integrations.runHistoryStore.get();
    services.credentialStore = groups.ai.credentialStore.get();
    // Speakers are separated by the AI group's engine; the demo's pipelines
    // separate none.
    if (!groups.transcription.isDemo)
        services.diarizationEngine = groups.ai.diarizationEngine;
    // Summaries resolve through the summary router on every request.
    services.summaryProvider = groups.ai.routedSummaryProvider;
    services.embeddingService = groups.ai.embeddingService;
    return services;
}

} // namespace Corvane
