#pragma once

// The recorders of a container. The mixed recorder drives the very same
// microphone and system-audio recorder objects that the group hands out, so a
// meeting capture and a single-source capture can never hold the microphone
// twice. Building connects to nothing: the recorders reach the sound server
// when a capture starts, so a missing server is a capture error, not a launch
// failure.

#include <memory>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AudioRecorder;
class DetectedCallsCoordinator;
class PulseContext;
class SystemAudioConsentPrimer;
class UserDefaults;
class WhisperPrewarmCoordinator;

struct RecordingServices
{
    std::shared_ptr<PulseContext> pulseContext; // none in the demo
    std::shared_ptr<AudioRecorder> recorder;    // the microphone
    std::shared_ptr<AudioRecorder> systemAudioRecorder;
    std::shared_ptr<AudioRecorder> mixedAudioRecorder;
    std::shared_ptr<WhisperPrewarmCoordinator> whisperPrewarmCoordinator;
    std::shared_ptr<SystemAudioConsentPrimer> systemAudioConsentPrimer;
    // What the shell shows: captures under way, and calls offered for recording.
    std::shared_ptr<ActiveRecordingsCoordinator> activeRecordings;
    std::shared_ptr<DetectedCallsCoordinator> detectedCalls;

    // `defaults` must outlive the group.
    static RecordingServices production(UserDefaults &defaults);
    static RecordingServices demo();
};

} // namespace Corvane
