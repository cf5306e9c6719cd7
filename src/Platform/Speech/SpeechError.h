#pragma once

#include <QString>

#include <stdexcept>

namespace Corvane {

// A failure of the speech layer: loading a model, reading audio, decoding.
// `message()` is the text shown to the user.
class SpeechError : public std::runtime_error {
public:
    enum class Code {
        ModelNotFound,      // no ggml model file in the folder
        ModelLoadFailed,    // the file is there but does not load (corrupt, wrong format)
        AudioUnreadable,    // the audio file is missing or cannot be opened
        UnsupportedAudio,   // no audio track, or a codec we cannot decode
        DecodeFailed,       // the recogniser failed
        CaptureFailed,      // the live audio source failed
        Cancelled,          // the caller stopped the work
    };

    SpeechError(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }

    Code code() const { return m_code; }
    QString message() const { return m_message; }
    bool isCancellation() const { return m_code == Code::Cancelled; }

private:
    Code m_code;
    QString m_message;
};

} // namespace Corvane
