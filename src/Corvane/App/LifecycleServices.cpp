#include "Corvane/App/LifecycleServices.h"

#include "Corvane/App/AIServices.h"
#include "Corvane/App/AppPipelineServices.h"
#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/IntegrationsServices.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"
#include "Transcription/Prewarm/PostInstallPrewarm.h"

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

// The indexer keeps the store it is attached to; it detaches first.
struct IndexedStore
{
    std::shared_ptr<ModelContainer> container;
    SearchIndexer indexer;

    explicit IndexedStore(std::shared_ptr<ModelContainer> store)
        : container(std::move(store))
        , indexer(*container, SearchIndexer::Attach::withoutCatchingUp)
    {
    }
};

} // namespace

LifecycleServices LifecycleServices::build(UserDefaults &defaults, const PersistenceServices &persistence,
                                           const RecordingServices &recording,
                                           const TranscriptionServices &transcription, const AIServices &ai,
                                           const IntegrationsServices &integrations,
                                           const DiagnosticsServices &diagnostics)
{
    LifecycleServices group;
    group.appEventBus = std::make_shared<AppEventBus>();
    group.appCoordinator = std::make_shared<AppCoordinator>();
    // Every pipeline comes from one factory, so each gets the hooks after a
    // save (text rules, exports, commands, summary, indexes) its services allow.
    Corvane::PipelineFactory::Services services = appPipelineServices(
        defaults, {persistence, recording, transcription, ai, integrations, diagnostics}, group.appEventBus.get());
    group.addTextDelivery(defaults, transcription.isDemo);
    services.pasteService = group.pasteService;
    services.accessibilityInserter = group.accessibilityInserter;
    if (transcription.isDemo) {
        services.selectEngine = [modelStore = transcription.modelStore, prewarm = recording.whisperPrewarmCoordinator,
                                 root = transcription.modelsRoot]() {
            return selectDemoEngine(modelStore, prewarm, root);
        };
    }
    // The full-text index follows every save of the container's store, one
    // indexer for the container's life (not one per pipeline).
    // What was saved while none was attached is caught up away from the GUI
    // thread: over a large library that takes seconds. Searches that read the
    // index wait for it (SearchIndexer::caughtUp()).
    auto indexed = std::make_shared<IndexedStore>(persistence.modelContainer);
    group.searchIndexer = std::shared_ptr<SearchIndexer>(indexed, &indexed->indexer);
    group.searchIndexer->catchUpInBackground();
    group.pipelines = std::make_shared<Corvane::PipelineFactory>(std::move(services));
    // The lambda keeps the store and the hooks' services alive as long as
    // anything can make a pipeline.
    group.pipelineFactory = [factory = group.pipelines, container = persistence.modelContainer, ai, integrations]() {
        return factory->makePipeline();
    };
    if (!transcription.isDemo)
        group.postInstallPrewarm = PostInstallPrewarm::action(recording.whisperPrewarmCoordinator, defaults);
    if (transcription.modelStore && transcription.modelDownloader && transcription.modelCatalog)
        group.streamingModelPrefetcher = std::make_shared<StreamingModelPrefetcher>(StreamingModelPrefetcher::Services{
            *transcription.modelStore, *transcription.modelDownloader, *transcription.modelCatalog, defaults,
            diagnostics.analytics, transcription.isCapableHost, Hardware::chipFamily(),
            group.postInstallPrewarm});
    return group;
}

} // namespace Corvane
