/*
 * Defines the stored schema of a recording, with its links to other models, and two filters that
 * decide whether a recording counts as live for a given purpose. New records start from the
 * declared defaults and pass through the setters; records over existing data are wrapped by
 * materialise. The relationship accessors only forward to the shared get and set, while both
 * filters read plain properties and treat a present deletedAt as the mark of a deleted recording.
 */
#include "Models/Recording.h"

#include "Models/Marker.h"
#include "Models/Meeting.h"
#include "Models/Note.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Platform/Store/EntityBuilder.h"

namespace Corvane {

Recording::Recording(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> Recording::materialise(BackingData data)
{
    return std::make_shared<Recording>(std::move(data));
}

const EntityDescriptor &Recording::entity()
{
    // Plain attributes take slots 0 to 10 and relationships 11 to 15, in the order of Keys; the
    // two lists must stay in step. The second name in a relationship is the property on the other
    // model that points back, such as "notes" here and "recording" on Note. Four of the links
    // state a cascade rule, but meeting does not: a meeting can hold several recordings, so it
    // must not go when one of them does.
    static const EntityDescriptor descriptor =
        EntityBuilder<Recording>(QStringLiteral("Recording"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<double>(QStringLiteral("durationSeconds"), 0.0)
            .attribute<std::optional<QByteArray>>(QStringLiteral("audioFileURL"))
            .attribute<RecordingSource>(QStringLiteral("source"), RecordingSource::microphone)
            .attribute<QString>(QStringLiteral("title"), QString())
            .attribute<std::optional<QDateTime>>(QStringLiteral("deletedAt"))
            .attribute<std::optional<QByteArray>>(QStringLiteral("waveformPeaks"))
            .attribute<std::optional<QByteArray>>(QStringLiteral("videoFileURL"))
            .attribute<std::optional<QString>>(QStringLiteral("mixedSidecarFileName"))
            .attribute<bool>(QStringLiteral("transcriptionPending"), false)
            .toOne<Transcript>(QStringLiteral("transcript"), QStringLiteral("recording"), DeleteRule::cascade)
            .toOne<Meeting>(QStringLiteral("meeting"), QStringLiteral("recordings"))
            .toMany<Take>(QStringLiteral("takes"), QStringLiteral("recording"), DeleteRule::cascade)
            .toMany<Marker>(QStringLiteral("markers"), QStringLiteral("recording"), DeleteRule::cascade)
            .toMany<Note>(QStringLiteral("notes"), QStringLiteral("recording"), DeleteRule::cascade)
            .build();
    return descriptor;
}

std::shared_ptr<Recording> Recording::make(
    QUuid id, QDateTime createdAt, double durationSeconds, std::optional<QByteArray> audioFileURL,
    RecordingSource source, QString title, std::optional<QDateTime> deletedAt, std::optional<QByteArray> waveformPeaks,
    std::optional<QByteArray> videoFileURL, std::optional<QString> mixedSidecarFileName, bool transcriptionPending,
    std::shared_ptr<Transcript> transcript, std::shared_ptr<Meeting> meeting, std::vector<std::shared_ptr<Take>> takes,
    std::vector<std::shared_ptr<Marker>> markers, std::vector<std::shared_ptr<Note>> notes)
{
    // Starts from a full set of defaults, so the properties already hold values of the right type
    // before the first setter runs.
    auto record = std::make_shared<Recording>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setCreatedAt(createdAt);
    record->setDurationSeconds(durationSeconds);
    record->setAudioFileURL(audioFileURL);
    record->setSource(source);
    record->setTitle(title);
    record->setDeletedAt(deletedAt);
    record->setWaveformPeaks(waveformPeaks);
    record->setVideoFileURL(videoFileURL);
    record->setMixedSidecarFileName(mixedSidecarFileName);
    record->setTranscriptionPending(transcriptionPending);
    // The links are written after the plain attributes, so by the time another model is attached
    // the recording already has its final id, dates and title.
    record->setTranscript(transcript);
    record->setMeeting(meeting);
    record->setTakes(takes);
    record->setMarkers(markers);
    record->setNotes(notes);
    return record;
}

// Defined here rather than inline because the header only forward-declares Transcript, while this
// file includes the full type. The same holds for the other relationship accessors below.
std::shared_ptr<Transcript> Recording::transcript() const
{
    return get(Keys::transcript);
}

void Recording::setTranscript(const std::shared_ptr<Transcript> &value)
{
    set(Keys::transcript, value);
}

std::shared_ptr<Meeting> Recording::meeting() const
{
    return get(Keys::meeting);
}

// A null pointer is an accepted value and means no meeting; make passes one by default.
void Recording::setMeeting(const std::shared_ptr<Meeting> &value)
{
    set(Keys::meeting, value);
}

// Returns the vector by value, though its elements are shared. Adding to or erasing from the
// result leaves the recording as it was until the changed list goes back through setTakes; editing
// a Take inside it affects the shared object.
std::vector<std::shared_ptr<Take>> Recording::takes() const
{
    return get(Keys::takes);
}

void Recording::setTakes(const std::vector<std::shared_ptr<Take>> &value)
{
    set(Keys::takes, value);
}

std::vector<std::shared_ptr<Marker>> Recording::markers() const
{
    return get(Keys::markers);
}

void Recording::setMarkers(const std::vector<std::shared_ptr<Marker>> &value)
{
    set(Keys::markers, value);
}

std::vector<std::shared_ptr<Note>> Recording::notes() const
{
    return get(Keys::notes);
}

// Takes the complete new list, not an addition. To add one note, read notes(), append to the copy
// and pass the whole copy back, or call setRecording on the note.
void Recording::setNotes(const std::vector<std::shared_ptr<Note>> &value)
{
    set(Keys::notes, value);
}

bool Recording::isActiveDictation(const Recording &recording)
{
    // The source decides first: a microphone recording returns false here whether or not it is
    // deleted.
    if (recording.source() != RecordingSource::dictation)
        return false;
    // Only the presence of a date counts, not its value, so a deletedAt in the future also makes
    // the recording inactive.
    return !recording.deletedAt().has_value();
}

bool Recording::isPendingTranscription(const Recording &recording)
{
    // The source plays no part in this test, so a dictation that is flagged and not deleted
    // satisfies both this filter and isActiveDictation.
    if (!recording.transcriptionPending())
        return false;
    return !recording.deletedAt().has_value();
}

} // namespace Corvane
