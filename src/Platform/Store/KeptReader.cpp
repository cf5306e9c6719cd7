#include "Platform/Store/KeptReader.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Store/SqliteDatabase.h"

#include <future>

namespace Corvane {

KeptReader::KeptReader(ModelContainer &container)
    : m_container(&container)
{
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
    m_thread.setObjectName(QStringLiteral("CorvaneKeptReader"));
    // Before the container waits for its read contexts, or it would wait
    // for this one for ever.
    m_closing = QObject::connect(&container, &ModelContainer::closing, [this] {
        release();
        m_container = nullptr;
    });
}

KeptReader::~KeptReader()
{
    QObject::disconnect(m_closing);
    release();
}

void KeptReader::release()
{
    if (!m_kept->held.load())
        return;
    // Queued behind the reads asked for before, on the context's thread.
    // Waited for by itself: waitForDone() would end the thread too, and the
    // next read would start on a cold new one.
    auto dropped = std::make_shared<std::promise<void>>();
    std::future<void> done = dropped->get_future();
    m_thread.start([kept = m_kept, dropped] {
        kept->drop();
        dropped->set_value();
    });
    done.wait();
}

bool KeptReader::isKeeping() const
{
    return m_kept->held.load();
}

void KeptReader::Kept::take(std::unique_ptr<ModelContext> fresh)
{
    // The point of keeping the connection is its page cache: SQLite's
    // default (2 MB) is smaller than the pages one search over a large
    // library reads, so each search would evict what the next one needs.
    fresh->readConnection().execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB));
    context = std::move(fresh);
}

void KeptReader::Kept::renew() noexcept
{
    try {
        context->renewRead();
    } catch (const SqliteError &error) {
        Logger::make(QStringLiteral("ModelContainer"))
            .error(u"The kept read connection could not start afresh: %1", pub(error.message()));
        drop();
    }
}

void KeptReader::Kept::drop() noexcept
{
    context.reset();
    held.store(false);
}

} // namespace Corvane
