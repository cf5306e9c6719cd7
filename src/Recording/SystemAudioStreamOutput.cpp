/*
 * Hands captured samples to the AAC file writer and stream failures to the recorder's hook. The
 * file is opened in the constructor, which throws on failure, so no object exists without an open
 * writer.
 */
#include "Recording/SystemAudioStreamOutput.h"

#include "Platform/Logging/Logger.h"
#include "Recording/SystemAudioRecorderError.h"

namespace Corvane {

SystemAudioStreamOutput::SystemAudioStreamOutput(const QString &filePath)
    : m_writer(QStringLiteral("app.corvane.system-audio-output"))
{
    AacFileWriter::Options options;
    options.bitRate = kBitRate;
    if (!m_writer.open(filePath, options)) {
        throw SystemAudioRecorderError(SystemAudioRecorderErrorCode::captureSetupFailure,
                                       QStringLiteral("Audio file writer init failed: ") + m_writer.errorString());
    }
    // Looks the hook up when the first samples arrive, because the owner can only set it once this
    // constructor has returned.
    m_writer.setOnFirstSamples([this] {
        if (onFirstAudioBuffer)
            onFirstAudioBuffer();
    });
}

void SystemAudioStreamOutput::didOutputSamples(const float *samples, size_t count, std::chrono::microseconds age)
{
    m_writer.appendLive(samples, count, age);
}

void SystemAudioStreamOutput::didStopWithError(const QString &message)
{
    static const Logger log = Logger::make(QStringLiteral("SystemAudioStreamOutput"));
    log.error(u"Capture stream stopped with an error: %1", pub(message));
    if (onDelegateError)
        onDelegateError(message);
}

} // namespace Corvane
