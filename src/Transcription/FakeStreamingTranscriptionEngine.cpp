/*
 * Plays canned sentences as a stream of caption events, driven by a timer. startStreaming() clears
 * the previous results and arms a producer; each tick() sends one segment and arms the next wait;
 * stop() ends the producer, sends the completed event with the accumulated segments and finishes
 * the stream. A restart or the destructor finishes a running stream without that event. Holding a
 * producer is what counts as running.
 */
#include "Transcription/FakeStreamingTranscriptionEngine.h"

#include <QTimer>

#include <cmath>
#include <stdexcept>

namespace Corvane {

// The ticking producer of one run. Each wait starts after the previous tick's
// work, so ticks drift by the time that work takes, like a sleep loop would.
class FakeStreamingTranscriptionEngine::Producer
{
public:
    Producer(QStringList rotation, TranscriptionEventStream stream)
        : rotation(std::move(rotation))
        , stream(std::move(stream))
    {
        // Single shot: no further tick comes unless tick() starts the timer again.
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }

    QStringList rotation;
    TranscriptionEventStream stream;
    QTimer timer;
    qint64 tick = 0;
};

FakeStreamingTranscriptionEngine::FakeStreamingTranscriptionEngine(std::chrono::milliseconds tickInterval,
                                                                   double perSegmentSpanSeconds,
                                                                   std::optional<QStringList> cannedTextRotation,
                                                                   QObject *parent)
    : QObject(parent)
    , m_tickInterval(tickInterval)
    , m_perSegmentSpanSeconds(perSegmentSpanSeconds)
    , m_cannedTextRotation(std::move(cannedTextRotation))
{
    // The negated comparison refuses NaN too, since NaN > 0 is false; infinity passes it and needs
    // the second test.
    if (!(perSegmentSpanSeconds > 0) || !std::isfinite(perSegmentSpanSeconds))
        throw std::invalid_argument(
            "FakeStreamingTranscriptionEngine: the segment span must be a positive number of seconds");
    // tick() takes the tick number modulo the list size, so an empty list would mean a division by
    // zero.
    if (m_cannedTextRotation && m_cannedTextRotation->isEmpty())
        throw std::invalid_argument("FakeStreamingTranscriptionEngine: the canned text rotation must hold a sentence");
}

FakeStreamingTranscriptionEngine::~FakeStreamingTranscriptionEngine()
{
    // A producer must not outlive its engine: end the run's stream (without a
    // result, like a cancelled run) instead of ticking on for nobody.
    if (m_producer)
        m_producer->stream.finish();
}

const QStringList &FakeStreamingTranscriptionEngine::defaultRotation()
{
    static const QStringList rotation = {
        QStringLiteral("Live caption demo \u2014 first speaker is talking."),
        QStringLiteral("And now a second speaker chimes in."),
        QStringLiteral("Going over the agenda for today's meeting."),
        QStringLiteral("We need to follow up on the action items from last week."),
        QStringLiteral("Let me share my screen so we can review the proposal."),
        QStringLiteral("Any questions before we move on to the next item?"),
        QStringLiteral("Thanks everyone for joining the call today."),
    };
    return rotation;
}

TranscriptionEventStream FakeStreamingTranscriptionEngine::startStreaming(const std::optional<QString> &language)
{
    if (m_producer) {
        m_producer->timer.stop();
        // Destroying the producer also destroys its timer, and with it the connection to tick().
        m_producer.reset();
        if (m_continuation)
            m_continuation->finish(); // the earlier run ends without a result
    }

    TranscriptionEventStream stream;
    m_activeLanguage = language.value_or(QStringLiteral("en"));
    // Cleared here and not in stop(), so accumulated() still gives a stopped run's segments until
    // the next start.
    m_accumulated.clear();
    m_unconfirmedSnapshot.clear();
    m_continuation = stream;

    m_producer = std::make_unique<Producer>(m_cannedTextRotation.value_or(defaultRotation()), stream);
    connect(&m_producer->timer, &QTimer::timeout, this, &FakeStreamingTranscriptionEngine::tick);
    stream.send(TranscriptionEvent::started());
    // The first sentence comes one interval after the started event.
    m_producer->timer.start(m_tickInterval);
    return stream;
}

void FakeStreamingTranscriptionEngine::tick()
{
    Producer &p = *m_producer;
    const qint64 n = p.tick;
    const double s = m_perSegmentSpanSeconds;
    // With a span of 1.5 s and the seven default sentences, tick 8 covers 12.0 to 13.5 s and uses
    // the sentence at index 1.
    const TranscriptionSegmentDTO segment{double(n) * s, double(n) * s + s, p.rotation[int(n % p.rotation.size())]};

    m_unconfirmedSnapshot = {segment};
    p.stream.send(TranscriptionEvent::unconfirmedSegmentsUpdated({segment}));
    m_accumulated.append(segment);
    p.stream.send(TranscriptionEvent::segmentEmitted(segment));
    m_unconfirmedSnapshot.clear();
    p.stream.send(TranscriptionEvent::unconfirmedSegmentsUpdated({}));
    // Progress is a repeating cycle of ten ticks, not a share of a known total: tick 8 reports
    // 0.9, tick 9 reports 1.0 and tick 10 starts again at 0.1.
    p.stream.send(TranscriptionEvent::progress(double(n % 10 + 1) / 10.0));

    ++p.tick;
    p.timer.start(m_tickInterval);
}

QCoro::Task<void> FakeStreamingTranscriptionEngine::stop()
{
    // A second stop, or one before the first start, does nothing, so a run gets no second
    // completed event.
    if (!m_producer)
        co_return;
    // The producer runs on this thread between ticks, so stopping its timer
    // ends it at once.
    m_producer->timer.stop();
    m_producer.reset();

    // Tentative text would be kept as final here; tick() empties the snapshot itself, so after a
    // whole tick there is nothing to add.
    if (!m_unconfirmedSnapshot.isEmpty()) {
        m_accumulated.append(m_unconfirmedSnapshot);
        m_unconfirmedSnapshot.clear();
    }
    if (m_continuation) {
        m_continuation->send(
            TranscriptionEvent::completed({m_activeLanguage, QString::fromLatin1(modelName), m_accumulated}));
        m_continuation->finish();
    }
    m_continuation.reset();
}

} // namespace Corvane

#include "moc_FakeStreamingTranscriptionEngine.cpp"
