/*
 * Resolves the microphone status and the streaming engine selection into one state, and acts on it
 * by posting window events. The microphone is asked about first; an undecided one leads to a
 * prompt and, once granted, to a second preflight. When a prerequisite is missing, its context is
 * stored before the window event is posted, because the window reads it from here. Coroutines do
 * not keep the launcher alive, so they test a QPointer after each wait before touching members.
 * The prerequisite window gets back in through the callbacks of prereqServices().
 */
#include "Corvane/LiveCaptions/LiveCaptionsLauncher.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"

#include <QPointer>

#include <exception>

namespace Corvane {

LiveCaptionsLauncher::LiveCaptionsLauncher(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("LiveCaptionsLauncher")))
{
}

LiveCaptionsLauncher::~LiveCaptionsLauncher() = default;

void LiveCaptionsLauncher::setPendingPrereq(std::optional<LiveCaptionsPrereqContext> context)
{
    // Setting the same context again emits nothing, so clearing it twice signals once.
    if (context == m_pendingPrereq)
        return;
    m_pendingPrereq = std::move(context);
    Q_EMIT pendingPrereqChanged();
}

LiveCaptionsPrereqContext LiveCaptionsLauncher::prereqContextToShow() const
{
    return m_pendingPrereq.value_or(LiveCaptionsPrereqContext::unsupportedHost());
}

QString LiveCaptionsLauncher::describe(LiveCaptionsLaunchPreflightState state, const QString &variantID)
{
    // There is no default case, so the compiler can warn when a new state is not handled.
    // unsupportedHost leaves the switch and uses the final return, which gives the function a
    // result on every path.
    switch (state) {
    case LiveCaptionsLaunchPreflightState::ready:
        return QStringLiteral("ready");
    case LiveCaptionsLaunchPreflightState::needsStreamingModel:
        return QStringLiteral("needsStreamingModel(%1)").arg(variantID);
    case LiveCaptionsLaunchPreflightState::needsMicPrompt:
        return QStringLiteral("needsMicPrompt");
    case LiveCaptionsLaunchPreflightState::needsMicPermission:
        return QStringLiteral("needsMicPermission");
    case LiveCaptionsLaunchPreflightState::unsupportedHost:
        break;
    }
    return QStringLiteral("unsupportedHost");
}

QCoro::Task<void> LiveCaptionsLauncher::openLiveCaptions()
{
    m_log.info(u"openLiveCaptions called.");
    co_await preflight();
}

// Reads the microphone status and runs the selector before deciding anything. If the selector
// threw, the microphone alone decides; otherwise both results are folded into one state, which the
// last switch acts on.
QCoro::Task<void> LiveCaptionsLauncher::preflight()
{
    using State = LiveCaptionsLaunchPreflightState;
    // The launcher can be destroyed while this coroutine waits. The pointer then turns null, and
    // the coroutine must return without using any member.
    const QPointer<LiveCaptionsLauncher> self(this);
    const PermissionStatus mic = co_await m_services.permissions.status(PermissionKind::microphone);
    if (!self)
        co_return;

    std::optional<StreamingEngineSelection> selection;
    QString selectorError;
    try {
        selection = co_await m_services.selector();
    } catch (const std::exception &error) {
        // Only the text is kept here, because co_await is not allowed inside a catch block and the
        // handling below may have to wait for the microphone prompt.
        selectorError = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;

    if (!selection) {
        m_log.error(u"Streaming engine selector failed: %1. Falling back to direct captions-window open (the "
                    u"captions window shows the problem).",
                    pub(selectorError));
        // Nothing is known about the host or the model here, so only the microphone can hold the
        // captions window back.
        switch (mic) {
        case PermissionStatus::notDetermined: {
            const PermissionStatus answer = co_await requestMicPermission(
                QStringLiteral("selector_failed_notDetermined"));
            if (!self)
                co_return;
            // Opens the window directly and does not run preflight() again, unlike the prompt case
            // further down.
            if (answer == PermissionStatus::granted)
                m_services.eventBus.post(AppEvent::openLiveCaptionsWindow());
            else
                openPrereqForMicPermission(QStringLiteral("post_prompt_denied"));
            co_return;
        }
        case PermissionStatus::granted:
            m_services.eventBus.post(AppEvent::openLiveCaptionsWindow());
            co_return;
        case PermissionStatus::denied:
        case PermissionStatus::restartRequired:
            openPrereqForMicPermission(QStringLiteral("selector_failed"));
            co_return;
        }
        co_return;
    }

    State state = State::ready;
    // The microphone outranks the selection: denied together with a missing model gives
    // needsMicPermission, and the selection's reason is looked at only when the microphone is
    // granted.
    switch (mic) {
    case PermissionStatus::notDetermined:
        state = State::needsMicPrompt;
        break;
    case PermissionStatus::denied:
    case PermissionStatus::restartRequired:
        state = State::needsMicPermission;
        break;
    case PermissionStatus::granted:
        switch (selection->reason) {
        case StreamingEngineSelection::Reason::real:
            state = State::ready;
            break;
        case StreamingEngineSelection::Reason::missingModel:
            state = State::needsStreamingModel;
            break;
        case StreamingEngineSelection::Reason::unsupportedHost:
            state = State::unsupportedHost;
            break;
        }
        break;
    }
    // Copied first, because the reset on the next line destroys the selection that holds it.
    const QString variant = selection->variantID;
    selection.reset(); // the captions window selects its own engine
    m_log.info(u"Preflight resolved: %1 (mic=%2)", pub(describe(state, variant)), pub(caseName(mic)));

    switch (state) {
    case State::ready:
        capture(QStringLiteral("live_captions_prereq_skipped"),
                {{QStringLiteral("reason"), QStringLiteral("model_installed")}});
        m_services.eventBus.post(AppEvent::openLiveCaptionsWindow());
        break;
    case State::needsMicPrompt: {
        const PermissionStatus answer = co_await requestMicPermission(QStringLiteral("preflight"));
        if (!self)
            co_return;
        // The selection's reason has not been used yet, so a grant starts over. For example, an
        // undecided microphone and a missing model first lead to the prompt, then the second pass
        // finds granted and shows the missing model. A pass that reads granted cannot come back to
        // this case.
        if (answer == PermissionStatus::granted)
            co_await preflight();
        else
            openPrereqForMicPermission(QStringLiteral("post_prompt_denied"));
        break;
    }
    case State::needsMicPermission:
        openPrereqForMicPermission(QStringLiteral("denied"));
        break;
    case State::unsupportedHost:
        // Stored before the event is posted, so the window finds its context even if it opens
        // during the post. The missing-model case below keeps the same order.
        setPendingPrereq(LiveCaptionsPrereqContext::unsupportedHost());
        capture(QStringLiteral("live_captions_prereq_shown"),
                {{QStringLiteral("reason"), QStringLiteral("unsupported_host")}});
        m_services.eventBus.post(AppEvent::openLiveCaptionsPrereqWindow());
        break;
    case State::needsStreamingModel:
        setPendingPrereq(LiveCaptionsPrereqContext::missingModel(variant));
        capture(QStringLiteral("live_captions_prereq_shown"),
                {{QStringLiteral("reason"), QStringLiteral("missing_model")}, {QStringLiteral("variant_id"), variant}});
        m_services.eventBus.post(AppEvent::openLiveCaptionsPrereqWindow());
        break;
    }
}

// Logs and reports the request and its outcome under the same trigger. The reason is taken by
// value because it is used again after the wait.
QCoro::Task<PermissionStatus> LiveCaptionsLauncher::requestMicPermission(QString reason)
{
    m_log.info(u"Requesting mic permission (reason=%1).", pub(reason));
    capture(QStringLiteral("live_captions_mic_permission_requested"), {{QStringLiteral("trigger"), reason}});
    const QPointer<LiveCaptionsLauncher> self(this);
    const PermissionStatus status = co_await m_services.permissions.request(PermissionKind::microphone);
    // The answer is returned even if the launcher is gone, but without logging or analytics, which
    // are members. The caller has to make its own check.
    if (!self)
        co_return status;
    m_log.info(u"Mic permission resolved to %1.", pub(caseName(status)));
    capture(QStringLiteral("live_captions_mic_permission_resolved"),
            {{QStringLiteral("status"), analyticsName(status)}, {QStringLiteral("trigger"), reason}});
    co_return status;
}

// Shared by all paths of preflight() that end at the microphone body. The trigger tells them
// apart: "denied" for the normal check, "selector_failed" when the selector threw, and
// "post_prompt_denied" after a prompt that was not granted.
void LiveCaptionsLauncher::openPrereqForMicPermission(const QString &reason)
{
    m_log.info(u"Opening prereq window with mic-permission body (reason=%1).", pub(reason));
    setPendingPrereq(LiveCaptionsPrereqContext::micPermissionRequired());
    capture(
        QStringLiteral("live_captions_prereq_shown"),
        {{QStringLiteral("reason"), QStringLiteral("mic_permission_required")}, {QStringLiteral("trigger"), reason}});
    // Also counted as an audio permission error, apart from the usage event above.
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(
            {ErrorDomain::audio, ErrorKind::audioPermissionDenied, 0, false, true, std::nullopt});
    m_services.eventBus.post(AppEvent::openLiveCaptionsPrereqWindow());
}

// Leaves the pending context alone, so the prerequisite window keeps its content while the user is
// in the settings.
void LiveCaptionsLauncher::openSystemSettingsForMicrophone()
{
    m_log.info(u"Opening the microphone settings from prereq.");
    capture(QStringLiteral("live_captions_mic_permission_settings_opened"));
    m_services.permissions.openSystemSettings(PermissionKind::microphone);
}

// preflight() stores the missing-model context only once the microphone is granted, so the
// captions open here without running it again.
void LiveCaptionsLauncher::openCaptionsAfterInstall(const QString &variantID)
{
    m_log.info(u"openCaptionsAfterInstall(%1) — closing prereq, opening captions.", pub(variantID));
    capture(QStringLiteral("live_captions_streaming_model_install_completed"),
            {{QStringLiteral("variant_id"), variantID}});
    setPendingPrereq(std::nullopt);
    m_services.eventBus.post(AppEvent::dismissLiveCaptionsPrereqWindow());
    m_services.eventBus.post(AppEvent::openLiveCaptionsWindow());
}

// Clears the context only. No event is posted, so closing the window is not done here.
void LiveCaptionsLauncher::dismissPrereq()
{
    m_log.info(u"dismissPrereq — clearing prereq context.");
    setPendingPrereq(std::nullopt);
}

LiveCaptionsLauncher::PrereqServices LiveCaptionsLauncher::prereqServices()
{
    // The callbacks may be called after the launcher is destroyed; each one then does nothing.
    // Capturing a plain this would leave them with a dangling pointer.
    const QPointer<LiveCaptionsLauncher> self(this);
    // The values are matched by position, so their order must follow the fields of
    // StreamingModelPrereqServices. The first and last callbacks take the same argument type, and
    // swapping them would still compile.
    return {
        m_services.modelStore,
        m_services.modelDownloader,
        m_services.modelCatalog,
        m_services.analytics,
        [self](const QString &variant) {
            if (self)
                self->openCaptionsAfterInstall(variant);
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
            // The prewarm function is optional, and calling an empty std::function would throw.
            if (self && self->m_services.prewarmAfterInstall)
                self->m_services.prewarmAfterInstall(handle);
        },
        [self](const QString &variant) {
            if (self)
                self->m_services.eventBus.post(AppEvent::openLocalModelsForVariant(variant));
        },
    };
}

void LiveCaptionsLauncher::capture(const QString &event, const AnalyticsProperties &properties)
{
    // Tested here so that callers can report events without checking for a missing client.
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane

#include "moc_LiveCaptionsLauncher.cpp"
