#pragma once

// Before the library opens: when both capabilities onboarding walks through
// (the microphone and system audio) are there already, onboarding has
// nothing to ask and is marked done, so the first window shows the library.
// "onboarding.forceShow" keeps onboarding (nothing is read, one line says
// so); a completed onboarding reads nothing. Only statuses are read, nothing
// is requested; "hasCompletedOnboarding" is never set back to false here.
// Lines under the category "App". Main thread.

#include <qcoro/qcorotask.h>

namespace Corvane {

class PermissionsService;
class UserDefaults;

class OnboardingPreCheck
{
public:
    // `defaults` and `permissions` must outlive the task.
    static QCoro::Task<void> run(UserDefaults &defaults, PermissionsService &permissions);
    // Over this session's own capabilities.
    static QCoro::Task<void> runOnThisDesktop(UserDefaults &defaults);
};

} // namespace Corvane
