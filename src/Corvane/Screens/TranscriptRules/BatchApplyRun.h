#pragma once

// One run of a per-transcript action over every transcript of the library,
// newest first, in batches of 100: after each batch the context is saved and
// the counters are published, then the event loop turns (the window redraws
// and Cancel is handled) before the next batch. The library's identities are
// read once on a worker (a read context of the store: what was saved when the
// run started), the transcripts themselves a batch at a time; one deleted
// since is skipped. The action returns how to take its change back (empty:
// nothing changed). When a batch's save fails its changes are taken back, so
// nothing stays pending, and those transcripts count as failed, never as
// applied: "applied to N of M" counts saved transcripts only. Each
// transcript's change is all or nothing: an action that throws is logged,
// whatever it changed before is discarded (the context's unsaved work is
// rolled back and the batch's earlier changes are made again), and the run
// goes on. Cancel stops before the next transcript; what was saved stays.
// Main thread.

#include "Platform/Logging/Logger.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class Transcript;

class BatchApplyRun : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a rules pane")
    Q_PROPERTY(bool running READ isRunning NOTIFY changed FINAL)
    Q_PROPERTY(bool finished READ isFinished NOTIFY changed FINAL)
    Q_PROPERTY(bool cancelled READ isCancelled NOTIFY changed FINAL)
    Q_PROPERTY(int scanned READ scanned NOTIFY changed FINAL)
    Q_PROPERTY(int total READ total NOTIFY changed FINAL)
    Q_PROPERTY(int mutated READ mutated NOTIFY changed FINAL)
    Q_PROPERTY(int failed READ failed NOTIFY changed FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY changed FINAL)
    // The counter while running, the summary once finished.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    // Empty unless some changes could not be saved or the library not read.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed FINAL)

public:
    using Revert = std::function<void()>;
    using Action = std::function<Revert(Transcript &)>;

    static constexpr int batchSize = 100;

    explicit BatchApplyRun(ModelContext &context, QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }
    int scanned() const { return m_scanned; }
    int total() const { return m_total; }
    int mutated() const { return m_mutated; }
    int failed() const { return m_failed; }
    double progress() const { return m_total > 0 ? double(m_scanned) / m_total : 0.0; }
    QString statusText() const;
    QString failureText() const;

    // Starts a run (resetting the counters); nothing while one is running.
    void start(Action action);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    // Once per run, after finished became true.
    void done(int mutated, int total);

private:
    QCoro::Task<void> readLibrary();
    void step();
    // After an action threw: discards the context's unsaved work and applies
    // the action again to the batch's transcripts it had changed; their
    // reverts, or none when that fails too (then they count as failed).
    std::vector<Revert> redo(std::vector<std::shared_ptr<Transcript>> &changed);
    void finish();

    ModelContext &m_context;
    Logger m_log;
    Action m_action;
    std::vector<PersistentIdentifier> m_transcripts;
    size_t m_next = 0;
    bool m_running = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_fetchFailed = false;
    int m_scanned = 0;
    int m_total = 0;
    int m_mutated = 0;
    int m_failed = 0;
};

} // namespace Corvane
