#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

struct sqlite3;

namespace Corvane {

class SqliteDatabase;

// Merges a store's write-ahead log into its file on a thread of its own, so
// that the connection that writes (the GUI thread's) no longer does it inside
// its commits.
//
// The writer's automatic checkpoint is switched off. After each commit that
// leaves `requestFrames` or more frames in the log, the worker is asked for a
// PASSIVE checkpoint through a connection of its own: it never waits for the
// writer or a reader and copies only the pages no reader still needs, so it
// never holds a writer up.
//
// The log starts again from its beginning only when a transaction begins
// after everything in it was merged. A writer that commits without a pause
// can keep the worker one step behind for ever, so once the log reaches
// `writerFrames` the writer merges the rest itself after its commit (passively
// too; the worker has usually done most of it): the log stays bounded.
//
// A QObject only to be owned by its container; the writer must outlive it.
class WalCheckpointer : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int requestFrames = 1000;
        int writerFrames = 4000;
    };

    // Opens the worker's connection to `path` (the writer's file, in WAL
    // mode); throws SqliteError when it cannot, and then the writer keeps
    // merging the log itself.
    WalCheckpointer(SqliteDatabase &writer, const QString &path, Limits limits, QObject *parent = nullptr);
    // Stops the worker (a pass in progress is interrupted), joins it and
    // closes its connection without merging anything: what is left is for the
    // writer's own close. The writer gets SQLite's automatic checkpoint back.
    ~WalCheckpointer() override;

    // Passes the worker has finished (whatever they managed to merge).
    int finishedPasses() const;
    // Waits until the worker has nothing asked of it and no pass running;
    // false when that was not so within `timeout`.
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;
    // Times the writer merged the log itself because it reached writerFrames.
    int writerCheckpoints() const { return m_writerCheckpoints; }

private:
    static int afterCommit(void *self, sqlite3 *db, const char *schema, int frames);
    void requestPass();
    void run(std::stop_token stop);
    // One PASSIVE checkpoint; more at once while each merges something and
    // leaves frames behind (what the writer added meanwhile).
    void checkpoint(const std::stop_token &stop);

    sqlite3 *m_writer;
    Limits m_limits;
    std::unique_ptr<SqliteDatabase> m_own;
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_wake;
    mutable std::condition_variable_any m_idle;
    bool m_requested = false;
    bool m_running = false;
    int m_finishedPasses = 0;
    std::atomic<int> m_writerCheckpoints = 0;
    bool m_reportedFailure = false; // worker thread only
    std::jthread m_thread;
};

} // namespace Corvane
