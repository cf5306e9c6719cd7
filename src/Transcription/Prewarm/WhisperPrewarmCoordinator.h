#pragma once

#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/SpeechModels/DefaultModelLookup.h"
#include "Transcription/SpeechModels/HardwareSnapshot.h"
#include "Transcription/OnDevice/PrewarmedKitHandle.h"
#include "Transcription/Prewarm/PrewarmOutcome.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/Prewarm/RecencyClock.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

// Loads the speech model ahead of use and holds at most one loaded pipeline,
// which it shares with the on-device engines that ask for the same model
// folder, so the first transcription after launch or after an install skips
// the cold load. Lives on the main thread; the load runs on a worker.
class WhisperPrewarmCoordinator : public QObject
{
    Q_OBJECT
public:
    using PipelineLoader = std::function<QCoro::Task<std::shared_ptr<SpeechPipeline>>(SpeechPipelineConfig)>;

    // `loader` creates pipelines (the speech pipeline's shared loader by default).
    explicit WhisperPrewarmCoordinator(PipelineLoader loader = {}, QObject *parent = nullptr);

    bool isPrewarmed() const { return bool(m_prewarmedKit); }

    // The held pipeline when it was loaded from exactly `folderURL`; the
    // coordinator keeps holding it (it is shared from then on).
    std::optional<PrewarmedKitHandle> prewarmedKit(const QUrl &folderURL) const;

    // Drops the coordinator's reference (memory pressure, user action);
    // engines that adopted the pipeline keep theirs.
    void releasePrewarmedModel();

    // The launch prewarm. `modelLookup` and `recencyClock` must outlive the call.
    QCoro::Task<PrewarmOutcome> prewarmIfEligible(DefaultModelLookup &modelLookup, RecencyClock &recencyClock,
                                                  HardwareSnapshot hardware, PrewarmSettings settings);
    // The prewarm after a model was installed: no recency test.
    QCoro::Task<PrewarmOutcome> prewarmAfterInstall(PrewarmModelHandle handle, HardwareSnapshot hardware,
                                                    PrewarmSettings settings);

    // The pipeline configuration for a model folder: load only, never download.
    static SpeechPipelineConfig configFor(const PrewarmModelHandle &handle);
    // Elapsed seconds as logged: one decimal, e.g. "12.3s".
    static QString formatElapsed(double seconds);

private:
    enum class Context { launch, postInstall };
    QCoro::Task<PrewarmOutcome> load(PrewarmModelHandle handle, Context context);

    PipelineLoader m_loader;
    std::shared_ptr<SpeechPipeline> m_prewarmedKit;
    std::optional<QUrl> m_prewarmedKitFolderURL;
    Logger m_log;
};

} // namespace Corvane
