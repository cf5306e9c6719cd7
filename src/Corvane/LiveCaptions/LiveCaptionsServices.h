#pragma once

// Live captions as the running application has them: the launcher every way
// into captions goes through, the streaming engine selection the captions
// window asks for, and for each captions session its crash checkpoints and
// its save into the library (the checkpoint goes once the save succeeded, so
// a failed save leaves the captions recoverable). Main thread; outlives
// every captions window.

#include "Corvane/LiveCaptions/LiveCaptionsLauncher.h"
#include "Transcription/TranscriptionSegmentDTO.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class LiveCaptionCheckpointStore;
class LiveCaptionSessionStore;
class ModelContext;
class PostTranscribeHookChain;

class LiveCaptionsServices
{
public:
    struct Dependencies
    {
        LiveCaptionsLauncher::Services launcher;
        ModelContext &library;
        std::shared_ptr<PostTranscribeHookChain> hooks; // may be null
        QString recoveryFolder;
    };

    // One captions session's actions.
    struct Session
    {
        // Saves the finished session; throws when it could not be saved.
        std::function<QCoro::Task<void>(TranscriptionSegmentList, std::optional<QString>)> save;
        // Keeps the confirmed captions safe from a crash; a failed write is logged.
        std::function<void(const TranscriptionSegmentList &)> checkpoint;
    };

    explicit LiveCaptionsServices(Dependencies dependencies);
    ~LiveCaptionsServices();

    LiveCaptionsLauncher &launcher() { return *m_launcher; }
    // The streaming engine captions may use now (see StreamingEngineSelector).
    QCoro::Task<StreamingEngineSelection> selectEngine() const;
    // A new session saved under the speaker's name and colour.
    Session newSession(QString speakerName, QString speakerColor) const;
    // Saves into the library what sessions that never ended left in their
    // checkpoints (see recoverUnfinishedCaptionSessions). Call at launch,
    // before any session starts.
    QCoro::Task<int> recoverUnfinishedSessions(QString speakerName, QString speakerColor) const;

private:
    LiveCaptionsLauncher::Selector m_selector;
    std::unique_ptr<LiveCaptionsLauncher> m_launcher;
    std::shared_ptr<LiveCaptionSessionStore> m_sessions;
    std::shared_ptr<LiveCaptionCheckpointStore> m_checkpoints;
    std::shared_ptr<PostTranscribeHookChain> m_hooks;
    // The variant the last real selection streamed with (the saved transcript's model).
    std::shared_ptr<QString> m_lastVariant = std::make_shared<QString>();
};

} // namespace Corvane
