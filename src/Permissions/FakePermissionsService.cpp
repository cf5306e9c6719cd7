#include "Permissions/FakePermissionsService.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &fakePermissionsServiceLog()
{
    static const Logger logger = Logger::make(QStringLiteral("FakePermissionsService"));
    return logger;
}

} // namespace

FakePermissionsService::FakePermissionsService(QHash<PermissionKind, PermissionStatus> states)
    : m_states(std::move(states))
{
}

PermissionStatus FakePermissionsService::current(PermissionKind kind) const
{
    return m_states.value(kind, PermissionStatus::notDetermined);
}

QCoro::Task<PermissionStatus> FakePermissionsService::status(PermissionKind kind)
{
    const PermissionStatus result = current(kind);
    fakePermissionsServiceLog().debug(u"status(%1) -> %2", pub(caseName(kind)), pub(caseName(result)));
    co_return result;
}

QCoro::Task<PermissionStatus> FakePermissionsService::request(PermissionKind kind)
{
    ++m_requests;
    if (current(kind) == PermissionStatus::notDetermined)
        m_states.insert(kind, m_answer);
    const PermissionStatus result = current(kind);
    fakePermissionsServiceLog().debug(u"request(%1) -> %2", pub(caseName(kind)), pub(caseName(result)));
    co_return result;
}

void FakePermissionsService::openSystemSettings(PermissionKind kind)
{
    ++m_settingsOpened;
    fakePermissionsServiceLog().debug(u"openSystemSettings(for: %1) — fake no-op", pub(caseName(kind)));
}

void FakePermissionsService::quitAndReopen()
{
    fakePermissionsServiceLog().debug(u"quitAndReopen() — fake no-op");
}

AsyncChannel<bool> FakePermissionsService::accessibilityTrustChanges()
{
    return m_trust.subscribe();
}

void FakePermissionsService::simulateAccessibilityActivation(bool trusted)
{
    m_states.insert(PermissionKind::accessibility, trusted ? PermissionStatus::granted : PermissionStatus::denied);
    m_trust.send(trusted);
    fakePermissionsServiceLog().debug(u"simulateAccessibilityActivation(trusted: %1) — yielded to %2 continuations",
                                      pub(trusted), pub(qint64(m_trust.subscriberCount())));
}

} // namespace Corvane
