/*
 * Holds chat messages in one list per transcript and shrinks the lists when memory levels call for
 * it. append() fills them, and trim() and clearAll() can be called directly or by the coroutine
 * that observe() starts. That coroutine keeps only a weak reference between levels, and the token
 * from the returned handle ends it.
 */
#include "Diagnostics/ChatHistoryEvictor.h"

#include "Models/ChatMessage.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>

namespace Corvane {

namespace {

const Logger &chatHistoryEvictorLog()
{
    static const Logger logger = Logger::make(QStringLiteral("ChatHistoryEvictor"));
    return logger;
}

QCoro::Task<void> observeLevels(std::weak_ptr<ChatHistoryEvictor> weak, AsyncChannel<MemoryPressureLevel> levels,
                                CancellationToken token)
{
    for (;;) {
        auto next = levels.next(token);
        // No strong reference is held while waiting, so the evictor can be destroyed meanwhile.
        // The lock below keeps it alive just for the handling of one level.
        const std::optional<MemoryPressureLevel> level = co_await std::move(next);
        // An empty level means the stream has ended. The token is checked again after the wait so
        // that a level arriving along with a cancellation is not acted on.
        if (!level || token.isCancelled())
            co_return;
        const std::shared_ptr<ChatHistoryEvictor> evictor = weak.lock();
        if (!evictor)
            co_return;
        switch (*level) {
        case MemoryPressureLevel::normal:
            break;
        case MemoryPressureLevel::warning:
            evictor->trim();
            break;
        case MemoryPressureLevel::critical:
            evictor->clearAll();
            break;
        }
    }
}

} // namespace

std::shared_ptr<ChatHistoryEvictor> ChatHistoryEvictor::create()
{
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<ChatHistoryEvictor>(new ChatHistoryEvictor());
}

void ChatHistoryEvictor::append(const QUuid &transcriptID, std::shared_ptr<ChatMessage> message)
{
    assertOwnerThread("ChatHistoryEvictor::append");
    // operator[] creates an empty list for a transcript seen for the first time.
    m_cache[transcriptID].append(std::move(message));
}

int ChatHistoryEvictor::trim()
{
    assertOwnerThread("ChatHistoryEvictor::trim");
    int dropped = 0;
    for (auto &list : m_cache) {
        if (list.size() > keepLimit) {
            // The oldest messages sit at the front: a list of 27 has an excess of 7 and loses
            // indexes 0 to 6, while a list of exactly 20 is left alone.
            const qsizetype excess = list.size() - keepLimit;
            list.remove(0, excess);
            dropped += int(excess);
        }
    }
    if (dropped > 0)
        chatHistoryEvictorLog().info(u"Chat history evictor: dropped %1 messages", pub(dropped));
    return dropped;
}

int ChatHistoryEvictor::clearAll()
{
    assertOwnerThread("ChatHistoryEvictor::clearAll");
    // Counted before clearing, since the total would be 0 afterwards.
    const int cleared = totalMessageCount();
    m_cache.clear();
    if (cleared > 0)
        chatHistoryEvictorLog().info(u"Chat history evictor: cleared all (%1 messages)", pub(cleared));
    return cleared;
}

int ChatHistoryEvictor::messageCount(const QUuid &transcriptID) const
{
    const auto it = m_cache.constFind(transcriptID);
    return it == m_cache.constEnd() ? 0 : int(it->size());
}

QStringList ChatHistoryEvictor::messages(const QUuid &transcriptID) const
{
    QStringList contents;
    const auto it = m_cache.constFind(transcriptID);
    if (it == m_cache.constEnd())
        return contents;
    for (const auto &message : *it)
        contents.append(message->content());
    return contents;
}

int ChatHistoryEvictor::totalMessageCount() const
{
    int total = 0;
    for (const auto &list : m_cache)
        total += int(list.size());
    return total;
}

ChatHistoryEvictor::Observation ChatHistoryEvictor::observe(AsyncChannel<MemoryPressureLevel> levels)
{
    Observation observation;
    // weak_from_this() works only because create() hands out shared pointers. The task object is
    // dropped here; a QCoro task starts at once and runs on without it.
    observeLevels(weak_from_this(), std::move(levels), observation.m_source.token());
    return observation;
}

} // namespace Corvane
