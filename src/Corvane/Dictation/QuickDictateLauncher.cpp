/*
 * Captures the window the user was in, checks the microphone and the streaming preview, and then
 * posts either the event that opens the dictation window or a stored context plus the event that
 * opens the prerequisite window. One state is worked out per check, and a single switch acts on
 * it. The prerequisite window leads back through the callbacks from prereqServices(), which clear
 * the context and may open dictation without another check. The captured target and the pending
 * context are the only state kept between calls. The asynchronous steps can outlive the launcher,
 * so they hold a QPointer and test it after each wait before using members.
 */
#include "Corvane/Dictation/QuickDictateLauncher.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"

#include <QPointer>

namespace Corvane {

// Services holds the event bus, the permissions and the model services by reference, so they must
// outlive the launcher.
QuickDictateLauncher::QuickDictateLauncher(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("QuickDictateLauncher")))
{
}

QuickDictateLauncher::~QuickDictateLauncher() = default;

void QuickDictateLauncher::setPendingPrereq(std::optional<QuickDictatePrereqContext> context)
{
    // The comparison covers the kind and all three strings: missingModel("a") followed by
    // missingModel("b") signals, while the same context twice does not. openPrereq() still posts
    // its window event in the second case.
    if (context == m_pendingPrereq)
        return;
    // Assigned before the signal, so that a slot reading pendingPrereq() sees the new context.
    m_pendingPrereq = std::move(context);
    Q_EMIT pendingPrereqChanged();
}

QuickDictatePrereqContext QuickDictateLauncher::prereqContextToShow() const
{
    return m_pendingPrereq.value_or(QuickDictatePrereqContext::unsupportedHost());
}

// The detail is used only for the two states that name a model or an engine. There is no default
// case, so a state added to the enum but not here would be logged as unsupportedHost.
QString QuickDictateLauncher::describe(QuickDictateLaunchPreflightState state, const QString &detail)
{
    switch (state) {
    case QuickDictateLaunchPreflightState::ready:
        return QStringLiteral("ready");
    case QuickDictateLaunchPreflightState::needsStreamingModel:
        return QStringLiteral("needsStreamingModel(%1)").arg(detail);
    case QuickDictateLaunchPreflightState::cloudPreviewUnavailable:
        return QStringLiteral("cloudPreviewUnavailable(%1)").arg(detail);
    case QuickDictateLaunchPreflightState::needsMicPrompt:
        return QStringLiteral("needsMicPrompt");
    case QuickDictateLaunchPreflightState::needsMicPermission:
        return QStringLiteral("needsMicPermission");
    case QuickDictateLaunchPreflightState::unsupportedHost:
        break;
    }
    return QStringLiteral("unsupportedHost");
}

QCoro::Task<void> QuickDictateLauncher::openQuickDictate()
{
    m_log.info(u"openQuickDictate called.");
    // Before anything of ours can take the focus.
    DictationTarget target = m_services.captureTarget ? m_services.captureTarget() : DictationTarget();
    // A pid of 0 identifies no process, and ownPid is 0 until it is set. Without the first test, 0
    // == 0 would mark a target without a pid as our own window.
    if (target.pid != 0 && target.pid == m_services.ownPid) {
        m_log.info(u"The active window is our own; Quick Dictate has no target.");
        // Every captured field is dropped, and only the flag tells "our window was active" from
        // "nothing was captured".
        target = DictationTarget();
        target.ownWindowWasActive = true;
    }
    // Stored before the check starts, because the window opened at its end may call takeTarget()
    // straight away. Calling preflight() on its own leaves an earlier target in place.
    m_pendingTarget = target;
    co_await preflight();
}

QCoro::Task<void> QuickDictateLauncher::preflight()
{
    using State = QuickDictateLaunchPreflightState;
    const QPointer<QuickDictateLauncher> self(this);
    const PermissionStatus mic = co_await m_services.permissions.status(PermissionKind::microphone);
    if (!self)
        co_return;
    std::optional<DictationStreamingSelection> selection;
    std::optional<QString> failure;
    try {
        // Calling an empty std::function throws, so a missing selector is skipped here; the
        // selection then stays empty and gets its default below.
        if (m_services.selector)
            selection = co_await m_services.selector();
    } catch (const std::exception &error) {
        // The click that started this has no one waiting for the task: what
        // went wrong is shown and logged here, or nowhere.
        const auto *ours = dynamic_cast<const CorvaneError *>(&error);
        failure = ours ? ours->message() : QString::fromUtf8(error.what());
    }
    // Placed after the try block so that one test covers both the normal return and the throw. The
    // catch block touches only locals for the same reason.
    if (!self)
        co_return;
    if (failure) {
        m_log.error(u"Preflight failed: the speech models could not be read: %1", pub(*failure));
        if (m_services.errorAnalytics)
            m_services.errorAnalytics->record({ErrorDomain::storage, ErrorKind::storageReadFailed, 0, false, true,
                                               std::nullopt});
        openPrereq(QuickDictatePrereqContext::failed(*failure),
                   {{QStringLiteral("reason"), QStringLiteral("preflight_failed")}});
        co_return;
    }
    if (!selection)
        selection.emplace(); // no way to preview: the host cannot stream

    State state = State::ready;
    // The microphone outranks the preview: if it is denied and a model is missing too, the user
    // first sees the microphone problem. The selection's reason counts only once access is
    // granted.
    switch (mic) {
    case PermissionStatus::notDetermined:
        state = State::needsMicPrompt;
        break;
    case PermissionStatus::denied:
    // Needing a restart is handled like a refusal: no prompt is tried, and the permission context
    // is shown.
    case PermissionStatus::restartRequired:
        state = State::needsMicPermission;
        break;
    case PermissionStatus::granted:
        switch (selection->reason) {
        case DictationStreamingSelection::Reason::real:
            state = State::ready;
            break;
        case DictationStreamingSelection::Reason::missingModel:
            state = State::needsStreamingModel;
            break;
        case DictationStreamingSelection::Reason::cloudPreviewUnavailable:
            state = State::cloudPreviewUnavailable;
            break;
        case DictationStreamingSelection::Reason::unsupportedHost:
            state = State::unsupportedHost;
            break;
        }
        break;
    }
    // Copied out because the selection is released before the switch, which may wait a long time
    // on the permission prompt and still needs both ids.
    const QString variant = selection->variantID;
    const QString engine = selection->engineID;
    selection.reset(); // the quick-dictate window chooses its own engines
    m_log.info(u"Preflight resolved: %1 (mic=%2)",
               pub(describe(state, state == State::cloudPreviewUnavailable ? engine : variant)), pub(caseName(mic)));

    switch (state) {
    case State::ready:
        capture(QStringLiteral("quick_dictate_prereq_skipped"),
                {{QStringLiteral("reason"), QStringLiteral("model_installed")}});
        m_services.eventBus.post(AppEvent::openQuickDictateWindow());
        break;
    case State::needsMicPrompt: {
        const PermissionStatus answer = co_await requestMicPermission(QStringLiteral("preflight"));
        if (!self)
            co_return;
        // After a grant the whole check runs again, so the selector is asked afresh and a missing
        // model still leads to its own context. Any other answer, not just a denial, opens the
        // permission context.
        if (answer == PermissionStatus::granted)
            co_await preflight();
        else
            openPrereqForMicPermission(QStringLiteral("post_prompt_denied"));
        break;
    }
    case State::needsMicPermission:
        openPrereqForMicPermission(QStringLiteral("denied"));
        break;
    case State::needsStreamingModel:
        openPrereq(QuickDictatePrereqContext::missingModel(variant),
                   {{QStringLiteral("reason"), QStringLiteral("missing_model")}, {QStringLiteral("variant_id"), variant}});
        break;
    case State::cloudPreviewUnavailable:
        openPrereq(QuickDictatePrereqContext::cloudPreviewUnavailable(engine),
                   {{QStringLiteral("reason"), QStringLiteral("cloud_preview_unavailable")},
                    {QStringLiteral("engine_id"), engine}});
        break;
    case State::unsupportedHost:
        openPrereq(QuickDictatePrereqContext::unsupportedHost(),
                   {{QStringLiteral("reason"), QStringLiteral("unsupported_host")}});
        break;
    }
}

void QuickDictateLauncher::openPrereq(QuickDictatePrereqContext context, const AnalyticsProperties &shown)
{
    // The context goes in before the event, since the window reads it when it opens; in the other
    // order it could show the previous context or the unsupportedHost fallback.
    setPendingPrereq(std::move(context));
    capture(QStringLiteral("quick_dictate_prereq_shown"), shown);
    m_services.eventBus.post(AppEvent::openQuickDictatePrereqWindow());
}

// The reason is taken by value because it is used again after the wait, when a caller's reference
// might no longer be valid.
QCoro::Task<PermissionStatus> QuickDictateLauncher::requestMicPermission(QString reason)
{
    m_log.info(u"Requesting mic permission (reason=%1).", pub(reason));
    capture(QStringLiteral("quick_dictate_mic_permission_requested"), {{QStringLiteral("trigger"), reason}});
    const QPointer<QuickDictateLauncher> self(this);
    const PermissionStatus status = co_await m_services.permissions.request(PermissionKind::microphone);
    // The answer is returned even when the launcher is gone, so a caller that is a member must
    // test its own pointer before going on, as preflight() does.
    if (!self)
        co_return status;
    m_log.info(u"Mic permission resolved to %1.", pub(caseName(status)));
    capture(QStringLiteral("quick_dictate_mic_permission_resolved"),
            {{QStringLiteral("status"), analyticsName(status)}, {QStringLiteral("trigger"), reason}});
    co_return status;
}

// Serves both a refusal found by the check ("denied") and one just given at the prompt
// ("post_prompt_denied"); the trigger property keeps them apart in the analytics.
void QuickDictateLauncher::openPrereqForMicPermission(const QString &reason)
{
    m_log.info(u"Opening prereq window with mic-permission body (reason=%1).", pub(reason));
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(
            {ErrorDomain::audio, ErrorKind::audioPermissionDenied, 0, false, true, std::nullopt});
    openPrereq(
        QuickDictatePrereqContext::micPermissionRequired(),
        {{QStringLiteral("reason"), QStringLiteral("mic_permission_required")}, {QStringLiteral("trigger"), reason}});
}

void QuickDictateLauncher::openSystemSettingsForMicrophone()
{
    m_log.info(u"Opening the microphone settings from prereq.");
    capture(QStringLiteral("quick_dictate_mic_permission_settings_opened"));
    m_services.permissions.openSystemSettings(PermissionKind::microphone);
}

void QuickDictateLauncher::openQuickDictateAfterInstall(const QString &variantID)
{
    m_log.info(u"openQuickDictateAfterInstall(%1) — closing prereq, opening Quick Dictate.", pub(variantID));
    capture(QStringLiteral("quick_dictate_streaming_model_install_completed"),
            {{QStringLiteral("variant_id"), variantID}});
    // Clears the context, dismisses the prerequisite window, then opens dictation. The target
    // captured by openQuickDictate() is left alone, so the dictation window can still take it.
    setPendingPrereq(std::nullopt);
    m_services.eventBus.post(AppEvent::dismissQuickDictatePrereqWindow());
    m_services.eventBus.post(AppEvent::openQuickDictateWindow());
}

void QuickDictateLauncher::continueWithoutPreview(const QString &engineID)
{
    m_log.info(u"continueWithoutPreview(%1) — closing prereq, opening Quick Dictate (no preview).", pub(engineID));
    capture(QStringLiteral("quick_dictate_continued_without_preview"), {{QStringLiteral("engine_id"), engineID}});
    // Goes straight to the window: another preflight would find the same cloud engine and bring
    // the prerequisite back.
    setPendingPrereq(std::nullopt);
    m_services.eventBus.post(AppEvent::dismissQuickDictatePrereqWindow());
    m_services.eventBus.post(AppEvent::openQuickDictateWindow());
}

// Clears only the context and posts no dismiss event. From then on prereqContextToShow() answers
// unsupportedHost until another context is set.
void QuickDictateLauncher::dismissPrereq()
{
    m_log.info(u"dismissPrereq — clearing prereq context.");
    setPendingPrereq(std::nullopt);
}

StreamingModelPrereqServices QuickDictateLauncher::prereqServices()
{
    const QPointer<QuickDictateLauncher> self(this);
    // The values are matched by position, and three of the callbacks take a single string, so a
    // changed order could compile and still call the wrong action.
    return {
        m_services.modelStore,
        m_services.modelDownloader,
        m_services.modelCatalog,
        m_services.analytics,
        [self](const QString &variant) {
            if (self)
                self->openQuickDictateAfterInstall(variant);
        },
        [self] {
            if (self)
                self->dismissPrereq();
        },
        [self] {
            if (self)
                self->openSystemSettingsForMicrophone();
        },
        [self](const PrewarmModelHandle &handle) {
            // The prewarm hook is optional, and calling it while empty would throw.
            if (self && self->m_services.prewarmAfterInstall)
                self->m_services.prewarmAfterInstall(handle);
        },
        [self](const QString &variant) {
            if (self)
                self->m_services.eventBus.post(AppEvent::openLocalModelsForVariant(variant));
        },
        [self](const QString &engine) {
            if (self)
                self->continueWithoutPreview(engine);
        },
    };
}

DictationTarget QuickDictateLauncher::takeTarget()
{
    // Copied before the reset, so a second call gets a default target rather than pasting into an
    // old window. If our own window was active, the caller receives the empty target with its flag
    // set.
    const DictationTarget target = m_pendingTarget.value_or(DictationTarget());
    m_pendingTarget.reset();
    return target;
}

// Drops the event when there is no analytics client, so callers need no test of their own.
void QuickDictateLauncher::capture(const QString &event, const AnalyticsProperties &properties)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane

#include "moc_QuickDictateLauncher.cpp"
