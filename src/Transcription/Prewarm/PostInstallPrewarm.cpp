/*
 * Builds the callback that starts a model load after an install and logs how it ended. Each call
 * reads the settings afresh and starts a coroutine, which passes the handle to the coordinator and
 * waits for the outcome.
 */
#include "Transcription/Prewarm/PostInstallPrewarm.h"

#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/SpeechModels/HardwareSnapshot.h"

namespace Corvane {

namespace {

// Taken by value so that the coroutine frame owns them: the action's `handle` reference may be
// gone once the load suspends.
QCoro::Task<void> prewarm(std::weak_ptr<WhisperPrewarmCoordinator> weak, PrewarmModelHandle handle,
                          PrewarmSettings settings)
{
    // The strong reference stays in the frame, keeping the coordinator alive until the outcome is
    // logged.
    const auto coordinator = weak.lock();
    if (!coordinator)
        co_return;
    auto loading = coordinator->prewarmAfterInstall(std::move(handle), HardwareSnapshot::current(), settings);
    const PrewarmOutcome outcome = co_await std::move(loading);
    Logger::make(QStringLiteral("WhisperPrewarmCoordinator"))
        .info(u"LocalWhisper post-install prewarm outcome: %1", pub(outcome.text()));
}

} // namespace

PostInstallPrewarm::Action PostInstallPrewarm::action(std::weak_ptr<WhisperPrewarmCoordinator> coordinator,
                                                      const UserDefaults &defaults)
{
    return [coordinator = std::move(coordinator), &defaults](const PrewarmModelHandle &handle) {
        // Runs on by itself; nobody waits for the load.
        [[maybe_unused]] auto running = prewarm(coordinator, handle, PrewarmSettings::read(defaults));
    };
}

} // namespace Corvane
