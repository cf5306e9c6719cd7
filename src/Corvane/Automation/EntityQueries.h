#pragma once

// How automation finds transcripts, recordings and meetings: by identifier,
// suggestions without input, and by typed text. Transcripts whose recording
// is in the trash, translated copies (read through their source transcript)
// and recordings in the trash are never returned; the store applies these
// conditions, so a capped list reads only what it returns.
//
// Typed text is lower-cased (no trimming: blanks are text) and matched as a
// substring: for transcripts against the entity's title, a space and its
// preview (so words past the preview are not found), for recordings and
// meetings against the stored title only. Empty text gives the ten newest
// transcripts or recordings and no meetings. Matches are capped at 20,
// suggestions at 10; meetings are ordered by start (else scheduled) time,
// latest first, those with neither last.
//
// Store errors reach the caller. Main thread, on the main context.

#include "Corvane/Automation/MeetingEntity.h"
#include "Corvane/Automation/RecordingEntity.h"
#include "Corvane/Automation/TranscriptEntity.h"

#include <QList>
#include <QUuid>

#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class Transcript;

class EntityQueries
{
public:
    static constexpr int suggestionLimit = 10;
    static constexpr int matchLimit = 20;
    static constexpr int meetingCandidateLimit = 50;

    explicit EntityQueries(ModelContext &context)
        : m_context(context)
    {
    }

    // The transcript with that identifier, unless it is missing or in the trash.
    std::shared_ptr<Transcript> transcript(const QUuid &id) const;
    // The newest transcript outside the trash.
    std::shared_ptr<Transcript> newestTranscript() const;

    std::vector<TranscriptEntity> transcripts(const QList<QUuid> &ids) const;
    std::vector<TranscriptEntity> suggestedTranscripts() const;
    std::vector<TranscriptEntity> matchingTranscripts(const QString &text) const;

    std::vector<RecordingEntity> recordings(const QList<QUuid> &ids) const;
    std::vector<RecordingEntity> suggestedRecordings() const;
    std::vector<RecordingEntity> matchingRecordings(const QString &text) const;

    std::vector<MeetingEntity> meetings(const QList<QUuid> &ids) const;
    std::vector<MeetingEntity> suggestedMeetings() const;
    std::vector<MeetingEntity> matchingMeetings(const QString &text) const;

    static bool isInTrash(const Transcript &transcript);

private:
    ModelContext &m_context;
};

} // namespace Corvane
