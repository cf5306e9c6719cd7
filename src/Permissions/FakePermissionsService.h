#pragma once

#include "Permissions/PermissionsService.h"
#include "Platform/Broadcast.h"

#include <QHash>

namespace Corvane {

// Permissions in memory for the demo build and for callers' tests, seeded
// with the statuses to report (absent kinds are not determined). A request of
// an undetermined kind grants it (or gives the answer set for prompts); any
// other status stays. Trust streams the reader has dropped are let go.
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
    // What the user answers to a prompt for an undetermined kind (granted
    // unless told otherwise).
    void answerPromptsWith(PermissionStatus answer) { m_answer = answer; }
    int requestCount() const { return m_requests; }
    int settingsOpenCount() const { return m_settingsOpened; }

private:
    PermissionStatus current(PermissionKind kind) const;

    QHash<PermissionKind, PermissionStatus> m_states;
    PermissionStatus m_answer = PermissionStatus::granted;
    int m_requests = 0;
    int m_settingsOpened = 0;
    Broadcast<bool> m_trust;
};

} // namespace Corvane
