#include "Corvane/App/LifecycleServices.h"

#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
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
    group.pipelineFactory = [&defaults, container = persistence.modelContainer, recorder = recording.recorder,
                             prewarm = recording.whisperPrewarmCoordinator, transcription, bus = group.appEventBus,
                             analytics = diagnostics.analytics, errorAnalytics = diagnostics.errorAnalytics]() {
        RecordingPipeline::Services services{.modelContext = container->mainContext(), .defaults = defaults};
        services.analytics = analytics;
        services.recorder = recorder;
        services.modelStore = transcription.modelStore;
        services.isCapableHost = transcription.isCapableHost;
        services.appEventBus = bus.get();
        services.errorAnalytics = errorAnalytics;
        if (transcription.isDemo) {
            services.selectEngine = [modelStore = transcription.modelStore, prewarm,
                                     root = transcription.modelsRoot]() {
                return selectDemoEngine(modelStore, prewarm, root);
            };
        }
        return std::make_unique<RecordingPipeline>(std::move(services));
    };
    return group;
}

} // namespace Corvane
