#pragma once

#include "Permissions/PermissionKind.h"
#include "Platform/AsyncChannel.h"

#include <QCoroTask>

namespace Corvane {

// The one place the application asks whether it may use the microphone,
// system audio, contacts, calendars, accessibility and keyboard input, and
// asks for them. No operation fails: problems become statuses.
class PermissionsService
{
public:
    virtual ~PermissionsService() = default;

    // The current status, asking nothing of the user.
    virtual QCoro::Task<PermissionStatus> status(PermissionKind kind) = 0;
    // Asks for the permission where that is possible and returns the result.
    virtual QCoro::Task<PermissionStatus> request(PermissionKind kind) = 0;
    // Shows the user where the permission is granted.
    virtual void openSystemSettings(PermissionKind kind) = 0;
    // Starts a new instance of the application and ends this one.
    virtual void quitAndReopen() = 0;
    // A new stream on each call: whether accessibility is usable, each time
    // the desktop reports a change of the active window or of the
    // accessibility setting. It yields nothing until then and ends when the
    // reader drops it.
    virtual AsyncChannel<bool> accessibilityTrustChanges() = 0;
};

} // namespace Corvane
