#pragma once

#include "Platform/Media/AudioDecoder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <cmath>
#include <functional>

namespace Corvane::Testing {

// Keeps the event loop running until `done` or the timeout; returns the
// elapsed seconds.
inline double waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return double(timer.elapsed()) / 1000.0;
}

// The loudness of a whole file (0 for silence or an unreadable file).
inline double rmsOf(const QString &path)
{
    const auto samples = AudioDecoder::decodeAllFloat(path, 0);
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace Corvane::Testing
