/*
 * Answers whether a speech engine can be selected, and builds the service group that question
 * reads. The production group shares one network session and one hub address between catalog and
 * downloader, and one models root between store and downloader. The demo group consists of fakes
 * and leaves the record container, network and root unset. A group has to come from one of the two
 * factories before the question is asked, since the store pointer is dereferenced without a check.
 */
#include "Corvane/App/TranscriptionServices.h"

#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

namespace Corvane {

QCoro::Task<EngineAvailability> TranscriptionServices::engineAvailability(WhisperPrewarmCoordinator *prewarm) const
{
    const auto mode = isDemo ? EngineSelectionMode::demo : EngineSelectionMode::production;
    try {
        // The selected engine is dropped; only whether the selection completes or throws decides
        // the answer.
        auto selection = EngineSelector::selectEngine(*modelStore, prewarm, isCapableHost, modelsRoot, mode);
        auto engine = co_await std::move(selection);
        co_return EngineAvailability{};
    } catch (const EngineSelectorError &error) {
        // Only a selector error becomes an answer; any other exception leaves through the task.
        co_return EngineAvailability{error};
    }
}

TranscriptionServices TranscriptionServices::production(std::shared_ptr<ModelContainer> modelContainer,
                                                        const UserDefaults &defaults)
{
    TranscriptionServices group;
    group.modelContainer = std::move(modelContainer);
    group.network = LocalWhisperModelDownloader::makeSession();
    group.modelsRoot = ModelStoragePaths::defaultModelsRoot();
    group.isCapableHost = Hardware::isCapableHost();
    const QUrl hub = ModelHub::baseURL(defaults);
    // The store works on the container's main context, so the container must be non-null and moved
    // into the group first.
    group.modelStore = std::make_shared<StoredModelStore>(group.modelContainer->mainContext(), group.modelsRoot);
    group.modelCatalog = std::make_shared<LocalWhisperModelCatalog>(group.network, hub);
    group.modelDownloader = std::make_shared<LocalWhisperModelDownloader>(group.network, hub, group.modelsRoot);
    return group;
}

TranscriptionServices TranscriptionServices::demo()
{
    TranscriptionServices group;
    group.isDemo = true;
    group.isCapableHost = true;
    group.modelStore = std::make_shared<FakeModelStore>();
    group.modelCatalog = std::make_shared<FakeModelCatalog>();
    group.modelDownloader = std::make_shared<FakeModelDownloader>();
    return group;
}

} // namespace Corvane
