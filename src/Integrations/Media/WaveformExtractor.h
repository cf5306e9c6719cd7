#pragma once

#include "Platform/ComponentError.h"
#include "Platform/SerialService.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace Corvane {

enum class WaveformErrorCode { extractionFailed };
using WaveformError = ComponentError<WaveformErrorCode>;

// Turns an audio (or audio-and-video) file into peak levels for drawing a
// waveform: one byte per bucket, 0...255 relative to the loudest bucket of the
// same file. Decoding runs on a worker thread with bounded memory, however
// long the file.
class WaveformExtractor : public SerialService
{
public:
    // Throws WaveformError(extractionFailed) with a message saying why.
    QCoro::Task<QByteArray> extractPeaks(QString filePath, int sampleCount);

    // The same work, synchronously, on the calling thread (benchmarks, tools).
    static QByteArray extractPeaksBlocking(const QString &filePath, int sampleCount);
};

} // namespace Corvane
