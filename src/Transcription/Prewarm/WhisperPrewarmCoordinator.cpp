/*
 * Loads a speech pipeline ahead of use and keeps it, with its folder, for engines to pick up. The
 * launch path asks the recency clock, the gate and then the model lookup; the post-install path
 * already has its model and asks the gate alone. Both end in load(), which times the loader, turns
 * exceptions into a Failed outcome and stores the pipeline. Since the object may be destroyed
 * while a coroutine is suspended, members are touched after a wait only once a guard pointer has
 * been checked.
 */
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"

#include "Platform/Speech/SpeechError.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/Prewarm/PrewarmEligibilityGate.h"

#include <QElapsedTimer>
#include <QPointer>

namespace Corvane {

// An empty `loader` is replaced by SpeechPipeline::load, so m_loader can be called without a test.
WhisperPrewarmCoordinator::WhisperPrewarmCoordinator(PipelineLoader loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? std::move(loader) : PipelineLoader(&SpeechPipeline::load))
    , m_log(Logger::make(QStringLiteral("WhisperPrewarmCoordinator")))
{
}

std::optional<PrewarmedKitHandle> WhisperPrewarmCoordinator::prewarmedKit(const QUrl &folderURL) const
{
    // A different folder is a miss and leaves the held pipeline in place.
    if (m_prewarmedKit && m_prewarmedKitFolderURL && *m_prewarmedKitFolderURL == folderURL)
        return PrewarmedKitHandle{m_prewarmedKit, folderURL};
    return std::nullopt;
}

void WhisperPrewarmCoordinator::releasePrewarmedModel()
{
    // Without a held pipeline this returns early, so repeated calls log one release.
    if (!m_prewarmedKit)
        return;
    m_prewarmedKit.reset();
    m_prewarmedKitFolderURL.reset();
    m_log.info(u"Prewarmed model released (memory pressure or user action)");
}

SpeechPipelineConfig WhisperPrewarmCoordinator::configFor(const PrewarmModelHandle &handle)
{
    return SpeechPipelineConfig::forModelFolder(handle.folderURL.toLocalFile());
}

QString WhisperPrewarmCoordinator::formatElapsed(double seconds)
{
    return QString::asprintf("%.1fs", seconds);
}

QCoro::Task<PrewarmOutcome> WhisperPrewarmCoordinator::prewarmIfEligible(DefaultModelLookup &modelLookup,
                                                                         RecencyClock &recencyClock,
                                                                         HardwareSnapshot hardware,
                                                                         PrewarmSettings settings)
{
    // Tested once, before the first wait; a pipeline stored during the waits below does not stop
    // this call.
    if (m_prewarmedKit)
        co_return PrewarmOutcome{PrewarmOutcome::AlreadyWarm{}};

    // Both are taken before the first co_await: `this` may be gone afterwards, and the log lines
    // below need a logger that does not depend on it.
    QPointer<WhisperPrewarmCoordinator> self(this);
    const Logger log = m_log;
    const int days = co_await recencyClock.daysSinceLastTranscribe();
    // Runs before the model lookup, so a refused prewarm never asks for the default model. With no
    // transcript, `days` is the largest int, which the gate lets through.
    const PrewarmEligibility eligibility = PrewarmEligibilityGate::evaluate(days, hardware, settings);
    if (!eligibility.isEligible()) {
        log.info(u"Prewarm skipped: %1", pub(rawValue(*eligibility.ineligibleReason)));
        co_return PrewarmOutcome{PrewarmOutcome::SkippedDueTo{*eligibility.ineligibleReason}};
    }

    const std::optional<PrewarmModelHandle> handle = co_await modelLookup.defaultModelHandle();
    if (!handle) {
        log.info(u"Prewarm skipped: no default model installed");
        co_return PrewarmOutcome{PrewarmOutcome::SkippedDueTo{PrewarmSkipReason::noDefaultModel}};
    }
    // load() reads members, so it must not be called on a destroyed coordinator. The call then
    // ends as Failed, although no load was started.
    if (!self)
        co_return PrewarmOutcome{
            PrewarmOutcome::Failed{PrewarmError::engineLoadFailed(QStringLiteral("The prewarm was abandoned."))}};
    co_return co_await load(*handle, Context::launch);
}

QCoro::Task<PrewarmOutcome> WhisperPrewarmCoordinator::prewarmAfterInstall(PrewarmModelHandle handle,
                                                                           HardwareSnapshot hardware,
                                                                           PrewarmSettings settings)
{
    // No guard pointer is needed here: nothing suspends before load() is entered, and load() takes
    // its own.
    if (m_prewarmedKit)
        co_return PrewarmOutcome{PrewarmOutcome::AlreadyWarm{}};
    const PrewarmEligibility eligibility = PrewarmEligibilityGate::evaluatePostInstall(hardware, settings);
    if (!eligibility.isEligible()) {
        m_log.info(u"Post-install prewarm skipped: %1", pub(rawValue(*eligibility.ineligibleReason)));
        co_return PrewarmOutcome{PrewarmOutcome::SkippedDueTo{*eligibility.ineligibleReason}};
    }
    co_return co_await load(std::move(handle), Context::postInstall);
}

QCoro::Task<PrewarmOutcome> WhisperPrewarmCoordinator::load(PrewarmModelHandle handle, Context context)
{
    QPointer<WhisperPrewarmCoordinator> self(this);
    const Logger log = m_log;
    // Started before the loader is called, so the elapsed time covers the whole wait, including
    // time spent before the worker begins.
    QElapsedTimer clock;
    clock.start();

    std::shared_ptr<SpeechPipeline> pipeline;
    QString failure;
    try {
        // Called inside the try block, so an exception thrown by the loader call itself is handled
        // like one from the awaited task.
        auto loading = m_loader(configFor(handle));
        pipeline = co_await std::move(loading);
        // A null pipeline without an exception counts as a failure too, so a null is never stored
        // as a success.
        if (!pipeline)
            failure = QStringLiteral("The speech pipeline could not be created.");
    } catch (const SpeechError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }

    if (!failure.isEmpty()) {
        const bool launch = context == Context::launch;
        if (launch)
            log.error(u"Prewarm: speech pipeline load failed — %1", pub(failure));
        else
            log.error(u"Post-install prewarm: speech pipeline load failed — %1", pub(failure));
        log.error(u"[DIAG-models] %1 post-failure revalidate — re-running ModelIntegrity.validate(folder:) on %2",
                  pub(launch ? QStringLiteral("prewarm") : QStringLiteral("post-install prewarm")),
                  priv(handle.folderURL.toLocalFile()));
        // Only for its log lines: they tell a damaged install from a load bug.
        ModelIntegrity::validate(handle.folderURL);
        co_return PrewarmOutcome{PrewarmOutcome::Failed{PrewarmError::engineLoadFailed(failure)}};
    }

    const auto elapsed = std::chrono::nanoseconds(clock.nsecsElapsed());
    const QString elapsedText = formatElapsed(std::chrono::duration<double>(elapsed).count());
    // If the coordinator is gone, nothing is stored and the local reference is dropped with this
    // frame.
    if (self) {
        // A pipeline stored meanwhile by another load is replaced.
        m_prewarmedKit = pipeline;
        // Set together with the pipeline, with no wait between them, so prewarmedKit() cannot pair
        // a pipeline with another load's folder.
        m_prewarmedKitFolderURL = handle.folderURL;
    }
    if (context == Context::launch)
        log.info(u"Speech pipeline prewarm: success in %1 variant=%2", pub(elapsedText), pub(handle.variantID));
    else
        log.info(u"Speech pipeline post-install prewarm: success for %1 in %2", pub(handle.variantID),
                 pub(elapsedText));
    co_return PrewarmOutcome{PrewarmOutcome::Success{elapsed}};
}

} // namespace Corvane

#include "moc_WhisperPrewarmCoordinator.cpp"
