/*
 * Turns the description of a two-track capture into JSON and back, and finds the track files it
 * names. Writing checks the track names, encodes and replaces the file in one step; reading takes
 * a bounded number of bytes, decodes them strictly and then looks at what lies on disk under each
 * track name. The bare-name rule is applied on writing, on decoding and again on looking up a
 * path. Decoding reports a DecodingError with the place of the fault, which read() turns into a
 * MetadataError naming the sidecar.
 */
#include "Recording/MixedRecordingMetadata.h"

#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Platform/RegularFile.h"
#include "Platform/TextFormat.h"
#include "Recording/MixedRecordingMetadataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace Corvane {

namespace {

using Reason = DecodingError::Reason;
using MetadataError = MixedRecordingMetadataError;

// Both ends are allowed: 0 and 604800 pass, -0.1 and 604800.5 do not. The finite test is needed
// for NaN, which compares false with either bound and would otherwise get through.
void requireSpan(double seconds, const char *key)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > MixedRecordingMetadata::kLongestSpanSeconds)
        throw DecodingError(Reason::DataCorrupted,
                            "A track's offset and length must lie between 0 and "
                                + std::to_string(qint64(MixedRecordingMetadata::kLongestSpanSeconds)) + " seconds.",
                            {key});
}

Json encodeTrack(const MixedRecordingMetadata::SourceTrack &track)
{
    Json json = Json::object();
    encodeField(json, "audioSource", track.audioSource);
    encodeField(json, "fileName", track.fileName);
    encodeField(json, "startSeconds", track.startSeconds);
    encodeField(json, "durationSeconds", track.durationSeconds);
    return json;
}

MixedRecordingMetadata::SourceTrack decodeTrack(const Json &json)
{
    detail::requireObject(json, "SourceTrack");
    MixedRecordingMetadata::SourceTrack track;
    decodeField(json, "audioSource", track.audioSource);
    decodeField(json, "fileName", track.fileName);
    // Checked as soon as the name is read, so no decoded track can carry a name that leads out of
    // the folder.
    if (!MixedRecordingMetadata::isBareFileName(track.fileName))
        throw DecodingError(Reason::DataCorrupted, "A track file name must be a bare file name.", {"fileName"});
    decodeField(json, "startSeconds", track.startSeconds);
    requireSpan(track.startSeconds, "startSeconds");
    decodeField(json, "durationSeconds", track.durationSeconds);
    requireSpan(track.durationSeconds, "durationSeconds");
    return track;
}

} // namespace

bool MixedRecordingMetadata::isBareFileName(const QString &name)
{
    // A NUL is refused because system calls end a path there and would open a different name from
    // the one checked. Dots are refused only as the whole name: "a..b.wav" passes, ".." does not.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QStringLiteral(".") && name != QStringLiteral("..");
}

QString MixedRecordingMetadata::fileName() const
{
    // The name depends on the id alone, so writing the same capture again lands on the same file.
    return uuidText(id) + QStringLiteral(".meta.json");
}

QByteArray MixedRecordingMetadata::encode() const
{
    Json json = Json::object();
    encodeField(json, "id", id);
    // Only whole seconds are stored, so a startedAt with milliseconds no longer compares equal
    // after a round trip.
    encodeDateField(json, "startedAt", startedAt, DateCoding::Iso8601);
    Json tracks = Json::array();
    // The order of the tracks is kept, and it matters: track() lets a later entry win over an
    // earlier one of the same side.
    for (const SourceTrack &track : sources)
        tracks.push_back(encodeTrack(track));
    json["sources"] = std::move(tracks);
    return writeJson(json, {.pretty = true, .sortedKeys = true});
}

MixedRecordingMetadata MixedRecordingMetadata::decode(const QByteArray &bytes)
{
    const Json json = parseJson(bytes, kLimits);
    detail::requireObject(json, "MixedRecordingMetadata");
    MixedRecordingMetadata meta;
    decodeField(json, "id", meta.id);
    decodeDateField(json, "startedAt", meta.startedAt, DateCoding::Iso8601);
    // Looked up by hand because each entry needs its own decoding and its index in the error path;
    // an empty array is accepted here.
    const auto it = json.find("sources");
    if (it == json.end())
        throw DecodingError(Reason::KeyNotFound, "No value associated with key \"sources\".", {"sources"});
    if (!it->is_array())
        detail::throwTypeMismatch("Array", *it);
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            meta.sources.push_back(decodeTrack((*it)[i]));
        } catch (const DecodingError &error) {
            // The path is built from the inside out: a bad length in the second track is reported
            // under sources, [1], durationSeconds.
            throw error.nestedIn("[" + std::to_string(i) + "]").nestedIn("sources");
        }
    }
    return meta;
}

QString MixedRecordingMetadata::write(const QString &folder) const
{
    if (!AppPaths::ensureDir(folder))
        throw MetadataError(MetadataError::Code::folderUnavailable,
                            QStringLiteral("Failed to create recordings directory: could not create %1").arg(folder));
    // Done before the file is opened, so a refused name leaves an earlier sidecar as it was.
    // decode() would reject such a name, so the result could not be read back.
    for (const SourceTrack &t : sources) {
        if (!isBareFileName(t.fileName))
            throw MetadataError(MetadataError::Code::writeFailed,
                                QStringLiteral("Could not write %1: track name \"%2\" is not a plain file name")
                                    .arg(fileName(), t.fileName));
    }
    const QString path = QDir(folder).filePath(fileName());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure halfway
    // leaves the previous sidecar intact when a capture's sidecar is written a second time.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw MetadataError(MetadataError::Code::writeFailed,
                            QStringLiteral("Could not write %1: %2").arg(fileName(), file.errorString()));
    const QByteArray bytes = encode();
    // A short write counts as a failure too, and then commit() is not reached, so a truncated
    // sidecar never replaces a whole one.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw MetadataError(MetadataError::Code::writeFailed,
                            QStringLiteral("Could not write %1: %2").arg(fileName(), reason));
    }
    return path;
}

MixedRecordingMetadata MixedRecordingMetadata::read(const QString &path)
{
    // Messages name the file, not its folder: readers log them as public text.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    try {
        RegularFile::openForReading(file); // a FIFO or device would never end
    } catch (const RegularFileError &error) {
        throw MetadataError(MetadataError::Code::unreadable,
                            QStringLiteral("Could not read %1: %2").arg(name, error.reason()));
    }
    // One byte over the limit is enough to refuse an oversized file unread.
    const QByteArray bytes = file.read(kLimits.maxBytes + 1);
    // read() gives an empty array on failure as well as for an empty file; only the error state
    // tells them apart. An empty file goes on to decode().
    if (file.error() != QFileDevice::NoError)
        throw MetadataError(MetadataError::Code::unreadable,
                            QStringLiteral("Could not read %1: %2").arg(name, file.errorString()));
    MixedRecordingMetadata meta;
    try {
        meta = decode(bytes);
    } catch (const DecodingError &decodingError) {
        throw MetadataError(MetadataError::Code::undecodable,
                            QStringLiteral("Sidecar %1 is not valid: %2")
                                .arg(name, QString::fromStdString(decodingError.fullDescription())));
    }
    // A track is a file beside the sidecar, or not there yet. A folder, a
    // FIFO, a device or a socket in its place would block or feed for ever
    // whatever decodes the track: the sidecar is refused before anyone does.
    const QDir folder = QFileInfo(path).dir();
    // The names are taken relative to the sidecar's own folder, not the recordings folder, so a
    // sidecar read from elsewhere is checked against its own neighbours.
    for (const SourceTrack &track : meta.sources) {
        try {
            RegularFile::check(folder.filePath(track.fileName), RegularFile::IfMissing::pass);
        } catch (const RegularFileError &error) {
            if (error.code() != RegularFileErrorCode::notRegularFile)
                continue; // unreadable now is the reader's to report when it opens the track
            throw MetadataError(MetadataError::Code::undecodable,
                                QStringLiteral("Sidecar %1 is not valid: its track \"%2\" is %3")
                                    .arg(name, track.fileName, error.reason()));
        }
    }
    return meta;
}

MixedRecordingMetadata MixedRecordingMetadata::readNamed(const QString &fileName, const QString &folder)
{
    // Must come before the path is joined, since a name such as "../x.meta.json" would climb out
    // of the base folder.
    if (!isBareFileName(fileName))
        throw MetadataError(MetadataError::Code::unreadable,
                            QStringLiteral("Sidecar name \"%1\" is not a plain file name").arg(fileName));
    const QString base = folder.isEmpty() ? AppPaths::recordingsDir() : folder;
    return read(QDir(base).filePath(fileName));
}

std::optional<QString> MixedRecordingMetadata::trackPath(AudioSource side, const QString &folder) const
{
    const auto found = track(side);
    // Decoded sidecars only hold bare names; a hand-built value is checked too.
    if (!found || !isBareFileName(found->fileName))
        return std::nullopt;
    const QString base = folder.isEmpty() ? AppPaths::recordingsDir() : folder;
    const QString path = QDir(base).filePath(found->fileName);
    // exists() follows links, so a link whose target is gone counts as not existing. The extra
    // isSymLink() test keeps it from passing as a file not written yet; it goes on and is refused
    // below for its empty real path.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return path; // nothing there yet: callers check for the file themselves
    // A bare name can still be a symbolic link to anywhere: only a file whose
    // real path lies directly in the real folder is a track of this sidecar.
    const QString real = info.canonicalFilePath();
    // The folder is resolved too, so one reached through a link still matches: with /rec linking
    // to /data/rec, the track /data/rec/a.wav lies in /data/rec. A link to /data/rec/sub/a.wav is
    // refused, as subfolders do not count.
    const QString realFolder = QFileInfo(base).canonicalFilePath();
    if (real.isEmpty() || realFolder.isEmpty() || QFileInfo(real).absolutePath() != realFolder)
        return std::nullopt;
    return real;
}

std::optional<MixedRecordingMetadata::SourceTrack> MixedRecordingMetadata::track(AudioSource side) const
{
    std::optional<SourceTrack> found;
    // Runs to the end without stopping at a match, which is what makes the later entry win.
    for (const SourceTrack &t : sources) {
        if (t.audioSource == side)
            found = t;
    }
    return found;
}

// Judges the entries only, not the files on disk. Two microphone tracks do not make a pair.
bool MixedRecordingMetadata::hasBothSides() const
{
    return track(AudioSource::microphone) && track(AudioSource::systemAudio);
}

} // namespace Corvane
