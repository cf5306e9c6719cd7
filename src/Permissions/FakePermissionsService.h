#pragma once

#include "Permissions/PermissionsService.h"
#include "Platform/Broadcast.h"

#include <QHash>

namespace Corvane {

// Permissions in memory for the demo build and for callers' tests, seeded
// with the statuses to report (absent kinds are not determined). A request of
// an undetermined kind grants it; any other status stays. Trust streams the
// reader has dropped are let go.
class FakePermissionsService final : public PermissionsService
{
public:
    explicit FakePermissionsService(QHash<PermissionKind, PermissionStatus> states = {});

    QCoro::Task<PermissionStatus> status(PermissionKind kind) override;
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
    void openSystemSettings(PermissionKind kind) override;
    void quitAndReopen() override;
    AsyncChannel<bool> accessibilityTrustChanges() override;

    // Stores the accessibility status and tells every live trust stream.
    void simulateAccessibilityActivation(bool trusted);

private:
    PermissionStatus current(PermissionKind kind) const;

    QHash<PermissionKind, PermissionStatus> m_states;
    Broadcast<bool> m_trust;
};

} // namespace Corvane
