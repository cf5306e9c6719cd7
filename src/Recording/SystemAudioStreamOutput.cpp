#include "Recording/SystemAudioStreamOutput.h"

#include "Platform/Audio/PulseRecordStream.h"
#include "Platform/Logging/Logger.h"
#include "Recording/SystemAudioRecorderError.h"

#include <vector>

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
    m_writer.setOnFirstSamples([this] {
        if (onFirstAudioBuffer)
            onFirstAudioBuffer();
    });
}

void SystemAudioStreamOutput::startTimeline()
{
    std::lock_guard lock(m_clockMutex);
    m_clockBase = m_writer.samplesAccepted();
    m_clock.start();
    m_clockRunning = true;
}

void SystemAudioStreamOutput::pauseTimeline()
{
    std::lock_guard lock(m_clockMutex);
    if (!m_clockRunning)
        return;
    fillGapLocked(expectedSamplesLocked());
    m_clockRunning = false;
}

int64_t SystemAudioStreamOutput::expectedSamplesLocked() const
{
    return m_clockBase + m_clock.nsecsElapsed() * PulseRecordStream::kSampleRate / 1000000000;
}

void SystemAudioStreamOutput::fillGapLocked(int64_t expectedSamples)
{
    const int64_t gap = expectedSamples - m_writer.samplesAccepted();
    if (gap <= int64_t(kMaxDeliveryLagSeconds * PulseRecordStream::kSampleRate))
        return;
    const std::vector<float> silence(std::size_t(gap), 0.0f);
    m_writer.append(silence.data(), silence.size());
}

void SystemAudioStreamOutput::didOutputSamples(const float *samples, size_t count)
{
    std::lock_guard lock(m_clockMutex);
    // These samples end now: anything before them that never came is silence.
    if (m_clockRunning)
        fillGapLocked(expectedSamplesLocked() - int64_t(count));
    m_writer.append(samples, count);
}

void SystemAudioStreamOutput::didStopWithError(const QString &message)
{
    static const Logger log = Logger::make(QStringLiteral("SystemAudioStreamOutput"));
    log.error(u"Capture stream stopped with an error: %1", pub(message));
    if (onDelegateError)
        onDelegateError(message);
}

} // namespace Corvane
