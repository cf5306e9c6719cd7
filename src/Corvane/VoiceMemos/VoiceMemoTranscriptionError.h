#pragma once

// What the ready screen shows after a failed run or deferral, and what the
// booth shows when the capture ended by itself. Each case has a text id.

namespace Corvane {

enum class VoiceMemoTranscriptionError {
    pipelineFailed, // "voiceMemo.ready.transcriptionError.message"
    deferFailed,    // "voiceMemo.ready.deferError.message"
};

// captureFailed: the recorder reported a failure or an interruption while
// the memo was recording, and the memo was finished with what had been
// written. recorderBusy: a start was refused because another capture holds
// the microphone recorder. startFailed: the recorder could not begin the
// capture (no microphone, the recordings folder not writable); the memo
// stays new and the recorder's reason goes with it.
enum class VoiceMemoCaptureError {
    captureFailed, // "voiceMemo.recording.captureFailed.message"
    recorderBusy,  // "voiceMemo.new.recorderBusy.message"
    startFailed,   // "voiceMemo.new.startFailed.message"
};

const char *textId(VoiceMemoTranscriptionError error);
const char *textId(VoiceMemoCaptureError error);

} // namespace Corvane
