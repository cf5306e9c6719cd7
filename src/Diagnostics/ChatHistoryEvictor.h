#pragma once

#include "Diagnostics/MemoryPressureLevel.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/SerialService.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace Corvane {

class ChatMessage;

// Chat messages kept in memory per transcript, oldest first. Under memory
// pressure it shrinks: on a warning every transcript keeps its last 20
// messages, on a critical level the whole cache is dropped. It never saves,
// inserts or deletes records. Owner thread only.
class ChatHistoryEvictor : public std::enable_shared_from_this<ChatHistoryEvictor>, protected SerialService
{
public:
    static constexpr int keepLimit = 20;

    // Always held by a shared pointer, so that observation can hold it weakly.
    static std::shared_ptr<ChatHistoryEvictor> create();

    // Adds at the end; never trims by itself.
    void append(const QUuid &transcriptID, std::shared_ptr<ChatMessage> message);
    // Drops all but the newest 20 of each transcript; the number dropped.
    int trim();
    // Empties the cache; the number of messages it held.
    int clearAll();

    int messageCount(const QUuid &transcriptID) const;
    // The content of each cached message, oldest first.
    QStringList messages(const QUuid &transcriptID) const;
    int totalMessageCount() const;

    // Cancels the observation started by observe().
    class Observation
    {
    public:
        void cancel() { m_source.cancel(); }

    private:
        friend class ChatHistoryEvictor;
        CancellationSource m_source;
    };

    // Reads levels until the stream ends, the observation is cancelled or the
    // evictor is gone: warning trims, critical clears, normal does nothing.
    // The observation does not keep the evictor alive; dropping the handle
    // leaves it running.
    Observation observe(AsyncChannel<MemoryPressureLevel> levels);

private:
    ChatHistoryEvictor() = default;

    QHash<QUuid, QList<std::shared_ptr<ChatMessage>>> m_cache;
};

} // namespace Corvane
