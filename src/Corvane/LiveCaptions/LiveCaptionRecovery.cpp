/*
 * Scans the recovery folder once, logs what could not be read, then saves the sessions one after
 * another, oldest first. Each save is awaited before its checkpoint is removed and the next one
 * begins, and a failed save skips only its own session.
 */
#include "Corvane/LiveCaptions/LiveCaptionRecovery.h"

#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Platform/Logging/Logger.h"

#include <exception>

namespace Corvane {

// The pointers and strings are taken by value, so the coroutine owns them while it is suspended.
QCoro::Task<int> recoverUnfinishedCaptionSessions(std::shared_ptr<LiveCaptionSessionStore> sessions,
                                                  std::shared_ptr<LiveCaptionCheckpointStore> checkpoints,
                                                  QString speakerName, QString speakerColor)
{
    const Logger log = Logger::make(QStringLiteral("LiveCaptions"));
    const LiveCaptionCheckpointStore::Scan scan = checkpoints->recover();
    for (const auto &unreadable : scan.unreadable)
        log.error(u"Kept a captions checkpoint that cannot be read: %1 (%2)", priv(unreadable.path),
                  pub(unreadable.reason));
    int recovered = 0;
    for (const LiveCaptionCheckpoint &checkpoint : scan.sessions) {
        LiveCaptionSessionStore::SessionInfo info;
        info.speakerName = speakerName;
        info.speakerColor = speakerColor;
        info.title = LiveCaptionSessionStore::defaultTitle(checkpoint.startedAt);
        info.createdAt = checkpoint.startedAt;
        // saveSession() filters its own copy of this list, so the count logged below still
        // includes blank captions.
        const TranscriptionSegmentList segments = checkpoint.transcriptionSegments();
        try {
            co_await sessions->saveSession(segments, std::nullopt, std::move(info));
        } catch (const std::exception &error) {
            log.error(u"Could not recover the captions of an unfinished session; its checkpoint stays: %1",
                      pub(QString::fromUtf8(error.what())));
            continue;
        }
        // Must follow the save: removing first would lose the captions if the save failed or the
        // program ended in between. A checkpoint with only blank captions also gets here, since
        // saveSession() then returns none without throwing.
        checkpoints->remove(checkpoint.sessionID);
        ++recovered;
        log.info(u"Recovered the captions of an unfinished session (%1 segments).", pub(qint64(segments.size())));
    }
    co_return recovered;
}

} // namespace Corvane
