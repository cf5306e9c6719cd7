#include "Corvane/App/LifecycleServices.h"

#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Platform/AppPaths.h"
#include "Corvane/Shell/AppCoordinator.h"
#include "Corvane/Shell/AppEventBus.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/ModelStore.h"

namespace Corvane {

namespace {

// A plain function, so that the selection's inputs live in the coroutine's
// own frame rather than in a lambda that may be gone when it resumes.
QCoro::Task<std::shared_ptr<TranscriptionEngine>> selectDemoEngine(std::shared_ptr<ModelStore> modelStore,
                                                                   std::shared_ptr<WhisperPrewarmCoordinator> prewarm,
                                                                   QUrl modelsRoot)
{
    auto selection = EngineSelector::selectEngine(*modelStore, prewarm.get(), true, modelsRoot,
                                                  EngineSelectionMode::demo);
    co_return co_await std::move(selection);
}

} // namespace

LifecycleServices LifecycleServices::build(UserDefaults &defaults, const PersistenceServices &persistence,
                                           const RecordingServices &recording,
                                           const TranscriptionServices &transcription,
                                           const DiagnosticsServices &diagnostics)
{
    LifecycleServices group;
    group.appEventBus = std::make_shared<AppEventBus>();
    group.appCoordinator = std::make_shared<AppCoordinator>();
    // Every pipeline comes from one factory, so each gets the hooks after a
    // save (text rules, exports, summary, indexes) its services allow.
    Corvane::PipelineFactory::Services services{persistence.modelContainer->mainContext(), defaults};
    services.analytics = diagnostics.analytics;
    services.recorder = recording.recorder;
    services.modelStore = transcription.modelStore;
    services.isCapableHost = transcription.isCapableHost;
    services.appEventBus = group.appEventBus.get();
    services.errorAnalytics = diagnostics.errorAnalytics;
    services.recordingsDirectory = AppPaths::recordingsDir();
    group.addTextDelivery(defaults, transcription.isDemo);
    services.pasteService = group.pasteService;
    services.accessibilityInserter = group.accessibilityInserter;
    if (transcription.isDemo) {
        services.selectEngine = [modelStore = transcription.modelStore, prewarm = recording.whisperPrewarmCoordinator,
                                 root = transcription.modelsRoot]() {
            return selectDemoEngine(modelStore, prewarm, root);
        };
    }
    auto factory = std::make_shared<Corvane::PipelineFactory>(std::move(services));
    // The lambda keeps the container alive as long as anything can make a pipeline.
    group.pipelineFactory = [factory, container = persistence.modelContainer]() { return factory->makePipeline(); };
    return group;
}

} // namespace Corvane
