/*
 * Wires the recorders, their sound server context and the shell's recording state into one group,
 * from real parts in production and from fakes in the demo.
 */
#include "Corvane/App/RecordingServices.h"

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Platform/Audio/PulseContext.h"
#include "Recording/FakeAudioRecorder.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/MixedAudioRecorder.h"
#include "Recording/SystemAudioConsentPrimer.h"
#include "Recording/SystemAudioRecorder.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"

namespace Corvane {

RecordingServices RecordingServices::production(UserDefaults &defaults)
{
    RecordingServices group;
    group.pulseContext = std::make_shared<PulseContext>();
    group.recorder = std::make_shared<MicrophoneRecorder>(defaults, group.pulseContext);
    group.systemAudioRecorder = std::make_shared<SystemAudioRecorder>(group.pulseContext);
    // Both recorders must be assigned before this line, since the mixed recorder is handed the
    // pointers as they stand now.
    group.mixedAudioRecorder = std::make_shared<MixedAudioRecorder>(group.recorder, group.systemAudioRecorder);
    group.whisperPrewarmCoordinator = std::make_shared<WhisperPrewarmCoordinator>();
    // Priming opens a short system-audio capture of its own, never the shared
    // recorder (which may be recording a meeting at that moment).
    group.systemAudioConsentPrimer = std::make_shared<RealSystemAudioConsentPrimer>(
        [context = group.pulseContext]() -> std::unique_ptr<AudioRecorder> {
            // The lambda holds its own share of the context, so priming still works if the group
            // that built it is gone.
            return std::make_unique<SystemAudioRecorder>(context);
        });
    group.activeRecordings = std::make_shared<ActiveRecordingsCoordinator>();
    group.detectedCalls = std::make_shared<DetectedCallsCoordinator>();
    return group;
}

// Leaves pulseContext empty, which the live captions and app-audio wiring test to tell that there
// is no audio server.
RecordingServices RecordingServices::demo()
{
    RecordingServices group;
    group.recorder = std::make_shared<FakeAudioRecorder>();
    group.systemAudioRecorder = std::make_shared<FakeSystemAudioRecorder>();
    // Unlike the production one, this recorder is not given the other two, so the three fakes
    // share nothing.
    group.mixedAudioRecorder = std::make_shared<FakeMixedAudioRecorder>();
    group.whisperPrewarmCoordinator = std::make_shared<WhisperPrewarmCoordinator>();
    group.systemAudioConsentPrimer = std::make_shared<FakeSystemAudioConsentPrimer>();
    group.activeRecordings = std::make_shared<ActiveRecordingsCoordinator>();
    group.detectedCalls = std::make_shared<DetectedCallsCoordinator>();
    return group;
}

} // namespace Corvane
