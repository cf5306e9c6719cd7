#pragma once

#include "Models/AudioSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace Corvane {

// The sidecar of a two-track recording, "<UUID>.meta.json" beside its two
// track files in the recordings folder: which file holds which side, when the
// capture began and how long each track is.
//
// On disk: pretty-printed JSON, keys sorted, two spaces per level,
// `"key" : value`; startedAt as an internet date-time in UTC to whole seconds.
struct MixedRecordingMetadata
{
    struct SourceTrack
    {
        AudioSource audioSource = AudioSource::unknown;
        QString fileName; // a bare file name in the sidecar's folder
        double startSeconds = 0;
        double durationSeconds = 0;

        bool operator==(const SourceTrack &) const = default;
    };

    QUuid id;
    QDateTime startedAt;
    std::vector<SourceTrack> sources;

    bool operator==(const MixedRecordingMetadata &other) const
    {
        return id == other.id && startedAt == other.startedAt && sources == other.sources;
    }

    // "<UUID upper-case>.meta.json"
    QString fileName() const;

    QByteArray encode() const;
    // Strict: every key present with its JSON type, a UUID id, a date without
    // a fraction of a second, a case-exact audioSource; unknown keys are
    // ignored. A track file name must be a bare name (no "/", not "." or
    // ".."), so a crafted sidecar cannot point outside its folder. Throws
    // DecodingError.
    static MixedRecordingMetadata decode(const QByteArray &bytes);

    // Writes atomically into `folder` (created first); returns the file's
    // path, or nullopt with *error set ("Failed to create recordings
    // directory: …" or the write's error).
    std::optional<QString> write(const QString &folder, QString *error) const;
    // Reads a sidecar file; nullopt with *error when missing, unreadable or undecodable.
    static std::optional<MixedRecordingMetadata> read(const QString &path, QString *error = nullptr);
    // Reads the sidecar a recording names (its stored sidecar file name) from
    // `folder`, the recordings folder when empty. Only a bare file name is
    // accepted, so a stored name cannot reach outside that folder.
    static std::optional<MixedRecordingMetadata> readNamed(const QString &fileName, QString *error = nullptr,
                                                           const QString &folder = {});
    // The full path of a side's track file in `folder` (the recordings folder
    // when empty); nullopt when the sidecar has no such side.
    std::optional<QString> trackPath(AudioSource side, const QString &folder = {}) const;

    // The track of a side (the later one when a side appears twice).
    std::optional<SourceTrack> track(AudioSource side) const;
    // Usable for two-track work: has both a microphone and a system-audio track.
    bool hasBothSides() const;

    // A track name that stays inside the sidecar's folder.
    static bool isBareFileName(const QString &name);
};

} // namespace Corvane
