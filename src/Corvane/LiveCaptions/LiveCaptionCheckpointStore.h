#pragma once

// Keeps the captions of running sessions safe from a crash or a quit: one
// file per session in a recovery folder, removed once the session is saved
// in the library. The file holds JSON lines: the session (its id and start)
// first, then one line per confirmed segment. Each confirmed line is appended
// (a long session never rewrites what it wrote before); write() replaces the
// whole file atomically. The next launch lists what is left: a last line cut
// short by a crash while it was appended is left out, the lines before it
// count. A file that cannot be read otherwise (and a whole-session file of
// the older one-document form that cannot be read) is reported with the
// reason and left exactly as it is (nothing is deleted or rewritten), so no
// captions are lost to a bug or a half-written disk. Main thread.

#include "Corvane/LiveCaptions/LiveCaptionCheckpoint.h"
#include "Platform/ComponentError.h"

#include <QString>

#include <vector>

namespace Corvane {

enum class LiveCaptionCheckpointErrorCode { writeFailed };

class LiveCaptionCheckpointError : public ComponentError<LiveCaptionCheckpointErrorCode>
{
public:
    explicit LiveCaptionCheckpointError(const QString &message)
        : ComponentError(LiveCaptionCheckpointErrorCode::writeFailed, message, ErrorDomain::storage,
                         ErrorKind::storageWriteFailed)
    {
    }
};

class LiveCaptionCheckpointStore
{
public:
    struct Unreadable
    {
        QString path;
        QString reason;
    };
    struct Scan
    {
        std::vector<LiveCaptionCheckpoint> sessions; // oldest first
        std::vector<Unreadable> unreadable;
    };

    explicit LiveCaptionCheckpointStore(QString folder);

    const QString &folder() const { return m_folder; }
    // Throws LiveCaptionCheckpointError when the file cannot be written; the
    // previous checkpoint then stays in place.
    void write(const LiveCaptionCheckpoint &checkpoint) const;
    // Adds `segments` at the end of the session's file (made with the
    // session's line when there is none yet). Throws LiveCaptionCheckpointError
    // when they cannot be written.
    void append(const QUuid &sessionID, const QDateTime &startedAt,
                const std::vector<LiveCaptionCheckpointSegment> &segments) const;
    void remove(const QUuid &sessionID) const;
    Scan recover() const;
    QString pathFor(const QUuid &sessionID) const;

private:
    QString m_folder;
};

} // namespace Corvane
