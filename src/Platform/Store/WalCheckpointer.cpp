#include "Platform/Store/WalCheckpointer.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Store/SqliteDatabase.h"

#include <sqlite3.h>

namespace Corvane {

namespace {
const Logger &checkpointLog()
{
    static const Logger log = Logger::make(QStringLiteral("WalCheckpointer"));
    return log;
}

// A checkpoint itself never waits; only the worker's first read of the log
// can (while another connection recovers it).
constexpr int kBusyTimeoutMs = 100;
// Passes in a row that chase a writer still committing; its next commit asks
// again.
constexpr int kCatchUpPasses = 8;
// SQLite's own automatic checkpoint, which the writer gets back.
constexpr int kAutomaticCheckpointFrames = 1000;
} // namespace

WalCheckpointer::WalCheckpointer(SqliteDatabase &writer, const QString &path, Limits limits, QObject *parent)
    : QObject(parent)
    , m_writer(writer.handle())
    , m_limits(limits)
    , m_own(std::make_unique<SqliteDatabase>(path, SqliteDatabase::OpenMode::existingOnly))
{
    sqlite3 *own = m_own->handle();
    sqlite3_busy_timeout(own, kBusyTimeoutMs);
    // What is left in the log when the store closes is the writer's to merge
    // (it is the last connection then, and removes the log after).
    m_own->setCheckpointOnClose(false);
    m_own->query(QStringLiteral("SELECT count(*) FROM sqlite_master")); // opens the log
    // A checkpoint writes page 1, which holds the new page count, before the
    // pages past the end of the file. Growing the file first (in steps of one
    // page) means the writer's check that the file was not truncated never
    // sees a header counting pages that are not there yet.
    int pageSize = int(std::get<qint64>(m_own->query(QStringLiteral("PRAGMA page_size")).front().front()));
    sqlite3_file_control(own, "main", SQLITE_FCNTL_CHUNK_SIZE, &pageSize);

    m_thread = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    // In this order: switching the automatic checkpoint off removes any hook.
    sqlite3_wal_autocheckpoint(m_writer, 0);
    sqlite3_wal_hook(m_writer, &WalCheckpointer::afterCommit, this);
}

WalCheckpointer::~WalCheckpointer()
{
    sqlite3_wal_autocheckpoint(m_writer, kAutomaticCheckpointFrames); // replaces our hook
    m_thread.request_stop();
    // A pass cut short leaves the file as consistent as one not started.
    sqlite3_interrupt(m_own->handle());
    m_thread.join();
    m_own.reset();
}

int WalCheckpointer::afterCommit(void *self, sqlite3 *db, const char *schema, int frames)
{
    auto *checkpointer = static_cast<WalCheckpointer *>(self);
    if (frames >= checkpointer->m_limits.writerFrames) {
        // The worker has not caught up with this writer. A pass of the worker
        // in progress makes this return at once (it never waits).
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ++checkpointer->m_writerCheckpoints;
    } else if (frames >= checkpointer->m_limits.requestFrames) {
        checkpointer->requestPass();
    }
    // Anything else would fail the commit that has just succeeded.
    return SQLITE_OK;
}

void WalCheckpointer::requestPass()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

int WalCheckpointer::finishedPasses() const
{
    std::lock_guard lock(m_mutex);
    return m_finishedPasses;
}

bool WalCheckpointer::waitUntilIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return !m_requested && !m_running; });
}

void WalCheckpointer::run(std::stop_token stop)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_requested; }) || stop.stop_requested())
                return;
            m_requested = false;
            m_running = true;
        }
        checkpoint(stop);
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_idle.notify_all();
    }
}

void WalCheckpointer::checkpoint(const std::stop_token &stop)
{
    int previouslyMerged = -1;
    for (int pass = 0; pass < kCatchUpPasses && !stop.stop_requested(); ++pass) {
        int logFrames = 0;
        int merged = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(m_own->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &merged);
        {
            std::lock_guard lock(m_mutex);
            ++m_finishedPasses;
        }
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_INTERRUPT)
            return; // the writer merging itself, or the store closing
        if (rc != SQLITE_OK) {
            if (!m_reportedFailure)
                checkpointLog().error(u"Merging the store's log failed: %1",
                                      pub(QString::fromUtf8(sqlite3_errstr(rc))));
            m_reportedFailure = true;
            return;
        }
        m_reportedFailure = false;
        // Done, or a reader still needs the rest.
        if (merged >= logFrames || merged <= previouslyMerged)
            return;
        previouslyMerged = merged;
    }
}

} // namespace Corvane

#include "moc_WalCheckpointer.cpp"
