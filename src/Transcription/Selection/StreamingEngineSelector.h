#pragma once

// The one decision of which streaming engine live captions (and dictation
// previews) get, made the same way everywhere:
//  - a host that cannot run the on-device engine: unsupportedHost; neither the
//    setting nor the model store is read;
//  - the streaming variant (LiveCaptionsSettings) not installed, or installed
//    in a folder that fails its integrity check: missingModel with that
//    variant, so the caller can offer the download;
//  - otherwise real, with the on-device streaming engine over that model,
//    capturing from the audio source the caller makes, adopting a pipeline
//    the prewarm coordinator loaded from the same folder.
// Fails only when the model store's listing fails (its error unchanged).
// Nothing is loaded and the microphone is not opened during selection.
// Main thread.

#include "Platform/Hardware/ChipFamily.h"
#include "Transcription/Selection/StreamingEngineSelection.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>

namespace Corvane {

class ModelStore;
class SpeechAudioSource;
class UserDefaults;
class WhisperPrewarmCoordinator;

class StreamingEngineSelector
{
public:
    // The capture a real engine listens to (the default microphone in the app).
    using AudioSourceFactory = std::function<std::shared_ptr<SpeechAudioSource>()>;

    struct Host
    {
        bool isCapableHost = false;
        ChipFamily chipFamily = ChipFamily::notCapable;
        QUrl modelsRoot;
    };

    static QCoro::Task<StreamingEngineSelection> selectEngine(ModelStore &modelStore,
                                                              WhisperPrewarmCoordinator *prewarmCoordinator, Host host,
                                                              const UserDefaults &defaults,
                                                              AudioSourceFactory makeAudioSource);
};

} // namespace Corvane
