#pragma once

#include "Transcription/StreamingTranscriptionEngine.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

// Live captions without a microphone: every tick turns the next canned
// sentence into a tentative segment, confirms it, clears the tentative list
// and reports progress. Backs the demo build, hosts that cannot run the
// on-device engine, and dictation previews.
class FakeStreamingTranscriptionEngine : public QObject, public StreamingTranscriptionEngine
{
    Q_OBJECT
public:
    // Throws std::invalid_argument when `perSegmentSpanSeconds` is not a
    // positive number or a given rotation is empty.
    explicit FakeStreamingTranscriptionEngine(std::chrono::milliseconds tickInterval = std::chrono::seconds(1),
                                              double perSegmentSpanSeconds = 1.0,
                                              std::optional<QStringList> cannedTextRotation = std::nullopt,
                                              QObject *parent = nullptr);
    ~FakeStreamingTranscriptionEngine() override;

    static const QStringList &defaultRotation();
    static constexpr auto modelName = "fake-streaming";

    TranscriptionEventStream startStreaming(const std::optional<QString> &language) override;
    QCoro::Task<void> stop() override;

    bool isRunning() const { return bool(m_producer); }
    const TranscriptionSegmentList &accumulated() const { return m_accumulated; }

private:
    class Producer;
    void tick();

    std::chrono::milliseconds m_tickInterval;
    double m_perSegmentSpanSeconds;
    std::optional<QStringList> m_cannedTextRotation;

    std::unique_ptr<Producer> m_producer;
    std::optional<TranscriptionEventStream> m_continuation;
    TranscriptionSegmentList m_accumulated;
    TranscriptionSegmentList m_unconfirmedSnapshot;
    QString m_activeLanguage = QStringLiteral("en");
};

} // namespace Corvane
