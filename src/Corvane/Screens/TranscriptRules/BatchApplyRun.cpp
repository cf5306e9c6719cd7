/*
 * Drives a rule action over the whole library as a chain of short steps on the event loop. start()
 * resets the counters and launches readLibrary(), which collects identities and queues the first
 * step(); each step handles one batch, saves it and queues the next, until the list is used up or
 * cancel() has set its flag. redo() repairs a batch after an action threw, and finish() closes the
 * run on each of these paths. The counters are the shared state, published through the one signal
 * `changed`.
 */
#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"

#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ReadAway.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include <QPointer>
#include <QTimer>

namespace Corvane {

BatchApplyRun::BatchApplyRun(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_log(Logger::make(QStringLiteral("BatchApply")))
{
}

// A cancelled run counts as finished too: cancelled after a first batch of 100 in a library of
// 250, with 40 changed, it reads "Applied to 40 of 250 transcripts."
QString BatchApplyRun::statusText() const
{
    if (m_finished)
        //% "Applied to %1 of %2 transcripts."
        return qtTrId("settings.batchApply.completed.%lld.%lld").arg(m_mutated).arg(m_total);
    //% "%1 of %2 transcripts"
    return qtTrId("settings.batchApply.progress.%lld.%lld").arg(m_scanned).arg(m_total);
}

QString BatchApplyRun::failureText() const
{
    if (m_fetchFailed)
        //% "The library could not be read. Nothing was changed."
        return qtTrId("settings.batchApply.error.fetchFailed");
    if (m_failed > 0)
        //% "%n transcript(s) could not be saved and were left as they were."
        return qtTrId("settings.batchApply.error.saveFailed", m_failed);
    return {};
}

void BatchApplyRun::start(Action action)
{
    if (m_running)
        return;
    m_action = std::move(action);
    m_transcripts.clear();
    m_next = 0;
    m_running = true;
    m_finished = m_cancelled = m_fetchFailed = false;
    m_scanned = m_total = m_mutated = m_failed = 0;
    Q_EMIT changed();
    readLibrary();
}

QCoro::Task<void> BatchApplyRun::readLibrary()
{
    // The run may be destroyed while the read is awaited. After co_await, `self` has to be tested
    // before any member is touched, the logger included.
    QPointer<BatchApplyRun> self(this);
    FetchDescriptor<Transcript> newestFirst;
    newestFirst.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    std::vector<PersistentIdentifier> identities;
    bool failed = false;
    try {
        // The descriptor is captured by copy because the lambda runs on a worker.
        auto reading = readAway(m_context, [newestFirst](ModelContext &reader) {
            return reader.fetchIdentifiers(newestFirst);
        });
        identities = co_await std::move(reading);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"BatchApply fetch failed: %1", pub(errorDescription(error)));
        failed = true;
    }
    if (!self || !m_running)
        co_return;
    if (failed) {
        m_fetchFailed = true;
        finish();
        co_return;
    }
    m_transcripts = std::move(identities);
    m_total = int(m_transcripts.size());
    // cancel() during the read just sets the flag, so such a run ends here, with its total known
    // and nothing scanned.
    if (m_total == 0 || m_cancelled) {
        finish();
        co_return;
    }
    Q_EMIT changed();
    QTimer::singleShot(0, this, &BatchApplyRun::step);
}

void BatchApplyRun::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT changed();
}

// A library of 250 takes three steps of 100, 100 and 50. A cancel between two steps is noticed by
// the step already queued: its loop body is skipped, there is nothing to save, and finish()
// follows.
void BatchApplyRun::step()
{
    std::vector<Revert> reverts;
    std::vector<std::shared_ptr<Transcript>> changedHere; // by this batch, as `reverts`
    int scanned = 0;
    for (int i = 0; i < batchSize && m_next < m_transcripts.size() && !m_cancelled; ++i) {
        const PersistentIdentifier &identity = m_transcripts[m_next++];
        // Counted before the read, so a deleted transcript or one whose action throws still moves
        // the progress, and a run that is not cancelled reaches its total.
        ++scanned;
        std::shared_ptr<Transcript> transcript;
        try {
            transcript = m_context.model<Transcript>(identity);
        } catch (const std::exception &error) {
            m_log.error(u"BatchApply: reading a transcript failed — %1", pub(errorDescription(error)));
        }
        if (!transcript)
            continue; // deleted since the run started
        try {
            if (Revert revert = m_action(*transcript)) {
                reverts.push_back(std::move(revert));
                changedHere.push_back(transcript);
            }
        } catch (const std::exception &error) {
            m_log.error(u"BatchApply: action threw for transcript %1 — %2", pub(uuidText(transcript->id())),
                        pub(errorDescription(error)));
            // The transcript that threw is not in `changedHere`, so redo() does not try it again.
            // Both lists are replaced together and stay in step.
            reverts = redo(changedHere);
        }
    }
    try {
        if (!reverts.empty())
            m_context.save();
        // Added after the save, so a batch that throws there adds nothing.
        m_mutated += int(reverts.size());
    } catch (const std::exception &error) {
        m_log.error(u"BatchApply: per-batch save failed — %1", pub(errorDescription(error)));
        // Undone last change first, the reverse of the order they were made in.
        for (auto it = reverts.rbegin(); it != reverts.rend(); ++it)
            (*it)();
        m_failed += int(reverts.size());
    }
    m_scanned += scanned;
    if (m_next < m_transcripts.size() && !m_cancelled) {
        Q_EMIT changed();
        QTimer::singleShot(0, this, &BatchApplyRun::step);
        return;
    }
    finish();
}

std::vector<BatchApplyRun::Revert> BatchApplyRun::redo(std::vector<std::shared_ptr<Transcript>> &changed)
{
    std::vector<Revert> reverts;
    try {
        m_context.rollback();
        std::vector<std::shared_ptr<Transcript>> kept;
        for (const auto &transcript : changed) {
            if (Revert revert = m_action(*transcript)) {
                reverts.push_back(std::move(revert));
                kept.push_back(transcript);
            }
        }
        // Replaced once the whole loop has succeeded. If an action throws midway, `changed` still
        // lists every transcript whose change was lost, and the count of failures below is right.
        changed = std::move(kept);
        return reverts;
    } catch (const std::exception &error) {
        m_log.error(u"BatchApply: the batch's changes could not be made again — %1", pub(errorDescription(error)));
    }
    try {
        m_context.rollback();
    } catch (const std::exception &error) {
        m_log.error(u"BatchApply: rollback failed — %1", pub(errorDescription(error)));
    }
    m_failed += int(changed.size());
    changed.clear();
    return {};
}

void BatchApplyRun::finish()
{
    m_log.info(u"BatchApply finished: %1 of %2 mutated, %3 not saved (cancelled=%4).", pub(m_mutated), pub(m_total),
               pub(m_failed), pub(m_cancelled));
    // The state is settled before the signals go out: a slot connected to done() finds the run
    // idle and may call start() again. Dropping the action also releases whatever it captured.
    m_transcripts.clear();
    m_action = {};
    m_running = false;
    m_finished = true;
    Q_EMIT changed();
    Q_EMIT done(m_mutated, m_total);
}

} // namespace Corvane

#include "moc_BatchApplyRun.cpp"
