#include "Recording/MixedRecordingMetadata.h"

#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Platform/RegularFile.h"
#include "Platform/TextFormat.h"
#include "Platform/ValueCoding.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace Corvane {

namespace {

using Reason = DecodingError::Reason;

std::string jsonString(const QString &text)
{
    return Json(text.toStdString()).dump();
}

std::string jsonNumber(double value)
{
    return Json(value).dump();
}

const Json &requireKey(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(Reason::KeyNotFound, std::string("No value associated with key \"") + key + "\".", {key});
    return *it;
}

QString requireString(const Json &object, const char *key)
{
    const Json &value = requireKey(object, key);
    if (!value.is_string())
        throw DecodingError(Reason::TypeMismatch,
                            std::string("Expected to decode String but found ") + value.type_name() + " instead.",
                            {key});
    return QString::fromStdString(value.get<std::string>());
}

double requireNumber(const Json &object, const char *key)
{
    const Json &value = requireKey(object, key);
    if (!value.is_number())
        throw DecodingError(Reason::TypeMismatch,
                            std::string("Expected to decode Double but found ") + value.type_name() + " instead.",
                            {key});
    return value.get<double>();
}

MixedRecordingMetadata::SourceTrack decodeTrack(const Json &json)
{
    if (!json.is_object())
        throw DecodingError(Reason::TypeMismatch, "Expected to decode a track object.");
    MixedRecordingMetadata::SourceTrack track;
    const QString side = requireString(json, "audioSource");
    const auto source = enumFromRaw<AudioSource>(side.toStdString());
    if (!source)
        throw DecodingError(Reason::DataCorrupted,
                            "Cannot initialize AudioSource from invalid String value " + side.toStdString(),
                            {"audioSource"});
    track.audioSource = *source;
    track.fileName = requireString(json, "fileName");
    if (!MixedRecordingMetadata::isBareFileName(track.fileName))
        throw DecodingError(Reason::DataCorrupted, "A track file name must be a bare file name.", {"fileName"});
    track.startSeconds = requireNumber(json, "startSeconds");
    track.durationSeconds = requireNumber(json, "durationSeconds");
    return track;
}

} // namespace

bool MixedRecordingMetadata::isBareFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QStringLiteral(".") && name != QStringLiteral("..");
}

QString MixedRecordingMetadata::fileName() const
{
    return uuidText(id) + QStringLiteral(".meta.json");
}

QByteArray MixedRecordingMetadata::encode() const
{
    // Keys in sorted order: id, sources, startedAt; audioSource,
    // durationSeconds, fileName, startSeconds.
    std::string out = "{\n";
    out += "  \"id\" : " + jsonString(uuidText(id)) + ",\n";
    out += "  \"sources\" : [";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SourceTrack &t = sources[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n";
        out += "      \"audioSource\" : " + jsonString(rawValue(t.audioSource)) + ",\n";
        out += "      \"durationSeconds\" : " + jsonNumber(t.durationSeconds) + ",\n";
        out += "      \"fileName\" : " + jsonString(t.fileName) + ",\n";
        out += "      \"startSeconds\" : " + jsonNumber(t.startSeconds) + "\n";
        out += "    }";
    }
    out += sources.empty() ? "],\n" : "\n  ],\n";
    out += "  \"startedAt\" : " + jsonString(iso8601(startedAt)) + "\n";
    out += "}";
    return QByteArray::fromStdString(out);
}

MixedRecordingMetadata MixedRecordingMetadata::decode(const QByteArray &bytes)
{
    const Json json = parseJson(bytes);
    if (!json.is_object())
        throw DecodingError(Reason::TypeMismatch, "Expected to decode a sidecar object.");
    MixedRecordingMetadata meta;
    const QString idText = requireString(json, "id");
    const auto id = parseUuid(idText);
    if (!id)
        throw DecodingError(Reason::DataCorrupted, "Attempted to decode UUID from invalid UUID string.", {"id"});
    meta.id = *id;
    const QString startedText = requireString(json, "startedAt");
    const auto started = parseIso8601(startedText, FractionalSeconds::Rejected);
    if (!started)
        throw DecodingError(Reason::DataCorrupted, "Expected date string to be ISO8601-formatted.", {"startedAt"});
    meta.startedAt = *started;
    const Json &sources = requireKey(json, "sources");
    if (!sources.is_array())
        throw DecodingError(Reason::TypeMismatch, "Expected to decode Array.", {"sources"});
    for (std::size_t i = 0; i < sources.size(); ++i) {
        try {
            meta.sources.push_back(decodeTrack(sources[i]));
        } catch (const DecodingError &error) {
            throw error.nestedIn("[" + std::to_string(i) + "]").nestedIn("sources");
        }
    }
    return meta;
}

std::optional<QString> MixedRecordingMetadata::write(const QString &folder, QString *error) const
{
    if (!AppPaths::ensureDir(folder)) {
        *error = QStringLiteral("Failed to create recordings directory: could not create %1").arg(folder);
        return std::nullopt;
    }
    for (const SourceTrack &t : sources) {
        if (!isBareFileName(t.fileName)) {
            *error = QStringLiteral("Could not write %1: track name \"%2\" is not a plain file name")
                         .arg(fileName(), t.fileName);
            return std::nullopt;
        }
    }
    const QString path = QDir(folder).filePath(fileName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Could not write %1: %2").arg(fileName(), file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = encode();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Could not write %1: %2").arg(fileName(), file.errorString());
        file.cancelWriting();
        return std::nullopt;
    }
    return path;
}

std::optional<MixedRecordingMetadata> MixedRecordingMetadata::read(const QString &path, QString *error)
{
    QFile file(path);
    QString reason;
    if (!RegularFile::openForReading(file, &reason)) { // a FIFO or device would never end
        if (error)
            *error = QStringLiteral("Could not read %1: %2").arg(path, reason);
        return std::nullopt;
    }
    try {
        return decode(file.readAll());
    } catch (const DecodingError &decodingError) {
        if (error)
            *error = QStringLiteral("Sidecar %1 is not valid: %2")
                         .arg(path, QString::fromStdString(decodingError.fullDescription()));
        return std::nullopt;
    }
}

std::optional<MixedRecordingMetadata> MixedRecordingMetadata::readNamed(const QString &fileName, QString *error,
                                                                      const QString &folder)
{
    if (!isBareFileName(fileName)) {
        if (error)
            *error = QStringLiteral("Sidecar name \"%1\" is not a plain file name").arg(fileName);
        return std::nullopt;
    }
    const QString base = folder.isEmpty() ? AppPaths::recordingsDir() : folder;
    return read(QDir(base).filePath(fileName), error);
}

std::optional<QString> MixedRecordingMetadata::trackPath(AudioSource side, const QString &folder) const
{
    const auto found = track(side);
    // Decoded sidecars only hold bare names; a hand-built value is checked too.
    if (!found || !isBareFileName(found->fileName))
        return std::nullopt;
    const QString base = folder.isEmpty() ? AppPaths::recordingsDir() : folder;
    return QDir(base).filePath(found->fileName);
}

std::optional<MixedRecordingMetadata::SourceTrack> MixedRecordingMetadata::track(AudioSource side) const
{
    std::optional<SourceTrack> found;
    for (const SourceTrack &t : sources) {
        if (t.audioSource == side)
            found = t;
    }
    return found;
}

bool MixedRecordingMetadata::hasBothSides() const
{
    return track(AudioSource::microphone) && track(AudioSource::systemAudio);
}

} // namespace Corvane
