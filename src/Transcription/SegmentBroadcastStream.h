#pragma once

#include "Transcription/TranscriptionEventStream.h"

#include <QHash>
#include <QObject>
#include <QUuid>

namespace Corvane {

// Fans one event stream out to several consumers. Lives on the thread that
// created it; every call runs there. A consumer sees only events sent after
// it subscribed; once finished, new consumers get an already ended stream.
class SegmentBroadcastStream : public QObject {
    Q_OBJECT
public:
    explicit SegmentBroadcastStream(QObject *parent = nullptr);
    ~SegmentBroadcastStream() override;

    TranscriptionEventStream subscribe();
    void yield(const TranscriptionEvent &event);
    void finish();

    // Consumers still registered. A consumer whose stream ended is removed
    // shortly afterwards (queued), so it may still count for a moment.
    int consumerCount() const { return int(m_consumers.size()); }
    bool isFinished() const { return m_isFinished; }

private:
    void removeConsumer(const QUuid &id);

    QHash<QUuid, TranscriptionEventStream> m_consumers;
    bool m_isFinished = false;
};

} // namespace Corvane
