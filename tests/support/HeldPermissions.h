#pragma once

// Permissions whose answers wait at a gate: the statuses and prompt answers
// of an in-memory service, given only once the test opens the gate, so a
// test can close a view model while it waits for one.

#include "Permissions/FakePermissionsService.h"
#include "support/Gate.h"

namespace Corvane::Testing {

class HeldPermissions final : public PermissionsService
{
public:
    explicit HeldPermissions(QHash<PermissionKind, PermissionStatus> states = {})
        : m_inner(std::move(states))
    {
    }

    QCoro::Task<PermissionStatus> status(PermissionKind kind) override
    {
        co_await gate.wait();
        auto answer = m_inner.status(kind);
        co_return co_await std::move(answer);
    }
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override
    {
        co_await gate.wait();
        auto answer = m_inner.request(kind);
        co_return co_await std::move(answer);
    }
    void openSystemSettings(PermissionKind kind) override { m_inner.openSystemSettings(kind); }
    void quitAndReopen() override { m_inner.quitAndReopen(); }
    AsyncChannel<bool> accessibilityTrustChanges() override { return m_inner.accessibilityTrustChanges(); }

    Gate gate;

private:
    FakePermissionsService m_inner;
};

} // namespace Corvane::Testing
