/*
 * Keeps each chunk with its arrival time and divides the bytes inside the window by the time they
 * span, so the speed and the remaining time follow recent traffic.
 */
#include "Transcription/SpeechModels/TransferRate.h"

namespace Corvane {

TransferRate::TransferRate(std::chrono::milliseconds window)
    : m_window(window)
{
}

void TransferRate::add(qint64 bytes, Clock::time_point now)
{
    if (!m_start)
        m_start = now;
    m_samples.push_back({now, bytes});
    while (!m_samples.empty() && now - m_samples.front().at > m_window)
        m_samples.pop_front();
}

double TransferRate::bytesPerSecond(Clock::time_point now) const
{
    if (!m_start)
        return 0.0;
    // Measured from the window's start, or from the first byte when the
    // transfer is younger than the window.
    const auto from = std::max(*m_start, now - m_window);
    const double seconds = std::chrono::duration<double>(now - from).count();
    // A tiny interval would give an absurd rate: 64000 bytes after 1 ms would read as 64 MB/s.
    if (seconds < 0.05)
        return 0.0;
    qint64 bytes = 0;
    for (const Sample &sample : m_samples) {
        // Only add() prunes, so after a stall old samples are still stored and are skipped here.
        if (sample.at >= from)
            bytes += sample.bytes;
    }
    return double(bytes) / seconds;
}

std::optional<double> TransferRate::secondsFor(qint64 remaining, Clock::time_point now) const
{
    const double rate = bytesPerSecond(now);
    if (rate <= 0.0)
        return std::nullopt;
    return double(std::max<qint64>(remaining, 0)) / rate;
}

} // namespace Corvane
