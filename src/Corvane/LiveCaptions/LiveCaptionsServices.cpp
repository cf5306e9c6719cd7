/*
 * Wires live captions together. The constructor wraps the engine selector so that a real selection
 * leaves its variant in a shared string, then gives the wrapped selector to both the launcher and
 * selectEngine(). newSession() makes one id and one start time and binds them into two closures:
 * one journals confirmed segments as they come, the other saves the finished transcript and then
 * drops that id's checkpoint. The closures share ownership of the stores, and
 * recoverUnfinishedSessions() works on the same two stores.
 */
#include "Corvane/LiveCaptions/LiveCaptionsServices.h"

#include "Corvane/LiveCaptions/LiveCaptionCheckpointJournal.h"
#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Corvane/LiveCaptions/LiveCaptionRecovery.h"
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Platform/Logging/Logger.h"

#include <QDateTime>
#include <QUuid>

#include <exception>

namespace Corvane {

namespace {

// Saves the session, then drops its checkpoint. Everything it uses is held
// by the frame, so the save finishes even when its window is gone.
QCoro::Task<void> saveAndForget(std::shared_ptr<LiveCaptionSessionStore> sessions,
                                std::shared_ptr<LiveCaptionCheckpointStore> checkpoints,
                                std::shared_ptr<PostTranscribeHookChain> hooks, QUuid id,
                                TranscriptionSegmentList segments, std::optional<QString> language,
                                LiveCaptionSessionStore::SessionInfo info)
{
    // The order matters: a throw here skips remove(). The session store was given the hook chain
    // as a raw pointer, so the hooks parameter, otherwise unused, keeps the chain alive while the
    // save runs.
    co_await sessions->saveSession(std::move(segments), std::move(language), std::move(info));
    checkpoints->remove(id);
    (void)hooks;
}

} // namespace

// Members initialise in declaration order, so m_sessions takes the raw hooks pointer before
// m_hooks moves the shared one out. Declaring m_hooks above m_sessions would hand the store a null
// pointer.
LiveCaptionsServices::LiveCaptionsServices(Dependencies dependencies)
    : m_selector(dependencies.launcher.selector)
    , m_sessions(std::make_shared<LiveCaptionSessionStore>(dependencies.library, dependencies.hooks.get()))
    , m_checkpoints(std::make_shared<LiveCaptionCheckpointStore>(dependencies.recoveryFolder))
    , m_hooks(std::move(dependencies.hooks))
{
    // The launcher's preflight and the window's selection share the record
    // of the variant that streams.
    dependencies.launcher.selector = [selector = m_selector, last = m_lastVariant] {
        // Selector and variant go in as arguments because a coroutine keeps its parameters in its
        // frame, while a lambda's captures die with the lambda object, possibly before select()
        // resumes.
        return [](LiveCaptionsLauncher::Selector select,
                  std::shared_ptr<QString> variant) -> QCoro::Task<StreamingEngineSelection> {
            StreamingEngineSelection selection = co_await select();
            if (selection.isReal())
                *variant = selection.variantID;
            co_return selection;
        }(selector, last);
    };
    m_selector = dependencies.launcher.selector;
    m_launcher = std::make_unique<LiveCaptionsLauncher>(std::move(dependencies.launcher));
}

LiveCaptionsServices::~LiveCaptionsServices() = default;

QCoro::Task<StreamingEngineSelection> LiveCaptionsServices::selectEngine() const
{
    return m_selector();
}

LiveCaptionsServices::Session LiveCaptionsServices::newSession(QString speakerName, QString speakerColor) const
{
    const QUuid id = QUuid::createUuid();
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
    Session session;
    session.checkpoint = [journal = std::make_shared<LiveCaptionCheckpointJournal>(m_checkpoints, id, startedAt)](
                             const TranscriptionSegmentList &segments) {
        try {
            journal->record(segments);
        } catch (const std::exception &error) {
            Logger::make(QStringLiteral("LiveCaptions"))
                .error(u"Could not checkpoint the captions: %1", pub(QString::fromUtf8(error.what())));
        }
    };
    session.save = [sessions = m_sessions, checkpoints = m_checkpoints, hooks = m_hooks, variant = m_lastVariant, id,
                    startedAt, speakerName = std::move(speakerName), speakerColor = std::move(speakerColor)](
                       TranscriptionSegmentList segments, std::optional<QString> language) {
        LiveCaptionSessionStore::SessionInfo info;
        info.speakerName = speakerName;
        info.speakerColor = speakerColor;
        info.title = LiveCaptionSessionStore::defaultTitle(startedAt);
        // Read when the save runs, not when the session is made, so a later real selection counts.
        // Empty if there has been none.
        info.modelName = *variant;
        info.createdAt = startedAt;
        return saveAndForget(sessions, checkpoints, hooks, id, std::move(segments), std::move(language),
                             std::move(info));
    };
    return session;
}

QCoro::Task<int> LiveCaptionsServices::recoverUnfinishedSessions(QString speakerName, QString speakerColor) const
{
    return recoverUnfinishedCaptionSessions(m_sessions, m_checkpoints, std::move(speakerName), std::move(speakerColor));
}

} // namespace Corvane
