/*
 * Converts captions to and from JSON lines and keeps them in one file per session, named by the
 * session id. The first append goes through write(), which puts the session line at the top; later
 * appends add segment lines only. recover() reads the folder back, picks the parser by file suffix
 * and turns a failure in one file into an entry of the scan instead of an exception. The store
 * holds nothing but the folder path, so each call works from what is on disk.
 */
#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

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

namespace {

const QString linesSuffix = QStringLiteral(".jsonl");
// Whole-session files of earlier versions: read, never written.
const QString documentSuffix = QStringLiteral(".json");

QByteArray line(const Json &value)
{
    // readLines() splits at line breaks, so the dump must hold none of its own. The one added here
    // also marks the line as complete.
    return QByteArray::fromStdString(value.dump()) + '\n';
}

QByteArray segmentLines(const std::vector<LiveCaptionCheckpointSegment> &segments)
{
    QByteArray bytes;
    for (const auto &segment : segments)
        bytes += line(encodeValue(segment));
    return bytes;
}

QByteArray sessionLine(const QUuid &sessionID, const QDateTime &startedAt)
{
    return line(encodeValue(LiveCaptionCheckpointHeader{sessionID, startedAt}));
}

// The session of a file of JSON lines. A last line without its line break
// was being appended when the program ended: it is left out.
LiveCaptionCheckpoint readLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // Bytes "A\nB\nC" split into A, B and C, and the unfinished C is dropped. "A\nB\n" splits into
    // A, B and an empty piece, which the loop below skips.
    if (!lines.isEmpty() && !bytes.endsWith('\n'))
        lines.removeLast();
    // An empty file, or one holding only an unfinished first line, has no lines left here. The
    // exception makes recover() list it as unreadable.
    if (lines.isEmpty() || lines.front().isEmpty())
        throw std::runtime_error("the file holds no session line");
    const auto session = decodeValue<LiveCaptionCheckpointHeader>(
        Json::parse(lines.front().begin(), lines.front().end()));
    LiveCaptionCheckpoint checkpoint{session.sessionID, session.startedAt, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        // A complete line that does not parse throws and rejects the whole file, so a session is
        // not returned with a gap in its middle.
        checkpoint.segments.push_back(
            decodeValue<LiveCaptionCheckpointSegment>(Json::parse(lines[i].begin(), lines[i].end())));
    }
    return checkpoint;
}

} // namespace

QString LiveCaptionCheckpointStore::pathFor(const QUuid &sessionID) const
{
    return QDir(m_folder).filePath(sessionID.toString(QUuid::WithoutBraces) + linesSuffix);
}

void LiveCaptionCheckpointStore::write(const LiveCaptionCheckpoint &checkpoint) const
{
    // mkpath() also succeeds when the folder already exists, so this can run before each write.
    if (!QDir().mkpath(m_folder))
        throw LiveCaptionCheckpointError(
            QStringLiteral("Cannot create the captions recovery folder %1.").arg(m_folder));
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
    // any step below fails, the temporary file is discarded and the earlier checkpoint is
    // untouched.
    QSaveFile file(pathFor(checkpoint.sessionID));
    const QByteArray bytes = sessionLine(checkpoint.sessionID, checkpoint.startedAt)
        + segmentLines(checkpoint.segments);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw LiveCaptionCheckpointError(
            QStringLiteral("Cannot write the captions recovery file %1: %2").arg(file.fileName(), file.errorString()));
    }
    // A file of the older form for the same session would be read twice.
    QFile::remove(QDir(m_folder).filePath(checkpoint.sessionID.toString(QUuid::WithoutBraces) + documentSuffix));
}

void LiveCaptionCheckpointStore::append(const QUuid &sessionID, const QDateTime &startedAt,
                                        const std::vector<LiveCaptionCheckpointSegment> &segments) const
{
    // Without this, a call with nothing new would create a file holding just the session line.
    if (segments.empty())
        return;
    // Opening in append mode would create the missing file without a session line, and readLines()
    // needs that line first.
    if (!QFile::exists(pathFor(sessionID))) {
        write({sessionID, startedAt, segments});
        return;
    }
    QFile file(pathFor(sessionID));
    const QByteArray bytes = segmentLines(segments);
    // flush() hands QFile's buffer to the system now, so a write error shows up here, where it can
    // still be thrown, and not when the file closes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw LiveCaptionCheckpointError(
            QStringLiteral("Cannot add to the captions recovery file %1: %2").arg(file.fileName(), file.errorString()));
    }
}

// Removes both file forms. The results are ignored, so a session without a file is no error.
void LiveCaptionCheckpointStore::remove(const QUuid &sessionID) const
{
    QFile::remove(pathFor(sessionID));
    QFile::remove(QDir(m_folder).filePath(sessionID.toString(QUuid::WithoutBraces) + documentSuffix));
}

LiveCaptionCheckpointStore::Scan LiveCaptionCheckpointStore::recover() const
{
    Scan scan;
    const QDir dir(m_folder);
    // A missing folder gives an empty list and so an empty scan. The pattern must match the whole
    // name, so "*.json" does not pick up ".jsonl" files a second time.
    for (const QString &name : dir.entryList({QStringLiteral("*") + linesSuffix, QStringLiteral("*") + documentSuffix},
                                             QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            scan.unreadable.push_back({path, file.errorString()});
            continue;
        }
        // Caught per file, so one damaged checkpoint does not keep the others from being
        // recovered.
        try {
            const QByteArray bytes = file.readAll();
            if (name.endsWith(linesSuffix))
                scan.sessions.push_back(readLines(bytes));
            else
                scan.sessions.push_back(decodeValue<LiveCaptionCheckpoint>(Json::parse(bytes.begin(), bytes.end())));
        } catch (const std::exception &error) {
            scan.unreadable.push_back({path, QString::fromUtf8(error.what())});
        }
    }
    // The files were listed by name, which is the session id and says nothing about age, so the
    // order comes from the start times.
    std::sort(scan.sessions.begin(), scan.sessions.end(),
              [](const auto &a, const auto &b) { return a.startedAt < b.startedAt; });
    return scan;
}

} // namespace Corvane
