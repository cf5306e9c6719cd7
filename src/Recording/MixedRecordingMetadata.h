#pragma once

#include "Models/AudioSource.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace Corvane {

// The sidecar of a two-track recording, "<UUID>.meta.json" beside its two
// track files in the recordings folder: which file holds which side, when the
// capture began and where each track lies on the capture's time line (the
// writer gives both the same span: from startedAt to the stop, pauses
// included).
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

    // A sidecar holds two short track entries: anything larger or deeper is
    // not one, and is refused before it is parsed.
    static constexpr JsonLimits kLimits{.maxBytes = 1024 * 1024, .maxDepth = 8};
    // The longest span a track may claim (a week); offsets and lengths must be
    // finite, not negative and no longer than this.
    static constexpr double kLongestSpanSeconds = 7 * 24 * 3600.0;

    QByteArray encode() const;
    // Strict: every key present with its JSON type, a UUID id, a date without
    // a fraction of a second, a case-exact audioSource, offsets and lengths
    // within the bounds above; unknown keys are ignored. A track file name
    // must be a bare name (no "/", not "." or ".."), so a crafted sidecar
    // cannot point outside its folder. Throws DecodingError.
    static MixedRecordingMetadata decode(const QByteArray &bytes);

    // Writes atomically into `folder` (created first) and returns the file's
    // path. Throws MixedRecordingMetadataError: folderUnavailable ("Failed to
    // create recordings directory: …") or writeFailed.
    QString write(const QString &folder) const;
    // Reads a sidecar file. Throws MixedRecordingMetadataError: unreadable
    // (missing, unreadable, not a regular-sized file) or undecodable (also
    // when a track's name in the folder is a folder, a FIFO, a device or a
    // socket; a track not written yet is fine).
    static MixedRecordingMetadata read(const QString &path);
    // Reads the sidecar a recording names (its stored sidecar file name) from
    // `folder`, the recordings folder when empty. Only a bare file name is
    // accepted, so a stored name cannot reach outside that folder.
    static MixedRecordingMetadata readNamed(const QString &fileName, const QString &folder = {});
    // The real path of a side's track file in `folder` (the recordings folder
    // when empty); nullopt when the sidecar has no such side, or when the
    // name resolves (through a symbolic link) to a file outside that folder.
    // A track file that does not exist yields its plain path.
    std::optional<QString> trackPath(AudioSource side, const QString &folder = {}) const;

    // The track of a side (the later one when a side appears twice).
    std::optional<SourceTrack> track(AudioSource side) const;
    // Usable for two-track work: has both a microphone and a system-audio track.
    bool hasBothSides() const;

    // A track name that stays inside the sidecar's folder.
    static bool isBareFileName(const QString &name);
};

} // namespace Corvane
