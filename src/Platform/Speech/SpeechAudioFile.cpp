#include "Platform/Speech/SpeechAudioFile.h"

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechPipeline.h"

#include <QFileInfo>

namespace Corvane::SpeechAudioFile {

std::vector<float> read(const QString &path, const std::function<bool()> &isCancelled)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw SpeechError(SpeechError::Code::AudioUnreadable, QStringLiteral("The audio file does not exist: %1").arg(path));
    if (!info.isFile() || !info.isReadable())
        throw SpeechError(SpeechError::Code::AudioUnreadable, QStringLiteral("The audio file cannot be read: %1").arg(path));

    try {
        AudioDecoder decoder(path, SpeechPipeline::sampleRate);
        std::vector<float> samples;
        while (decoder.readFloat(samples)) {
            if (isCancelled && isCancelled())
                throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Reading the audio was cancelled."));
        }
        return samples;
    } catch (const MediaError &error) {
        switch (error.reason()) {
        case MediaError::Reason::CannotOpen:
            throw SpeechError(SpeechError::Code::AudioUnreadable,
                              QStringLiteral("The file is not audio the app can read (%1).").arg(error.detail()));
        case MediaError::Reason::NoAudioTrack:
            throw SpeechError(SpeechError::Code::UnsupportedAudio, QStringLiteral("The file has no audio track."));
        case MediaError::Reason::DecoderUnavailable:
            throw SpeechError(SpeechError::Code::UnsupportedAudio,
                              QStringLiteral("The audio format is not supported (%1).").arg(error.detail()));
        case MediaError::Reason::DecodeFailed:
        case MediaError::Reason::EncodeFailed:
            break;
        }
        throw SpeechError(SpeechError::Code::UnsupportedAudio,
                          QStringLiteral("The audio file is damaged and cannot be decoded (%1).").arg(error.detail()));
    }
}

} // namespace Corvane::SpeechAudioFile
