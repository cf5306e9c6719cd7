/*
 * Compares the number of confirmed captions with the number already stored, then hands the store
 * either the tail to append or the whole list to write anew.
 */
#include "Corvane/LiveCaptions/LiveCaptionCheckpointJournal.h"

namespace Corvane {

LiveCaptionCheckpointJournal::LiveCaptionCheckpointJournal(std::shared_ptr<LiveCaptionCheckpointStore> store,
                                                           QUuid sessionID, QDateTime startedAt)
    : m_store(std::move(store))
    , m_sessionID(sessionID)
    , m_startedAt(std::move(startedAt))
{
}

void LiveCaptionCheckpointJournal::record(const TranscriptionSegmentList &confirmed)
{
    // With 5 written, a list of 7 appends the last two, while a list of 3 replaces the file. An
    // equal count passes an empty tail, which append() ignores.
    if (confirmed.size() < m_written)
        m_store->write({m_sessionID, m_startedAt, LiveCaptionCheckpoint::fromTranscription(confirmed)});
    else
        m_store->append(m_sessionID, m_startedAt, LiveCaptionCheckpoint::fromTranscription(confirmed.mid(m_written)));
    // Reached only when the store did not throw, so a failed call leaves the count as it was.
    m_written = confirmed.size();
}

} // namespace Corvane
