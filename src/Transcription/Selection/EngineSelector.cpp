/*
 * Picks a batch engine by passing through gates in a fixed order: host capability, a model row
 * from the store, the integrity of its folder, then an optional prewarmed pipeline. Each of the
 * first three either ends the selection, with a thrown EngineSelectorError or a demo engine, or
 * hands what it found to the next. The folder resolved for the integrity check is also the one
 * used for the prewarm lookup and for the engine.
 */
#include "Transcription/Selection/EngineSelector.h"

#include "Platform/Logging/Logger.h"
#include "Transcription/FakeTranscriptionEngine.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/Selection/EngineSelectorError.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <algorithm>

namespace Corvane {

namespace {

const Logger &engineSelectorLog()
{
    static const Logger logger = Logger::make(QStringLiteral("EngineSelector"));
    return logger;
}

std::unique_ptr<TranscriptionEngine> demoEngine()
{
    return std::make_unique<FakeTranscriptionEngine>(std::chrono::seconds(3), 5);
}

} // namespace

// The root and the preferred variant are taken by value, so they live in the coroutine frame
// across the await; the store and the coordinator must outlive the task.
QCoro::Task<std::unique_ptr<TranscriptionEngine>> EngineSelector::selectEngine(
    ModelStore &modelStore, WhisperPrewarmCoordinator *prewarmCoordinator, bool isCapableHost, QUrl modelsRoot,
    EngineSelectionMode mode, std::optional<QString> preferredVariant)
{
    const bool demo = mode == EngineSelectionMode::demo;
    if (!isCapableHost) {
        if (demo) {
            engineSelectorLog().info(u"Selecting FakeTranscriptionEngine (host cannot run the on-device engine).");
            co_return demoEngine();
        }
        engineSelectorLog().error(u"No batch engine: this host cannot run the on-device engine.");
        throw EngineSelectorError::hostNotCapable();
    }

    const ModelStore::Rows models = co_await modelStore.installedModels();
    // `end()` stands for "nothing chosen yet", so a preferred variant that is not installed drops
    // into the default search. With rows A (default) and C and a preference for B, the first
    // search finds nothing and the second yields A.
    auto found = models.end();
    if (preferredVariant) {
        found = std::find_if(models.begin(), models.end(),
                             [&](const auto &model) { return model && model->variantID() == *preferredVariant; });
    }
    if (found == models.end()) {
        found = std::find_if(models.begin(), models.end(),
                             [](const auto &model) { return model && model->isDefault(); });
    }
    if (found == models.end()) {
        if (demo) {
            engineSelectorLog().info(u"Selecting FakeTranscriptionEngine (no default model installed).");
            co_return demoEngine();
        }
        engineSelectorLog().error(u"No batch engine: no default model installed.");
        throw EngineSelectorError::noModelInstalled();
    }
    const std::shared_ptr<InstalledModel> model = *found;

    // A folder path that gives no URL becomes a `missing` result, so one check covers both
    // failures. Past that check `folder` holds a value, which the dereferences below rely on.
    const std::optional<QUrl> folder = ModelStoragePaths::variantFolder(model->folderPath(), modelsRoot);
    const ModelIntegrityValidation validation = folder
        ? ModelIntegrity::validate(*folder)
        : ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, model->folderPath());
    if (!validation.valid) {
        const QString subbundle = rawValue(validation.subbundle);
        const QString reason = rawValue(validation.reason);
        engineSelectorLog().error(u"Integrity preflight failed for variant %1: %2 (%3)", pub(model->variantID()),
                                  pub(subbundle), pub(reason));
        throw EngineSelectorError::modelBroken(model->variantID(), model->displayName(), subbundle, reason);
    }

    // Looked up only after the integrity check, so a pipeline already in memory cannot hide a
    // damaged file. Without a coordinator it stays empty and the engine is built without one.
    std::optional<PrewarmedKitHandle> prewarmed;
    if (prewarmCoordinator)
        prewarmed = prewarmCoordinator->prewarmedKit(*folder);
    if (prewarmed)
        engineSelectorLog().info(u"Batch engine adopting prewarmed LocalWhisper for variant %1 — cold load skipped",
                                 pub(model->variantID()));

    engineSelectorLog().info(u"Selecting LocalWhisperTranscriptionEngine for variant %1.", pub(model->variantID()));
    co_return std::make_unique<LocalWhisperTranscriptionEngine>(*folder, model->variantID(), std::move(prewarmed));
}

} // namespace Corvane
