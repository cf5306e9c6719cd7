#pragma once

// Turns a finished live captions session into ordinary library records: one
// Transcript with one Recording (no audio file), one Speaker and one live
// Segment per non-blank caption, saved all or nothing (a failed save is
// rolled back, so a later save never stores half a session), then handed to
// the post-transcription hooks (search index, embeddings) like any other
// transcript. Blank-only sessions save nothing. Main thread.

#include "Platform/Logging/Logger.h"
#include "Transcription/TranscriptionSegmentDTO.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUuid>

#include <optional>

namespace Corvane {

class ModelContext;
class PostTranscribeHookChain;

class LiveCaptionSessionStore
{
public:
    struct SessionInfo
    {
        QString speakerName;
        QString speakerColor;
        QString title;
        QString modelName;
        QString engineProvider = QStringLiteral("local-whisper");
        QDateTime createdAt = QDateTime::currentDateTimeUtc();
    };

    // `hooks` may be null (no hooks run).
    LiveCaptionSessionStore(ModelContext &context, PostTranscribeHookChain *hooks);

    // The new transcript's id, or none when nothing was saved. Throws the
    // store's error when the save fails (after rolling it back).
    QCoro::Task<std::optional<QUuid>> saveSession(TranscriptionSegmentList segments, std::optional<QString> language,
                                                  SessionInfo info);

    // "Live Captions — <date, time>"
    static QString defaultTitle(const QDateTime &at);

private:
    ModelContext &m_context;
    PostTranscribeHookChain *m_hooks;
    Logger m_log;
};

} // namespace Corvane
