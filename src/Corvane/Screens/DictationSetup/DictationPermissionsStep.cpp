/*
 * Asks the permissions service for two statuses, keeps the latest answers and announces them
 * through statusesChanged. The questions are static coroutines that may outlive the page, so each
 * carries a guarded pointer to the step and the number of the showing that started it. After
 * waiting they check the pointer before touching the step, and the number before changing a
 * status. Arrival, settings writes, reactivation and refreshStatuses share one refresh, and
 * several may be under way at once.
 */
#include "Corvane/Screens/DictationSetup/DictationPermissionsStep.h"

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/UserDefaults.h"

#include <QGuiApplication>

namespace Corvane {

namespace {

const AnalyticsProperties inputMonitoringProperty{{QStringLiteral("permission"), QStringLiteral("input_monitoring")}};

} // namespace

DictationPermissionsStep::DictationPermissionsStep(UserDefaults &defaults, PermissionsService *permissions,
                                                   AnalyticsClient *analytics, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_permissions(permissions)
    , m_analytics(analytics)
    , m_log(Logger::make(QStringLiteral("DictationSetup.Permissions")))
{
}

void DictationPermissionsStep::appear()
{
    // Drops the watches of a showing that was never ended. On a first appear it returns at once
    // and m_showing goes from 0 to 1; leaving makes it 2 and the next appear 3, so an answer asked
    // for under 1 never matches again.
    disappear();
    m_shown = true;
    ++m_showing;
    m_didCaptureGrant = false;
    // Forgets the last showing's answers, so a permission withdrawn since then is not shown as
    // granted while the first refresh runs.
    setStatuses(PermissionStatus::notDetermined, PermissionStatus::notDetermined);
    // Coming back from the desktop's settings, or any settings write, may
    // have changed what is allowed.
    m_settingsWatch = connect(&m_defaults, &UserDefaults::changed, this,
                              [this] { refresh(QPointer(this), m_showing); });
    // Under a plain QCoreApplication there is no activation to watch, and qGuiApp would cast to
    // the wrong type.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_activeWatch = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                [this](Qt::ApplicationState state) {
                                    if (state == Qt::ApplicationActive)
                                        refresh(QPointer(this), m_showing);
                                });
    }
    refresh(QPointer(this), m_showing);
}

void DictationPermissionsStep::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    ++m_showing; // answers for the showing that ended are dropped
    disconnect(m_settingsWatch);
    disconnect(m_activeWatch);
}

QCoro::Task<void> DictationPermissionsStep::refreshStatuses()
{
    // Uses the current showing without raising it, so a caller can wait for both answers without
    // making the refreshes already under way stale.
    auto refreshing = refresh(QPointer(this), m_showing);
    co_await std::move(refreshing);
}

void DictationPermissionsStep::requestInputMonitoring()
{
    askInputMonitoring(QPointer(this), m_showing);
}

void DictationPermissionsStep::requestMicrophone()
{
    askMicrophone(QPointer(this), m_showing);
}

QCoro::Task<void> DictationPermissionsStep::refresh(QPointer<DictationPermissionsStep> self, quint64 showing)
{
    if (!self || !self->m_permissions)
        co_return;
    // Used again after the first wait, so the service has to outlive the question.
    PermissionsService &permissions = *self->m_permissions;
    auto asking = permissions.status(PermissionKind::inputMonitoring);
    const PermissionStatus inputMonitoring = co_await std::move(asking);
    if (!self || self->m_showing != showing)
        co_return;
    if (inputMonitoring == PermissionStatus::granted)
        self->recordInputMonitoringGrant();
    // Published without waiting for the microphone. The other status is read after the wait, so a
    // result that a request stored meanwhile is not overwritten with an older one.
    self->setStatuses(inputMonitoring, self->m_microphone);
    auto askingMicrophone = permissions.status(PermissionKind::microphone);
    const PermissionStatus microphone = co_await std::move(askingMicrophone);
    if (!self || self->m_showing != showing)
        co_return;
    self->setStatuses(self->m_inputMonitoring, microphone);
}

QCoro::Task<void> DictationPermissionsStep::askInputMonitoring(QPointer<DictationPermissionsStep> self,
                                                               quint64 showing)
{
    if (!self || !self->m_permissions)
        co_return;
    PermissionsService &permissions = *self->m_permissions;
    auto requesting = permissions.request(PermissionKind::inputMonitoring);
    const PermissionStatus result = co_await std::move(requesting);
    if (!self)
        co_return;
    // Recorded before the showing is compared, because the request has been made even if the user
    // has left the page since.
    self->m_defaults.setValue(DictationSettings::inputMonitoringPromptShown, true);
    if (self->m_showing == showing)
        self->setStatuses(result, self->m_microphone);
    if (result == PermissionStatus::granted) {
        if (self->m_showing == showing)
            self->recordInputMonitoringGrant();
    } else {
        // Not tied to the showing: a refusal is reported and the system settings open even when
        // the page was left during the request.
        if (self->m_analytics)
            self->m_analytics->capture(QStringLiteral("dictation_setup_permission_denied"), inputMonitoringProperty);
        permissions.openSystemSettings(PermissionKind::inputMonitoring);
    }
    self->m_log.info(u"Input Monitoring pill tap resolved to %1", pub(caseName(result)));
}

QCoro::Task<void> DictationPermissionsStep::askMicrophone(QPointer<DictationPermissionsStep> self, quint64 showing)
{
    if (!self || !self->m_permissions)
        co_return;
    PermissionsService &permissions = *self->m_permissions;
    // Read before the request, since the result replaces it below. With notDetermined before and
    // denied after, nothing opens; the stored status is then denied, so another denied result on
    // the next tap opens the settings.
    const PermissionStatus before = self->m_microphone;
    auto requesting = permissions.request(PermissionKind::microphone);
    const PermissionStatus result = co_await std::move(requesting);
    if (!self)
        co_return;
    if (self->m_showing == showing)
        self->setStatuses(self->m_inputMonitoring, result);
    // A first refusal at the prompt opens nothing; the next tap does.
    if (result == PermissionStatus::denied && before == PermissionStatus::denied)
        permissions.openSystemSettings(PermissionKind::microphone);
    self->m_log.info(u"Microphone pill tap resolved to %1", pub(caseName(result)));
}

void DictationPermissionsStep::recordInputMonitoringGrant()
{
    // Each refresh that finds the permission granted comes through here, so without the flag one
    // grant would be reported again after every settings write. appear clears it.
    if (m_didCaptureGrant)
        return;
    m_didCaptureGrant = true;
    if (m_analytics)
        m_analytics->capture(QStringLiteral("dictation_setup_permission_granted"), inputMonitoringProperty);
}

void DictationPermissionsStep::setStatuses(PermissionStatus inputMonitoring, PermissionStatus microphone)
{
    // One signal serves both statuses; an unchanged pair stays silent, so repeated refreshes do
    // not disturb the view.
    if (inputMonitoring == m_inputMonitoring && microphone == m_microphone)
        return;
    m_inputMonitoring = inputMonitoring;
    m_microphone = microphone;
    Q_EMIT statusesChanged();
}

} // namespace Corvane

#include "moc_DictationPermissionsStep.cpp"
