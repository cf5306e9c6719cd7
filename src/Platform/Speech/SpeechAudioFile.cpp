#include "Platform/Speech/SpeechAudioFile.h"

#include "Platform/Media/AudioDecoder.h"
#include "Platform/RegularFile.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechPipeline.h"

namespace Corvane::SpeechAudioFile {

namespace {

// Opens the file and runs `body` with its decoder, turning the media layer's
// failures into the speech layer's.
template<typename Body>
void withDecoder(const QString &path, const Body &body)
{
    // Checked on the name's own bytes (RegularFile), so that a name that is
    // not UTF-8 opens as it does in the decoder.
    try {
        RegularFile::check(path);
    } catch (const RegularFileError &error) {
        throw SpeechError(SpeechError::Code::AudioUnreadable,
                          error.code() == RegularFileErrorCode::missing
                              ? QStringLiteral("The audio file does not exist: %1").arg(path)
                              : QStringLiteral("The audio file cannot be read: %1").arg(path));
    }

    try {
        AudioDecoder decoder(path, SpeechPipeline::sampleRate);
        body(decoder);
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
        case MediaError::Reason::EndsEarly:
            throw SpeechError(SpeechError::Code::AudioUnreadable, error.detail());
        case MediaError::Reason::DecodeFailed:
        case MediaError::Reason::EncodeFailed:
            break;
        }
        throw SpeechError(SpeechError::Code::UnsupportedAudio,
                          QStringLiteral("The audio file is damaged and cannot be decoded (%1).").arg(error.detail()));
    }
}

void throwIfCancelled(const std::function<bool()> &isCancelled)
{
    if (isCancelled && isCancelled())
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Reading the audio was cancelled."));
}

} // namespace

std::vector<float> read(const QString &path, const std::function<bool()> &isCancelled)
{
    std::vector<float> samples;
    withDecoder(path, [&](AudioDecoder &decoder) {
        // Sized once from the duration: growing block by block copies the
        // whole recording over and over and leaves it in an oversized buffer.
        samples.reserve(decoder.estimatedSampleCount());
        while (decoder.readFloat(samples))
            throwIfCancelled(isCancelled);
    });
    return samples;
}

void forEachBlock(const QString &path, const std::function<void(std::span<const float> block)> &onBlock,
                  const std::function<bool()> &isCancelled)
{
    withDecoder(path, [&](AudioDecoder &decoder) {
        std::vector<float> block;
        for (;;) {
            block.clear();
            const bool more = decoder.readFloat(block);
            if (!block.empty())
                onBlock(block);
            if (!more)
                break;
            throwIfCancelled(isCancelled);
        }
    });
}

} // namespace Corvane::SpeechAudioFile
