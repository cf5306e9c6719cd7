/*
 * Turns the permissions service's answers for one gate into a single status and a list of
 * requirements. check() and requestOrOpenSettings() both run coroutines that end in read(), which
 * collects one status per kind and passes them to apply(); apply() stores them, derives the gate's
 * status and signals a change. m_statuses runs parallel to kinds(m_gate), so an index means the
 * same requirement in both. The caller of read() raises the checking count and read() lowers it
 * once it has applied its result.
 */
#include "Corvane/Screens/Onboarding/PermissionGateViewModel.h"

#include "Permissions/PermissionsService.h"
#include "Platform/Logging/Logger.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &permissionGateLog()
{
    static const Logger logger = Logger::make(QStringLiteral("PermissionGate"));
    return logger;
}

} // namespace

PermissionGateViewModel::PermissionGateViewModel(Gate gate, PermissionsService &permissions, QObject *parent)
    : ViewModel(parent)
    , m_gate(gate)
    , m_permissions(permissions)
    , m_statuses(kinds(gate).size(), PermissionStatus::denied)
{
}

std::vector<PermissionKind> PermissionGateViewModel::kinds(Gate gate)
{
    if (gate == Gate::InputMonitoring)
        return {PermissionKind::inputMonitoring, PermissionKind::accessibility};
    return {PermissionKind::screenRecording};
}

QVariantList PermissionGateViewModel::requirements() const
{
    QVariantList list;
    const auto all = kinds(m_gate);
    for (size_t i = 0; i < all.size(); ++i)
        list << QVariantMap{{QStringLiteral("kind"), caseName(all[i])},
                            {QStringLiteral("granted"), m_statuses[i] == PermissionStatus::granted},
                            {QStringLiteral("asked"), m_statuses[i] != PermissionStatus::notDetermined}};
    return list;
}

bool PermissionGateViewModel::needsAsking() const
{
    // One unasked requirement is enough: granted with notDetermined gives true, granted with
    // denied gives false. Before the first read the constructor's denied entries make this false.
    return std::ranges::find(m_statuses, PermissionStatus::notDetermined) != m_statuses.end();
}

void PermissionGateViewModel::check()
{
    // Raised here because read() only lowers the count; a caller that left this out would take
    // away the count of another read still under way.
    setChecking(+1);
    run([this](CancellationToken token) -> QCoro::Task<void> { co_await read(token); });
}

QCoro::Task<void> PermissionGateViewModel::read(CancellationToken token)
{
    std::vector<PermissionStatus> statuses;
    for (const PermissionKind kind : kinds(m_gate)) {
        auto reading = m_permissions.status(kind);
        statuses.push_back(co_await std::move(reading));
        // Leaves before apply() when the token was cancelled during the wait, so a cancelled read
        // changes no status.
        token.throwIfCancelled();
    }
    apply(statuses);
    setChecking(-1);
    Q_EMIT checked();
}

void PermissionGateViewModel::requestOrOpenSettings()
{
    run([this](CancellationToken token) -> QCoro::Task<void> {
        bool helpOpened = false;
        const auto all = kinds(m_gate);
        for (size_t i = 0; i < all.size(); ++i) {
            // Goes by the last applied read, so before the first one each requirement is
            // requested.
            if (m_statuses[i] == PermissionStatus::granted)
                continue;
            auto asking = m_permissions.request(all[i]);
            const PermissionStatus result = co_await std::move(asking);
            token.throwIfCancelled();
            // With both requirements still missing, both are requested but only the help of the
            // first opens. restartRequired counts as missing here too.
            if (result != PermissionStatus::granted && !helpOpened) {
                m_permissions.openSystemSettings(all[i]);
                helpOpened = true;
            }
        }
        setChecking(+1);
        co_await read(token);
    });
}

void PermissionGateViewModel::quitAndReopen()
{
    m_permissions.quitAndReopen();
}

void PermissionGateViewModel::apply(const std::vector<PermissionStatus> &statuses)
{
    const auto is = [&](PermissionStatus wanted) {
        return std::any_of(statuses.begin(), statuses.end(), [&](PermissionStatus s) { return s == wanted; });
    };
    Status status = Status::NotGranted;
    if (std::all_of(statuses.begin(), statuses.end(),
                    [](PermissionStatus s) { return s == PermissionStatus::granted; }))
        status = Status::Granted;
    else if (m_gate == Gate::ScreenRecording && is(PermissionStatus::restartRequired))
        status = Status::RestartRequired;
    // Must be worked out before the members are overwritten. The vector is compared as well
    // because requirements and needsAsking share the signal: a move from notDetermined to denied
    // leaves the status at NotGranted, yet both of them change.
    const bool changed = statuses != m_statuses || status != m_status;
    m_statuses = statuses;
    m_status = status;
    QStringList read;
    const auto all = kinds(m_gate);
    for (size_t i = 0; i < all.size(); ++i)
        read << caseName(all[i]) + u'=' + caseName(statuses[i]);
    permissionGateLog().debug(u"Gate statuses: %1", pub(read.join(u' ')));
    if (changed)
        Q_EMIT statusChanged();
}

void PermissionGateViewModel::setChecking(int delta)
{
    const bool before = isChecking();
    // The count never drops below zero, and only a crossing between 0 and 1 signals: a second
    // overlapping read (1 to 2) emits nothing.
    m_checking = std::max(0, m_checking + delta);
    if (before != isChecking())
        Q_EMIT isCheckingChanged();
}

} // namespace Corvane

#include "moc_PermissionGateViewModel.cpp"
