#pragma once

// Engines that play back what a test scripted: a transcription engine that
// sends a fixed list of events (and notes what it was asked), a diarization
// engine that returns a fixed result or throws, and a recorder whose start
// and stop succeed or fail on demand.

#include "Diarization/DiarizationEngine.h"
#include "Recording/AudioRecorder.h"
#include "Transcription/TranscriptionEngine.h"

#include <QList>

#include <exception>
#include <stdexcept>

namespace Corvane::Testing {

class ScriptedTranscriptionEngine final : public TranscriptionEngine
{
public:
    explicit ScriptedTranscriptionEngine(QList<TranscriptionEvent> events)
        : m_events(std::move(events))
    {
    }

    TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &language) override
    {
        m_calls.append({audioURL, language});
        TranscriptionEventStream stream;
        for (const auto &event : m_events)
            stream.send(event);
        stream.finish();
        return stream;
    }

    struct Call
    {
        QUrl audioURL;
        std::optional<QString> language;
    };
    const QList<Call> &calls() const { return m_calls; }

    // A completed run with these segments (start, end, text).
    static TranscriptionResultDTO result(TranscriptionSegmentList segments, QString model = QStringLiteral("tiny.en"))
    {
        return {QStringLiteral("en"), std::move(model), std::move(segments), std::nullopt};
    }

private:
    QList<TranscriptionEvent> m_events;
    QList<Call> m_calls;
};

class ScriptedDiarizationEngine final : public DiarizationEngine
{
public:
    explicit ScriptedDiarizationEngine(DiarizationResult result)
        : m_result(std::move(result))
    {
    }
    static std::shared_ptr<ScriptedDiarizationEngine> failing(QString message)
    {
        auto engine = std::make_shared<ScriptedDiarizationEngine>(DiarizationResult{});
        engine->m_failure = std::move(message);
        return engine;
    }

    QCoro::Task<DiarizationResult> diarize(QUrl audioFile, std::vector<AudioSourceSeed> seeds, DiarizationHint) override
    {
        m_audioFiles.append(audioFile);
        m_seeds = std::move(seeds);
        if (!m_failure.isEmpty())
            throw std::runtime_error(m_failure.toStdString());
        co_return m_result;
    }

    const QList<QUrl> &audioFiles() const { return m_audioFiles; }
    const std::vector<AudioSourceSeed> &lastSeeds() const { return m_seeds; }

private:
    DiarizationResult m_result;
    QString m_failure;
    QList<QUrl> m_audioFiles;
    std::vector<AudioSourceSeed> m_seeds;
};

class ScriptedRecorder final : public AudioRecorder
{
public:
    QUrl file;
    bool failStart = false;
    // Set: start throws this instead.
    std::exception_ptr startError;
    bool failStop = false;
    int starts = 0;
    int stops = 0;

    QCoro::Task<void> start(AudioCaptureSource) override
    {
        ++starts;
        if (startError)
            std::rethrow_exception(startError);
        if (failStart)
            throw std::runtime_error("the microphone is gone");
        co_return;
    }
    QCoro::Task<QUrl> stop() override
    {
        ++stops;
        if (failStop)
            throw std::runtime_error("the capture file could not be finished");
        co_return QUrl(file);
    }
    AsyncChannel<RecorderState> state() override { return {}; }
};

} // namespace Corvane::Testing
