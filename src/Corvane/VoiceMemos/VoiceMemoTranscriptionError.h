#pragma once

// What the ready screen shows after a failed run or deferral, and what the
// booth shows when the capture ended by itself. Each case has a text id.

namespace Corvane {

enum class VoiceMemoTranscriptionError {
    pipelineFailed, // "voiceMemo.ready.transcriptionError.message"
    deferFailed,    // "voiceMemo.ready.deferError.message"
};

// The recorder reported a failure or an interruption while the memo was
// recording: the memo was finished with what had been written.
enum class VoiceMemoCaptureError {
    captureFailed, // "voiceMemo.recording.captureFailed.message"
};

const char *textId(VoiceMemoTranscriptionError error);
const char *textId(VoiceMemoCaptureError error);

} // namespace Corvane
