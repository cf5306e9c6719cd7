/*
 * Declares the recording model, whose properties are typed slots in backing data instead of
 * ordinary members. A getter or setter passes its slot from Keys to the inherited get or set, and
 * entity() describes the same slots to the store. Relationships work the same way but are declared
 * apart from their definitions, since the related types are only named here. Deletion has two
 * forms that must not be confused: setting deletedAt marks a recording that still exists, whereas
 * the cascade rules apply when the record itself is deleted.
 */
#pragma once

#include "Models/RecordingSource.h"
#include "Platform/Store/PersistentModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class Marker;
class Meeting;
class Note;
class Take;
class Transcript;

// One piece of captured or imported audio: the root of everything kept about
// it. Owns its transcript, takes, markers and notes (deleted with it) and
// belongs to at most one meeting.
class Recording final : public PersistentModel
{
public:
    // Ties a slot number to the type of its value, so a get or set with the wrong type fails at
    // compile time. The numbers must be unique and follow the order in which entity() lists the
    // properties; a new property placed in the middle shifts those after it in both places.
    struct Keys
    {
        static constexpr Key<Recording, QUuid> id{0};
        static constexpr Key<Recording, QDateTime> createdAt{1};
        static constexpr Key<Recording, double> durationSeconds{2};
        // Held as bytes, not as a QString, so callers must convert explicitly. Absent means that
        // no location is recorded.
        static constexpr Key<Recording, std::optional<QByteArray>> audioFileURL{3};
        static constexpr Key<Recording, RecordingSource> source{4};
        static constexpr Key<Recording, QString> title{5};
        // Absent for a live recording. Both filters at the end of the class depend on this, so
        // restoring a recording means writing nullopt, not an invalid date: an optional holding an
        // invalid QDateTime still has a value.
        static constexpr Key<Recording, std::optional<QDateTime>> deletedAt{6};
        static constexpr Key<Recording, std::optional<QByteArray>> waveformPeaks{7};
        static constexpr Key<Recording, std::optional<QByteArray>> videoFileURL{8};
        static constexpr Key<Recording, std::optional<QString>> mixedSidecarFileName{9};
        static constexpr Key<Recording, bool> transcriptionPending{10};
        // From here on the slots hold links to other models. ToOne is read as a single shared
        // pointer and ToMany as a vector of them.
        static constexpr Key<Recording, ToOne<Transcript>> transcript{11};
        static constexpr Key<Recording, ToOne<Meeting>> meeting{12};
        static constexpr Key<Recording, ToMany<Take>> takes{13};
        static constexpr Key<Recording, ToMany<Marker>> markers{14};
        static constexpr Key<Recording, ToMany<Note>> notes{15};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Recording> make(
        QUuid id = QUuid::createUuid(), QDateTime createdAt = QDateTime::currentDateTimeUtc(),
        double durationSeconds = 0.0, std::optional<QByteArray> audioFileURL = std::nullopt,
        RecordingSource source = RecordingSource::microphone, QString title = QString(),
        std::optional<QDateTime> deletedAt = std::nullopt, std::optional<QByteArray> waveformPeaks = std::nullopt,
        std::optional<QByteArray> videoFileURL = std::nullopt,
        std::optional<QString> mixedSidecarFileName = std::nullopt, bool transcriptionPending = false,
        std::shared_ptr<Transcript> transcript = nullptr, std::shared_ptr<Meeting> meeting = nullptr,
        std::vector<std::shared_ptr<Take>> takes = {}, std::vector<std::shared_ptr<Marker>> markers = {},
        std::vector<std::shared_ptr<Note>> notes = {});

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Recording(BackingData data);
    // Returns the base type, so code that handles models in general can create a recording without
    // naming its class.
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    // The reference is to a static built on the first call, so callers can keep it without
    // copying. Initialisation of such a static is thread-safe in C++.
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    double durationSeconds() const { return get(Keys::durationSeconds); }
    void setDurationSeconds(double value) { set(Keys::durationSeconds, value); }
    std::optional<QByteArray> audioFileURL() const { return get(Keys::audioFileURL); }
    void setAudioFileURL(const std::optional<QByteArray> &value) { set(Keys::audioFileURL, value); }
    // The slot is typed as the enum itself, unlike ProviderConfig, which exposes its kind as raw
    // text next to a typed accessor.
    RecordingSource source() const { return get(Keys::source); }
    void setSource(RecordingSource value) { set(Keys::source, value); }
    QString title() const { return get(Keys::title); }
    void setTitle(const QString &value) { set(Keys::title, value); }
    std::optional<QDateTime> deletedAt() const { return get(Keys::deletedAt); }
    void setDeletedAt(const std::optional<QDateTime> &value) { set(Keys::deletedAt, value); }
    // Absent and empty are different values here: an optional can hold an empty QByteArray, so
    // test has_value() to learn whether peaks were stored.
    std::optional<QByteArray> waveformPeaks() const { return get(Keys::waveformPeaks); }
    void setWaveformPeaks(const std::optional<QByteArray> &value) { set(Keys::waveformPeaks, value); }
    std::optional<QByteArray> videoFileURL() const { return get(Keys::videoFileURL); }
    void setVideoFileURL(const std::optional<QByteArray> &value) { set(Keys::videoFileURL, value); }
    std::optional<QString> mixedSidecarFileName() const { return get(Keys::mixedSidecarFileName); }
    void setMixedSidecarFileName(const std::optional<QString> &value) { set(Keys::mixedSidecarFileName, value); }
    // Independent of the transcript link. setTranscript does not clear this flag, so the code that
    // finishes a transcription has to write both, or isPendingTranscription keeps returning true.
    bool transcriptionPending() const { return get(Keys::transcriptionPending); }
    void setTranscriptionPending(bool value) { set(Keys::transcriptionPending, value); }
    // Test the result before using it: a recording made with the default arguments has a null
    // transcript.
    std::shared_ptr<Transcript> transcript() const;
    void setTranscript(const std::shared_ptr<Transcript> &value);
    std::shared_ptr<Meeting> meeting() const;
    void setMeeting(const std::shared_ptr<Meeting> &value);
    // As with the other list getters, the result is a copy of the list. When looping, store it in
    // a local first, because begin() and end() taken from two separate calls belong to different
    // vectors.
    std::vector<std::shared_ptr<Take>> takes() const;
    void setTakes(const std::vector<std::shared_ptr<Take>> &value);
    std::vector<std::shared_ptr<Marker>> markers() const;
    void setMarkers(const std::vector<std::shared_ptr<Marker>> &value);
    std::vector<std::shared_ptr<Note>> notes() const;
    void setNotes(const std::vector<std::shared_ptr<Note>> &value);

    // A dictation that is not soft-deleted. Reads `source`, then `deletedAt` only for dictations.
    static bool isActiveDictation(const Recording &recording);
    // Waiting for transcription and not soft-deleted.
    static bool isPendingTranscription(const Recording &recording);
};

} // namespace Corvane
