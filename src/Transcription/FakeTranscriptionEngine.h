#pragma once

#include "Transcription/TranscriptionEngine.h"

#include <QObject>

#include <chrono>

namespace Corvane {

// Pretends to transcribe a file without opening it: `segmentCount` numbered
// one-second segments spread evenly over `simulatedTotalDuration`. Backs the
// demo build and hosts that cannot run the on-device engine.
class FakeTranscriptionEngine : public QObject, public TranscriptionEngine
{
    Q_OBJECT
public:
    // Throws std::invalid_argument when `segmentCount` is not positive.
    explicit FakeTranscriptionEngine(std::chrono::milliseconds simulatedTotalDuration = std::chrono::seconds(3),
                                     int segmentCount = 5, QObject *parent = nullptr);

    static constexpr auto modelName = "fake";

    // Each call is an independent run that outlives the engine; a consumer
    // that stops reading cancels it.
    TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &language) override;

private:
    std::chrono::milliseconds m_simulatedTotalDuration;
    int m_segmentCount;
};

} // namespace Corvane
