#pragma once

#include "Transcription/Selection/EngineSelectionMode.h"
#include "Transcription/TranscriptionEngine.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>

#include <optional>

namespace Corvane {

class ModelStore;
class WhisperPrewarmCoordinator;

// The one place that decides which batch engine transcribes a finished file.
//
// In production it hands out the on-device engine bound to the default
// installed model, or fails with EngineSelectorError:
//  - hostNotCapable when `isCapableHost` is false (Hardware::isCapableHost);
//    the model store is not consulted;
//  - noModelInstalled when no installed model is marked default (the first
//    marked row in the store's order is the default);
//  - modelBroken when the default model's folder name is unusable or its
//    file fails the integrity check (missing, zero bytes, not a ggml file);
//    no engine is built.
// Failures of the model store's listing propagate unchanged.
// In demo mode the first two cases give the demonstration engine instead
// (3 simulated seconds, 5 segments); a broken model still fails.
//
// With a preferred variant that is installed, that model is used in place
// of the default (same integrity check); otherwise the default.
//
// A prewarmed pipeline loaded from the same folder is adopted when a
// coordinator is given. A new engine on every call; nothing is kept between
// calls, so a model installed, repaired or made default since takes effect at
// the next selection. Main thread.
class EngineSelector
{
public:
    static QCoro::Task<std::unique_ptr<TranscriptionEngine>> selectEngine(
        ModelStore &modelStore, WhisperPrewarmCoordinator *prewarmCoordinator, bool isCapableHost, QUrl modelsRoot,
        EngineSelectionMode mode = EngineSelectionMode::production,
        std::optional<QString> preferredVariant = std::nullopt);
};

} // namespace Corvane
