#include "Corvane/Dictation/QuickDictateLauncher.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/AnalyticsClient.h"

#include <QPointer>

namespace Corvane {

QuickDictateLauncher::QuickDictateLauncher(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("QuickDictateLauncher")))
{
}

QuickDictateLauncher::~QuickDictateLauncher() = default;

QCoro::Task<void> QuickDictateLauncher::openQuickDictate()
{
    m_log.info(u"openQuickDictate called.");
    // Before anything of ours can take the focus.
    DictationTarget target = m_services.captureTarget ? m_services.captureTarget() : DictationTarget();
    if (target.pid != 0 && target.pid == m_services.ownPid) {
        m_log.info(u"The active window is our own; Quick Dictate has no target.");
        target = DictationTarget();
    }
    m_pendingTarget = target;

    const QPointer<QuickDictateLauncher> self(this);
    PermissionStatus mic = co_await m_services.permissions.status(PermissionKind::microphone);
    if (!self)
        co_return;
    if (mic == PermissionStatus::notDetermined) {
        m_log.info(u"Requesting mic permission (reason=%1).", pub(QStringLiteral("preflight")));
        capture(QStringLiteral("quick_dictate_mic_permission_requested"),
                {{QStringLiteral("trigger"), QStringLiteral("preflight")}});
        mic = co_await m_services.permissions.request(PermissionKind::microphone);
        if (!self)
            co_return;
        m_log.info(u"Mic permission resolved to %1.", pub(caseName(mic)));
    }
    m_log.info(u"Preflight resolved: %1 (mic=%2)",
               pub(mic == PermissionStatus::granted ? QStringLiteral("ready") : QStringLiteral("typingOnly")),
               pub(caseName(mic)));
    if (mic == PermissionStatus::granted)
        capture(QStringLiteral("quick_dictate_prereq_skipped"),
                {{QStringLiteral("reason"), QStringLiteral("model_installed")}});
    m_services.eventBus.post(AppEvent::openQuickDictateWindow());
}

DictationTarget QuickDictateLauncher::takeTarget()
{
    const DictationTarget target = m_pendingTarget.value_or(DictationTarget());
    m_pendingTarget.reset();
    return target;
}

void QuickDictateLauncher::capture(const QString &event, const AnalyticsProperties &properties)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

} // namespace Corvane
