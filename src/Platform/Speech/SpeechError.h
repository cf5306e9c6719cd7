#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class SpeechErrorCode {
    ModelNotFound,    // no ggml model file in the folder
    ModelLoadFailed,  // the file is there but does not load (corrupt, wrong format)
    AudioUnreadable,  // the audio file is missing or cannot be opened
    UnsupportedAudio, // no audio track, or a codec we cannot decode
    DecodeFailed,     // the recogniser failed
    EngineUnavailable, // the recogniser has no processor code this machine runs (modules missing)
    CaptureFailed,    // the live audio source failed
    Cancelled,        // the caller stopped the work
};

// A failure of the speech layer: loading a model, reading audio, decoding.
// `message()` is the text shown to the user.
class SpeechError : public ComponentError<SpeechErrorCode>
{
public:
    using Code = SpeechErrorCode;

    SpeechError(Code code, const QString &message)
        : ComponentError(code, message, domainOf(code), kindOf(code))
    {
    }

    bool isCancellation() const { return code() == Code::Cancelled; }

private:
    static ErrorDomain domainOf(Code code)
    {
        return code == Code::CaptureFailed ? ErrorDomain::audio : ErrorDomain::transcription;
    }
    static std::optional<ErrorKind> kindOf(Code code)
    {
        switch (code) {
        case Code::ModelNotFound:
        case Code::ModelLoadFailed:
            return ErrorKind::transcriptionModelNotLoaded;
        case Code::AudioUnreadable:
        case Code::UnsupportedAudio:
            return ErrorKind::transcriptionAudioDecode;
        case Code::CaptureFailed:
            return ErrorKind::audioCaptureFailed;
        case Code::DecodeFailed:
        case Code::EngineUnavailable:
        case Code::Cancelled:
            break;
        }
        return std::nullopt;
    }
};

} // namespace Corvane
