#pragma once

// Loads a speech model just installed (by a prerequisite window or the
// background prefetch), so that the first live captions or dictation after
// the install skip the cold load. The action returns at once; the load runs
// on its own, honours the prewarm switch as it is at that moment, and writes
// "LocalWhisper post-install prewarm outcome: <outcome>" under the
// coordinator's category. It holds the coordinator weakly: one gone by then
// loads nothing. Main thread.

#include "Transcription/SpeechModels/PrewarmModelHandle.h"

#include <functional>
#include <memory>

namespace Corvane {

class UserDefaults;
class WhisperPrewarmCoordinator;

class PostInstallPrewarm
{
public:
    using Action = std::function<void(const PrewarmModelHandle &)>;

    // `defaults` must outlive the action.
    static Action action(std::weak_ptr<WhisperPrewarmCoordinator> coordinator, const UserDefaults &defaults);
};

} // namespace Corvane
