/*
 * Drives the walk-through: microphone, then screen recording, then a model step that is passed by
 * when a model is already installed. appear() starts the background prefetch, refreshes the model
 * list and reads the permission statuses. Those statuses and the user's grant() and skip() calls
 * meet in setState() and move the flow on through advanceFromMicrophone() and
 * advancePastPermissions(). The model step ends in finishModelStep(), by a call or by a short
 * timer after the first install. Both ways out reach complete(), which acts once and writes the
 * settings. The coroutines check their cancellation token after waiting on a service, before they
 * touch members.
 */
#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Permissions/PermissionKind.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Recording/SystemAudioConsentPrimer.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

const Logger &onboardingPermissionsLog()
{
    static const Logger logger = Logger::make(QStringLiteral("OnboardingPermissions"));
    return logger;
}

QString rawValue(OnboardingViewModel::PermissionStep step)
{
    switch (step) {
    case OnboardingViewModel::PermissionStep::Microphone:
        return QStringLiteral("microphone");
    case OnboardingViewModel::PermissionStep::ScreenRecording:
        return QStringLiteral("screenRecording");
    // There is no default case, so a compiler that checks switches can point out a new step; this
    // one leaves for the return at the end.
    case OnboardingViewModel::PermissionStep::Accessibility:
        break;
    }
    return QStringLiteral("accessibility");
}

PermissionKind kindOf(OnboardingViewModel::PermissionStep step)
{
    switch (step) {
    case OnboardingViewModel::PermissionStep::Microphone:
        return PermissionKind::microphone;
    case OnboardingViewModel::PermissionStep::ScreenRecording:
        return PermissionKind::screenRecording;
    case OnboardingViewModel::PermissionStep::Accessibility:
        break;
    }
    return PermissionKind::accessibility;
}

// How long after the first install the model step finishes by itself.
constexpr int finishDelayMs = 600;

} // namespace

OnboardingViewModel::OnboardingViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_models(m_services.models)
{
    m_finishAfterInstall.setSingleShot(true);
    m_finishAfterInstall.setInterval(finishDelayMs);
    connect(&m_finishAfterInstall, &QTimer::timeout, this, [this] { finishModelStep(false); });
    connect(&m_models, &LocalModelsViewModel::installedChanged, this, &OnboardingViewModel::onInstalledChanged);
    // The model step's failures (a download that broke, a hub that refused)
    // show in the walk-through's frame with its own; dismissing one there
    // clears it in the list too, so the next failure shows again.
    connect(&m_models, &ViewModel::errorMessageChanged, this, [this] {
        // An empty message isn't copied, as clearing the list's error mustn't wipe one of this
        // view model's own. It also ends the exchange: a dismissal here empties the list's
        // message, which signals back to this point.
        if (!m_models.errorMessage().isEmpty())
            setErrorMessage(m_models.errorMessage());
    });
    connect(this, &ViewModel::errorMessageChanged, this, [this] {
        if (errorMessage().isEmpty())
            m_models.clearError();
    });
    connect(&m_models, &LocalModelsViewModel::downloadFinished, this, &OnboardingViewModel::onDownloadFinished);
    if (m_services.prefetcher)
        connect(m_services.prefetcher, &StreamingModelPrefetcher::stateChanged, this,
                &OnboardingViewModel::onPrefetchStateChanged);
}

OnboardingViewModel::~OnboardingViewModel() = default;

// Kept apart from rawValue(): logs say "screenRecording" where analytics gets "screen_recording".
QString OnboardingViewModel::analyticsName(PermissionStep step)
{
    switch (step) {
    case PermissionStep::Microphone:
        return QStringLiteral("microphone");
    case PermissionStep::ScreenRecording:
        return QStringLiteral("screen_recording");
    case PermissionStep::Accessibility:
        break;
    }
    return QStringLiteral("accessibility");
}

OnboardingViewModel::RowState OnboardingViewModel::state(PermissionStep step) const
{
    switch (step) {
    case PermissionStep::Microphone:
        return m_micState;
    case PermissionStep::ScreenRecording:
        return m_screenState;
    case PermissionStep::Accessibility:
        break;
    }
    return m_accessState;
}

OnboardingViewModel::PrefetchLine OnboardingViewModel::prefetchLine() const
{
    if (!m_services.prefetcher)
        return PrefetchLine::Hidden;
    using Kind = StreamingModelPrefetchState::Kind;
    switch (m_services.prefetcher->state().kind) {
    case Kind::preparing:
        return PrefetchLine::Preparing;
    case Kind::downloading:
        return PrefetchLine::Downloading;
    case Kind::completed:
        return PrefetchLine::Ready;
    // A background download that was skipped or failed isn't shown as a problem; its line just
    // goes away.
    case Kind::idle:
    case Kind::skipped:
    case Kind::failed:
        break;
    }
    return PrefetchLine::Hidden;
}

int OnboardingViewModel::prefetchPercent() const
{
    if (!m_services.prefetcher)
        return 0;
    const double fraction = m_services.prefetcher->state().progress;
    if (!std::isfinite(fraction))
        return 0;
    // Cut rather than rounded, so 100 shows only for a full fraction: 0.999 gives 99. A fraction
    // out of range is clamped, and one that isn't finite has already returned 0.
    return int(std::trunc(std::clamp(fraction, 0.0, 1.0) * 100.0));
}

void OnboardingViewModel::appear()
{
    if (m_appeared)
        return;
    // Set before start(), because a state change during that call could reach
    // onPrefetchStateChanged(), which looks at this flag.
    m_appeared = true;
    if (m_services.prefetcher)
        m_services.prefetcher->start();
    m_models.refresh();
    // The installed models are read before the statuses, so that the first
    // advance already knows whether the model step can be passed by (the
    // list above also needs the catalog, which may be slow or offline).
    run([this](CancellationToken token) -> QCoro::Task<void> {
        try {
            auto reading = m_services.models.store.installedModels();
            const auto installed = co_await std::move(reading);
            token.throwIfCancelled();
            m_modelInstalledAtStart = !installed.empty();
        } catch (const CancelledError &) {
            // Kept apart from failures: a cancelled run must end here, not be logged as a failed
            // read and go on to the statuses.
            throw;
        } catch (const std::exception &error) {
            token.throwIfCancelled();
            // A failed read doesn't stop the flow: m_modelInstalledAtStart keeps its value, the
            // statuses are still read, and the model list can still report a model later.
            onboardingPermissionsLog().error(u"Reading the installed models failed: %1",
                                             pub(QString::fromUtf8(error.what())));
        }
        co_await readStatuses(token);
    });
}

void OnboardingViewModel::onPrefetchStateChanged()
{
    Q_EMIT prefetchChanged();
    // The prefetcher registers its model in the same store the model list
    // reads: once it is there, the list shows it and the flow counts it.
    using Kind = StreamingModelPrefetchState::Kind;
    const auto &state = m_services.prefetcher->state();
    // A skipped prefetch counts only when its reason is that the model was already installed;
    // another reason says nothing about an installed model.
    const bool installed = state.kind == Kind::completed
        || (state.kind == Kind::skipped && state.skipReason == StreamingModelPrefetchState::SkipReason::alreadyInstalled);
    if (installed && m_appeared && !m_completed) {
        onboardingPermissionsLog().info(
            u"Streaming model installed in the background — reading the installed models again");
        m_models.refresh();
    }
}

void OnboardingViewModel::repollOnForeground()
{
    if (m_completed || m_flowStep != FlowStep::Permissions)
        return;
    // Only a row shown as refused can have been put right in the system settings; without one,
    // coming back to the foreground asks nothing.
    if (m_micState != RowState::PreDenied && m_screenState != RowState::PreDenied)
        return;
    run([this](CancellationToken token) -> QCoro::Task<void> {
        for (const PermissionStep step : {PermissionStep::Microphone, PermissionStep::ScreenRecording}) {
            // Looked at again in its turn, since the wait for the step before leaves time for the
            // row to change.
            if (state(step) != RowState::PreDenied)
                continue;
            auto checking = recheckPreDenied(step, token);
            co_await std::move(checking);
        }
    });
}

QCoro::Task<void> OnboardingViewModel::recheckPreDenied(PermissionStep step, CancellationToken token)
{
    auto reading = m_services.permissions.status(kindOf(step));
    const PermissionStatus status = co_await std::move(reading);
    token.throwIfCancelled();
    onboardingPermissionsLog().debug(u"Status of pre-denied %1 checked again: %2", pub(rawValue(step)),
                                     pub(caseName(status)));
    // Only a grant changes the row. The state is compared again after the wait because skip() may
    // have made the row Pending meanwhile, and a late answer mustn't undo that.
    if (status == PermissionStatus::granted && state(step) == RowState::PreDenied)
        applyStatus(step, status);
}

void OnboardingViewModel::refreshStatuses()
{
    // m_modelInstalledAtStart isn't read again here; it keeps what appear() found.
    run([this](CancellationToken token) -> QCoro::Task<void> { co_await readStatuses(token); });
}

QCoro::Task<void> OnboardingViewModel::readStatuses(CancellationToken token)
{
    // The order matters, because a granted microphone moves the current step on before the screen
    // status is judged. Starting on the microphone, granted then denied gives Done and PreDenied;
    // denied twice gives PreDenied and Pending, as the second row isn't current yet.
    for (const PermissionStep step : {PermissionStep::Microphone, PermissionStep::ScreenRecording}) {
        auto reading = m_services.permissions.status(kindOf(step));
        const PermissionStatus status = co_await std::move(reading);
        token.throwIfCancelled();
        applyStatus(step, status);
        onboardingPermissionsLog().debug(u"Status of %1 on appearance: %2", pub(rawValue(step)), pub(caseName(status)));
    }
    Q_EMIT statusesRefreshed();
}

void OnboardingViewModel::applyStatus(PermissionStep step, PermissionStatus status)
{
    const bool current = step == m_currentStep;
    switch (status) {
    case PermissionStatus::notDetermined:
        return;
    case PermissionStatus::granted:
        setState(step, RowState::Done);
        autoAdvance();
        if (current)
            advanceFromMicrophone();
        return;
    case PermissionStatus::denied:
    case PermissionStatus::restartRequired:
        // Only the current row offers the way to fix a refusal. A screen row whose turn hasn't
        // come is Pending until advanceFromMicrophone() makes it Active, and then it can be
        // requested.
        setState(step, current ? RowState::PreDenied : RowState::Pending);
        return;
    }
}

void OnboardingViewModel::grant(PermissionStep step)
{
    if (step != m_currentStep) {
        onboardingPermissionsLog().debug(u"Grant tapped on %1 but current step is %2 — ignoring", pub(rawValue(step)),
                                         pub(rawValue(m_currentStep)));
        return;
    }
    if (state(step) == RowState::PreDenied) {
        // What was missing may be there now: only a row that is still
        // missing opens the help.
        run([this, step](CancellationToken token) -> QCoro::Task<void> {
            auto checking = recheckPreDenied(step, token);
            co_await std::move(checking);
            // The recheck makes the row Done if the permission has come meanwhile, so its state is
            // read again before the settings are opened.
            if (state(step) == RowState::PreDenied) {
                onboardingPermissionsLog().info(u"Pre-denied row tapped (%1) — opening the help on fixing it",
                                                pub(rawValue(step)));
                m_services.permissions.openSystemSettings(kindOf(step));
            }
            Q_EMIT grantHandled(step);
        });
        return;
    }
    run([this, step](CancellationToken token) -> QCoro::Task<void> { co_await request(step, token); });
}

QCoro::Task<void> OnboardingViewModel::request(PermissionStep step, CancellationToken token)
{
    const bool microphone = step == PermissionStep::Microphone;
    onboardingPermissionsLog().info(microphone ? u"Requesting microphone permission via PermissionsService"
                                               : u"Requesting screen-recording permission via PermissionsService");
    auto asking = m_services.permissions.request(kindOf(step));
    const PermissionStatus result = co_await std::move(asking);
    token.throwIfCancelled();
    switch (result) {
    case PermissionStatus::granted:
        track(QStringLiteral("onboarding_permission_granted"), step);
        if (!microphone) {
            // The row turns done only once the throwaway capture is over.
            onboardingPermissionsLog().info(
                u"Priming system-audio bypass consent during onboarding (screen-recording granted)");
            // Awaited before the row is marked, so that autoAdvance() below can't move the flow on
            // while the capture is running. Without a primer the row is marked at once.
            if (m_services.consentPrimer) {
                auto priming = m_services.consentPrimer->prime();
                co_await std::move(priming);
                token.throwIfCancelled();
            }
            onboardingPermissionsLog().info(u"System-audio bypass-consent prime returned");
        }
        setState(step, RowState::Done);
        // autoAdvance() ends the permissions part when both rows are Done. advanceFromMicrophone()
        // has an effect only while the microphone is the current step, so it does nothing after a
        // screen grant.
        autoAdvance();
        advanceFromMicrophone();
        break;
    case PermissionStatus::denied:
        onboardingPermissionsLog().error(
            microphone ? u"Microphone permission denied — flipping mic row to pre-denied"
                       : u"Screen-recording permission denied — flipping screen row to pre-denied");
        track(QStringLiteral("onboarding_permission_denied"), step);
        setState(step, RowState::PreDenied);
        break;
    case PermissionStatus::restartRequired:
        // A restart isn't an expected answer for the microphone: the row stays as it was and no
        // event is sent. For the screen it is handled like a refusal.
        if (microphone) {
            onboardingPermissionsLog().error(
                u"Microphone request returned .restartRequired — unexpected for mic, leaving row active");
            break;
        }
        onboardingPermissionsLog().error(
            u"Screen-recording permission returned .restartRequired — flipping screen row to pre-denied");
        track(QStringLiteral("onboarding_permission_denied"), step);
        setState(step, RowState::PreDenied);
        break;
    case PermissionStatus::notDetermined:
        onboardingPermissionsLog().error(
            microphone ? u"Microphone request resolved to .notDetermined — unexpected, leaving row active"
                       : u"Screen-recording request resolved to .notDetermined — unexpected, leaving row active");
        break;
    }
    // Reached for each of the four results, also those that leave the row alone; cancellation
    // throws past it.
    Q_EMIT grantHandled(step);
}

void OnboardingViewModel::skip(PermissionStep step)
{
    if (step != m_currentStep) {
        onboardingPermissionsLog().debug(u"Skip tapped on %1 but current step is %2 — ignoring", rawValue(step),
                                         rawValue(m_currentStep));
        return;
    }
    track(QStringLiteral("onboarding_permission_skipped"), step);
    onboardingPermissionsLog().debug(u"Skipped %1", pub(rawValue(step)));
    // A granted row keeps Done, so going on from it doesn't take the grant back. That can happen
    // with forceShow, where autoAdvance() doesn't act.
    if (state(step) != RowState::Done)
        setState(step, RowState::Pending);
    if (m_currentStep == PermissionStep::ScreenRecording)
        advancePastPermissions();
    else
        advanceFromMicrophone();
}

void OnboardingViewModel::autoAdvance()
{
    // Both rows must be Done. A skipped microphone is Pending, so a screen grant after it doesn't
    // advance the flow by itself.
    if (!m_services.forceShow && m_micState == RowState::Done && m_screenState == RowState::Done
        && m_flowStep == FlowStep::Permissions)
        advancePastPermissions();
}

void OnboardingViewModel::advanceFromMicrophone()
{
    // The step only moves forward, and a call from the screen step does nothing, so callers
    // needn't check where they are.
    if (m_currentStep != PermissionStep::Microphone)
        return;
    setCurrentStep(PermissionStep::ScreenRecording);
    if (m_screenState == RowState::Pending)
        setState(PermissionStep::ScreenRecording, RowState::Active);
}

void OnboardingViewModel::advancePastPermissions()
{
    if (m_flowStep != FlowStep::Permissions || m_completed)
        return;
    if (m_models.hasInstalledModels() || m_modelInstalledAtStart) {
        onboardingPermissionsLog().info(
            u"Model step short-circuited — installed models already present at advance time");
        // The model step was never shown, so no model-step event goes with this one.
        capture(QStringLiteral("onboarding_completed"));
        complete();
        return;
    }
    onboardingPermissionsLog().info(u"Advancing onboarding from .permissions to .model");
    setFlowStep(FlowStep::Model);
}

void OnboardingViewModel::finishModelStep(bool skipped)
{
    if (m_completed)
        return;
    // An explicit finish during the delay takes the timer's place.
    m_finishAfterInstall.stop();
    if (skipped) {
        capture(QStringLiteral("onboarding_model_step_skipped"));
        // Set before complete(), which reads it to decide whether the picker's flag is stored.
        m_modelStepSkipped = true;
        Q_EMIT modelStepSkippedChanged();
    } else {
        capture(QStringLiteral("onboarding_model_step_completed"));
    }
    capture(QStringLiteral("onboarding_completed"));
    complete();
}

void OnboardingViewModel::complete()
{
    if (m_completed)
        return;
    // Raised before the signal and the settings writes, so a handler that calls back in returns at
    // the check above.
    m_completed = true;
    onboardingPermissionsLog().info(u"Onboarding completed");
    // What the main window follows: the settings, written in this order so
    // the picker's flag is there before the main interface looks for it.
    m_services.defaults.reset(AppSettings::onboardingForceShow);
    // Having passed on a model here, the user isn't offered the picker right after; when the step
    // wasn't skipped the flag is left alone.
    if (m_modelStepSkipped)
        m_services.defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
    Q_EMIT hasCompletedOnboardingChanged();
    m_services.defaults.setValue(AppSettings::hasCompletedOnboarding, true);
}

void OnboardingViewModel::onInstalledChanged()
{
    const bool noModel = !m_models.hasInstalledModels();
    // Counts the change from no model to some, so going from 0 to 1 starts the timer and from 1 to
    // 2 doesn't. m_noModel is updated whatever the flow step, so a model that arrived during the
    // permissions isn't taken for one installed on the model step.
    const bool firstInstall = m_noModel && !noModel;
    m_noModel = noModel;
    // A running delay isn't restarted: a model installed at 0 ms, removed at 200 and installed
    // again at 400 still finishes the step at 600.
    if (firstInstall && m_flowStep == FlowStep::Model && !m_completed && !m_finishAfterInstall.isActive())
        m_finishAfterInstall.start();
}

void OnboardingViewModel::onDownloadFinished(const QString &variantID)
{
    // The model picked here is the one recordings use. The background
    // streaming download may have been registered first and so have become
    // the default without anyone choosing it.
    const auto &installed = m_models.installedModels();
    const auto picked = std::find_if(installed.begin(), installed.end(),
                                     [&](const auto &model) { return model && model->variantID() == variantID; });
    // A model missing from the list is left alone, and one that is already the default needs no
    // second call.
    if (picked == installed.end() || (*picked)->isDefault())
        return;
    onboardingPermissionsLog().info(u"The model picked during onboarding becomes the default: %1", pub(variantID));
    m_models.setDefault(variantID);
}

void OnboardingViewModel::setState(PermissionStep step, RowState state)
{
    RowState *field = step == PermissionStep::Microphone ? &m_micState
        : step == PermissionStep::ScreenRecording        ? &m_screenState
                                                         : &m_accessState;
    if (*field == state)
        return;
    const RowState before = *field;
    *field = state;
    Q_EMIT rowStatesChanged();
    // Spoken only for a row that was Active. One granted through the pre-denied recheck, or found
    // granted while still Pending, changes without words.
    if (before == RowState::Active && state == RowState::Done) {
        if (step == PermissionStep::Microphone)
            //% "Microphone available."
            announce(qtTrId("onboarding.permissions.a11y.announcement.micGranted"));
        else if (step == PermissionStep::ScreenRecording)
            //% "System audio available."
            announce(qtTrId("onboarding.permissions.a11y.announcement.screenGranted"));
    }
}

void OnboardingViewModel::setFlowStep(FlowStep step)
{
    if (step == m_flowStep)
        return;
    const FlowStep before = m_flowStep;
    m_flowStep = step;
    Q_EMIT flowStepChanged();
    if (before == FlowStep::Permissions && step == FlowStep::Model) {
        //% "Choose a speech model."
        announce(qtTrId("onboarding.a11y.announcement.modelStep"));
    }
}

void OnboardingViewModel::setCurrentStep(PermissionStep step)
{
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    Q_EMIT currentStepChanged();
}

void OnboardingViewModel::track(const QString &event, PermissionStep step)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, {{QStringLiteral("permission"), analyticsName(step)}});
}

void OnboardingViewModel::capture(const QString &event)
{
    if (m_services.analytics)
        m_services.analytics->capture(event);
}

void OnboardingViewModel::announce(const QString &text)
{
    // Stored first, so it already holds this text when the signal goes out. There is no comparison
    // with the previous text, so the same words can be announced twice in a row.
    m_announcement = text;
    Q_EMIT announced(text);
}

} // namespace Corvane

#include "moc_OnboardingViewModel.cpp"
