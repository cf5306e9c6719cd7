/*
 * Turns lookups by identifier, suggestions and typed text into fetches on one ModelContext and
 * hands back value snapshots. List queries fill a FetchDescriptor, fetch the model objects and
 * convert them through the entity's own from(), while the two single-transcript lookups return the
 * model object itself. Conditions on stored fields go into the descriptor; those on derived
 * values, a transcript's preview or a meeting's recency, are worked out here after the fetch.
 * Nothing is remembered between calls.
 */
#include "Corvane/Automation/EntityQueries.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <algorithm>
#include <functional>

namespace Corvane {

namespace {

// Keeps the order of the records, so a sorted fetch stays sorted in the answer. Each pointer is
// dereferenced unchecked, so none may be null.
template<typename Entity, typename Record>
std::vector<Entity> entitiesOf(const std::vector<std::shared_ptr<Record>> &records)
{
    std::vector<Entity> result;
    result.reserve(records.size());
    for (const auto &record : records)
        result.push_back(Entity::from(*record));
    return result;
}

// Keeps the front of the list, so sort before calling: 50 entries with limit 10 become the first
// 10, while 7 entries stay as they are.
template<typename T>
void cap(std::vector<T> &list, size_t limit)
{
    if (list.size() > limit)
        list.resize(limit);
}

// The sort is stable: meetings with equal dates, or with none, keep the order the fetch gave them.
void sortByRecency(std::vector<std::shared_ptr<Meeting>> &meetings)
{
    std::stable_sort(meetings.begin(), meetings.end(), [](const auto &a, const auto &b) {
        const auto left = MeetingEntity::recencyDate(*a);
        const auto right = MeetingEntity::recencyDate(*b);
        // With no right date, left goes first only if it has one itself. Two undated meetings
        // therefore compare as equal, which the strict ordering required by std::stable_sort
        // depends on.
        if (!right)
            return bool(left);
        return left && *left > *right;
    });
}

} // namespace

bool EntityQueries::isInTrash(const Transcript &transcript)
{
    // A transcript without a recording counts as outside the trash.
    const auto recording = transcript.recording();
    return recording && recording->deletedAt().has_value();
}

std::shared_ptr<Transcript> EntityQueries::transcript(const QUuid &id) const
{
    FetchDescriptor<Transcript> descriptor;
    // Both conditions must hold, so the identifier of an unlisted transcript gives null just as an
    // unknown one does.
    descriptor.predicate = Transcript::Keys::id == id && Transcript::listedInLibrary();
    const auto found = m_context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<Transcript> EntityQueries::newestTranscript() const
{
    FetchDescriptor<Transcript> descriptor;
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.fetchLimit = 1;
    descriptor.predicate = Transcript::listedInLibrary();
    const auto found = m_context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::vector<TranscriptEntity> EntityQueries::transcripts(const QList<QUuid> &ids) const
{
    FetchDescriptor<Transcript> descriptor;
    // No sort is set, so the answer need not follow the order of `ids`, and identifiers without a
    // listed transcript are left out. Match results by id, not by position.
    descriptor.predicate = isIn(Transcript::Keys::id, ids) && Transcript::listedInLibrary();
    return entitiesOf<TranscriptEntity>(m_context.fetch(descriptor));
}

std::vector<TranscriptEntity> EntityQueries::suggestedTranscripts() const
{
    FetchDescriptor<Transcript> descriptor;
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.fetchLimit = suggestionLimit;
    descriptor.predicate = Transcript::listedInLibrary();
    return entitiesOf<TranscriptEntity>(m_context.fetch(descriptor));
}

std::vector<TranscriptEntity> EntityQueries::matchingTranscripts(const QString &text) const
{
    if (text.isEmpty())
        return suggestedTranscripts();
    const QString needle = text.toLower();
    FetchDescriptor<Transcript> descriptor;
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    // No fetchLimit here: title and preview are computed by TranscriptEntity::from, so the store
    // cannot count matches. A limit of 20 on this fetch would search just the 20 newest
    // transcripts.
    descriptor.predicate = Transcript::listedInLibrary();
    std::vector<TranscriptEntity> result;
    for (const auto &transcript : m_context.fetch(descriptor)) {
        TranscriptEntity entity = TranscriptEntity::from(*transcript);
        if ((entity.title + QLatin1Char(' ') + entity.body).toLower().contains(needle))
            result.push_back(std::move(entity));
        // The twentieth match ends the loop before another entity, with its joined segment text,
        // is built.
        if (result.size() == size_t(matchLimit))
            break;
    }
    return result;
}

std::vector<RecordingEntity> EntityQueries::recordings(const QList<QUuid> &ids) const
{
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate = isIn(Recording::Keys::id, ids) && Recording::Keys::deletedAt == std::nullopt;
    return entitiesOf<RecordingEntity>(m_context.fetch(descriptor));
}

std::vector<RecordingEntity> EntityQueries::suggestedRecordings() const
{
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate = Recording::Keys::deletedAt == std::nullopt;
    descriptor.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
    descriptor.fetchLimit = suggestionLimit;
    return entitiesOf<RecordingEntity>(m_context.fetch(descriptor));
}

std::vector<RecordingEntity> EntityQueries::matchingRecordings(const QString &text) const
{
    if (text.isEmpty())
        return suggestedRecordings();
    const QString needle = text.toLower();
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate = Recording::Keys::deletedAt == std::nullopt;
    descriptor.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
    // An untitled recording is not found by the formatted date that displayTitle() shows for it.
    descriptor.filter = [needle](const Recording &recording) { return recording.title().toLower().contains(needle); };
    descriptor.fetchLimit = matchLimit;
    return entitiesOf<RecordingEntity>(m_context.fetch(descriptor));
}

std::vector<MeetingEntity> EntityQueries::meetings(const QList<QUuid> &ids) const
{
    FetchDescriptor<Meeting> descriptor;
    descriptor.predicate = isIn(Meeting::Keys::id, ids);
    return entitiesOf<MeetingEntity>(m_context.fetch(descriptor));
}

std::vector<MeetingEntity> EntityQueries::suggestedMeetings() const
{
    FetchDescriptor<Meeting> descriptor;
    descriptor.sortBy = {SortDescriptor<Meeting>::reverse(Meeting::Keys::id)};
    // Recency is picked from two dates per meeting, so it is sorted in memory: at most 50
    // candidates arrive by descending identifier, and the 10 latest of those remain.
    descriptor.fetchLimit = meetingCandidateLimit;
    auto found = m_context.fetch(descriptor);
    sortByRecency(found);
    cap(found, suggestionLimit);
    return entitiesOf<MeetingEntity>(found);
}

std::vector<MeetingEntity> EntityQueries::matchingMeetings(const QString &text) const
{
    if (text.isEmpty())
        return {};
    const QString needle = text.toLower();
    FetchDescriptor<Meeting> descriptor;
    descriptor.filter = [needle](const Meeting &meeting) { return meeting.title().toLower().contains(needle); };
    // Fetched without a limit because the cap may only follow the recency sort; cutting earlier
    // could drop a later meeting and keep an older one.
    auto found = m_context.fetch(descriptor);
    sortByRecency(found);
    cap(found, matchLimit);
    return entitiesOf<MeetingEntity>(found);
}

} // namespace Corvane
