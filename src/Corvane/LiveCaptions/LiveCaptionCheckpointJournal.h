#pragma once

// The recovery file of one running captions session, kept in step with its
// confirmed captions: each call hands over all of them, and only those not
// written yet are appended, so a long session costs one short write per
// confirmed line (on the GUI thread), never a rewrite of what it said
// before. Fewer captions than were written means the captions started over:
// the file is then written anew. Main thread.

#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Transcription/TranscriptionSegmentDTO.h"

#include <QDateTime>
#include <QUuid>

#include <memory>

namespace Corvane {

class LiveCaptionCheckpointJournal
{
public:
    LiveCaptionCheckpointJournal(std::shared_ptr<LiveCaptionCheckpointStore> store, QUuid sessionID,
                                 QDateTime startedAt);

    // Throws LiveCaptionCheckpointError when the file cannot be written; the
    // next call tries again with what is still missing.
    void record(const TranscriptionSegmentList &confirmed);

private:
    std::shared_ptr<LiveCaptionCheckpointStore> m_store;
    QUuid m_sessionID;
    QDateTime m_startedAt;
    qsizetype m_written = 0;
};

} // namespace Corvane
