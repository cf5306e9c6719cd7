/*
 * Narrows down to a streaming engine step by step: host capability, the variant the settings
 * resolve to, an installed row with that variant, an intact folder, then an optional prewarmed
 * pipeline. A check that does not pass returns a selection carrying its reason instead of
 * throwing, and both model failures carry the resolved variant. Unlike the batch selection,
 * nothing here falls back to the default model or to a demo engine.
 */
#include "Transcription/Selection/StreamingEngineSelector.h"

#include "Platform/Logging/Logger.h"
#include "Platform/RawEnum.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <QStringList>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &streamingEngineSelectorLog()
{
    static const Logger logger = Logger::make(QStringLiteral("StreamingEngineSelector"));
    return logger;
}

} // namespace

// `host` and `makeAudioSource` are copied into the coroutine frame and survive the await. The
// store, the defaults and the coordinator are only referred to, so the caller keeps them alive
// until the task ends.
QCoro::Task<StreamingEngineSelection> StreamingEngineSelector::selectEngine(
    ModelStore &modelStore, WhisperPrewarmCoordinator *prewarmCoordinator, Host host, const UserDefaults &defaults,
    AudioSourceFactory makeAudioSource)
{
    streamingEngineSelectorLog().info(
        u"[DIAG-models] StreamingEngineSelector.selectEngine isCapableHost=%1 chipFamily=%2", pub(host.isCapableHost),
        pub(rawValue(host.chipFamily)));
    if (!host.isCapableHost) {
        streamingEngineSelectorLog().info(u"No streaming engine: this host cannot run the on-device engine.");
        co_return StreamingEngineSelection::unsupportedHost();
    }

    // Resolved once, before the await, so a setting changed while the store is listing its models
    // counts only from the next selection.
    const QString variant = LiveCaptionsSettings::resolvedStreamingVariant(host.chipFamily, defaults);
    streamingEngineSelectorLog().info(u"[DIAG-models] resolvedStreamingVariant=%1", pub(variant));

    const ModelStore::Rows models = co_await modelStore.installedModels();
    // Collected for the log line only; the search below goes through the rows again.
    QStringList installed;
    for (const auto &model : models) {
        if (model)
            installed.append(model->variantID());
    }
    streamingEngineSelectorLog().info(u"[DIAG-models] installed variants=[%1] looking for %2",
                                      pub(installed.join(u',')), pub(variant));

    // Needs the exact variant and ignores which row is the default. With "auto" stored on a
    // capableNewer host and only small.en installed, the result is
    // missingModel(openai_whisper-medium.en).
    const auto found = std::find_if(models.begin(), models.end(),
                                    [&](const auto &model) { return model && model->variantID() == variant; });
    if (found == models.end()) {
        streamingEngineSelectorLog().info(u"No streaming engine: streaming model %1 not installed.", pub(variant));
        co_return StreamingEngineSelection::missingModel(variant);
    }
    const std::shared_ptr<InstalledModel> model = *found;

    // A folder path that gives no URL is treated like a missing model, so `*folder` is only
    // reached below when it holds a value.
    const std::optional<QUrl> folder = ModelStoragePaths::variantFolder(model->folderPath(), host.modelsRoot);
    const ModelIntegrityValidation validation = folder
        ? ModelIntegrity::validate(*folder)
        : ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, model->folderPath());
    if (!validation.valid) {
        // A broken install cannot stream; offering the download again repairs it.
        streamingEngineSelectorLog().error(u"No streaming engine: streaming model %1 failed its integrity check (%2).",
                                           pub(model->variantID()), pub(rawValue(validation.reason)));
        co_return StreamingEngineSelection::missingModel(variant);
    }

    std::optional<PrewarmedKitHandle> prewarmed;
    if (prewarmCoordinator)
        prewarmed = prewarmCoordinator->prewarmedKit(*folder);
    if (prewarmed)
        streamingEngineSelectorLog().info(
            u"[DIAG-stream] streaming engine adopting prewarmed LocalWhisper for variant %1 — cold load skipped",
            pub(model->variantID()));

    streamingEngineSelectorLog().info(u"Selecting LocalWhisperStreamingEngine for variant %1.",
                                      pub(model->variantID()));
    // The audio source is made here, after every check has passed, so a selection that ends
    // without an engine never creates one. The factory must not be empty: calling an empty
    // std::function throws.
    auto engine = std::make_shared<LocalWhisperStreamingEngine>(*folder, model->variantID(), makeAudioSource(),
                                                                std::move(prewarmed));
    co_return StreamingEngineSelection::real(std::move(engine), model->variantID());
}

} // namespace Corvane
