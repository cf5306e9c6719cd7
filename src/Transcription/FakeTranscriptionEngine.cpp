#include "Transcription/FakeTranscriptionEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace Corvane {

namespace {

// One run: a timer that emits the next segment at every step and deletes
// itself when the run ends or its consumer goes away.
class FakeBatchRun : public QObject
{
public:
    FakeBatchRun(TranscriptionEventStream stream, std::chrono::milliseconds step, int count, QString language)
        : m_stream(std::move(stream))
        , m_count(count)
        , m_language(std::move(language))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(step);
        connect(&m_timer, &QTimer::timeout, this, &FakeBatchRun::next);
    }

    void start()
    {
        QPointer<FakeBatchRun> self(this);
        m_stream.setOnReaderGone([self] {
            if (self)
                self->cancel();
        });
        m_stream.send(TranscriptionEvent::started());
        m_timer.start();
    }

private:
    void next()
    {
        const int i = int(m_segments.size());
        const TranscriptionSegmentDTO segment{double(i), double(i + 1), QStringLiteral("Fake segment %1").arg(i + 1)};
        m_segments.append(segment);
        m_stream.send(TranscriptionEvent::segmentEmitted(segment));
        m_stream.send(TranscriptionEvent::progress(double(i + 1) / m_count));
        if (m_segments.size() < m_count)
            return;
        m_timer.stop();
        m_stream.send(TranscriptionEvent::completed(
            {m_language, QString::fromLatin1(FakeTranscriptionEngine::modelName), m_segments}));
        m_stream.finish();
        deleteLater();
    }

    // A cancelled run stops without a terminal event and leaves its stream as it is.
    void cancel()
    {
        m_timer.stop();
        deleteLater();
    }

    TranscriptionEventStream m_stream;
    QTimer m_timer;
    int m_count;
    QString m_language;
    TranscriptionSegmentList m_segments;
};

} // namespace

FakeTranscriptionEngine::FakeTranscriptionEngine(std::chrono::milliseconds simulatedTotalDuration, int segmentCount,
                                                 QObject *parent)
    : QObject(parent)
    , m_simulatedTotalDuration(simulatedTotalDuration)
    , m_segmentCount(segmentCount)
{
    if (segmentCount <= 0)
        throw std::invalid_argument("FakeTranscriptionEngine: the segment count must be positive");
}

TranscriptionEventStream FakeTranscriptionEngine::transcribe(const QUrl &, const std::optional<QString> &language)
{
    TranscriptionEventStream stream;
    // The run belongs to the application, not to the engine: a caller may drop
    // the engine and still read the stream to its end.
    auto *run = new FakeBatchRun(stream, m_simulatedTotalDuration / m_segmentCount, m_segmentCount,
                                 language.value_or(QStringLiteral("en")));
    run->setParent(QCoreApplication::instance());
    run->start();
    return stream;
}

} // namespace Corvane

#include "moc_FakeTranscriptionEngine.cpp"
