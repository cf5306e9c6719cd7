#pragma once

#include "Platform/ValueCoding.h"
#include "Transcription/TranscriptionSegmentDTO.h"

#include <QDateTime>
#include <QUuid>

#include <vector>

namespace Corvane {

// One segment of a checkpointed session.
struct LiveCaptionCheckpointSegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    bool operator==(const LiveCaptionCheckpointSegment &) const = default;
};
CORVANE_VALUE_RECORD(LiveCaptionCheckpointSegment, startSeconds, endSeconds, text)

// The first line of a session's recovery file.
struct LiveCaptionCheckpointHeader
{
    QUuid sessionID;
    QDateTime startedAt;
    bool operator==(const LiveCaptionCheckpointHeader &) const = default;
};
CORVANE_VALUE_RECORD(LiveCaptionCheckpointHeader, sessionID, startedAt)

// The confirmed captions of a running session, as written to its recovery file.
struct LiveCaptionCheckpoint
{
    QUuid sessionID;
    QDateTime startedAt;
    std::vector<LiveCaptionCheckpointSegment> segments;
    bool operator==(const LiveCaptionCheckpoint &) const = default;

    TranscriptionSegmentList transcriptionSegments() const;
    static std::vector<LiveCaptionCheckpointSegment> fromTranscription(const TranscriptionSegmentList &segments);
};
CORVANE_VALUE_RECORD(LiveCaptionCheckpoint, sessionID, startedAt, segments)

} // namespace Corvane
