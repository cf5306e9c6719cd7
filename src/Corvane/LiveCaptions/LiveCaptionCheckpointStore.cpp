#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace Corvane {

TranscriptionSegmentList LiveCaptionCheckpoint::transcriptionSegments() const
{
    TranscriptionSegmentList out;
    for (const auto &s : segments)
        out.append({s.startSeconds, s.endSeconds, s.text});
    return out;
}

std::vector<LiveCaptionCheckpointSegment> LiveCaptionCheckpoint::fromTranscription(const TranscriptionSegmentList &list)
{
    std::vector<LiveCaptionCheckpointSegment> out;
    for (const auto &s : list)
        out.push_back({s.startSeconds, s.endSeconds, s.text});
    return out;
}

LiveCaptionCheckpointStore::LiveCaptionCheckpointStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString LiveCaptionCheckpointStore::pathFor(const QUuid &sessionID) const
{
    return QDir(m_folder).filePath(sessionID.toString(QUuid::WithoutBraces) + QStringLiteral(".json"));
}

void LiveCaptionCheckpointStore::write(const LiveCaptionCheckpoint &checkpoint) const
{
    if (!QDir().mkpath(m_folder))
        throw LiveCaptionCheckpointError(
            QStringLiteral("Cannot create the captions recovery folder %1.").arg(m_folder));
    QSaveFile file(pathFor(checkpoint.sessionID));
    const std::string text = encodeValue(checkpoint).dump();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        throw LiveCaptionCheckpointError(
            QStringLiteral("Cannot write the captions recovery file %1: %2").arg(file.fileName(), file.errorString()));
    }
}

void LiveCaptionCheckpointStore::remove(const QUuid &sessionID) const
{
    QFile::remove(pathFor(sessionID));
}

LiveCaptionCheckpointStore::Scan LiveCaptionCheckpointStore::recover() const
{
    Scan scan;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            scan.unreadable.push_back({path, file.errorString()});
            continue;
        }
        try {
            const QByteArray bytes = file.readAll();
            scan.sessions.push_back(decodeValue<LiveCaptionCheckpoint>(Json::parse(bytes.begin(), bytes.end())));
        } catch (const std::exception &error) {
            scan.unreadable.push_back({path, QString::fromUtf8(error.what())});
        }
    }
    std::sort(scan.sessions.begin(), scan.sessions.end(),
              [](const auto &a, const auto &b) { return a.startedAt < b.startedAt; });
    return scan;
}

} // namespace Corvane
