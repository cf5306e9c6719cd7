#include "Corvane/App/OnboardingPreCheck.h"

#include "Corvane/App/AppSettings.h"
#include "Permissions/PermissionKind.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

QCoro::Task<void> OnboardingPreCheck::run(UserDefaults &defaults, PermissionsService &permissions)
{
    const Logger log = Logger::make(QStringLiteral("App"));
    if (defaults.value(AppSettings::onboardingForceShow)) {
        log.info(u"Boot TCC pre-check skipped — onboarding.forceShow override is set.");
        co_return;
    }
    if (defaults.value(AppSettings::hasCompletedOnboarding))
        co_return;
    // One after the other, in this order.
    auto microphone = permissions.status(PermissionKind::microphone);
    const PermissionStatus microphoneStatus = co_await std::move(microphone);
    auto screenRecording = permissions.status(PermissionKind::screenRecording);
    const PermissionStatus screenRecordingStatus = co_await std::move(screenRecording);
    if (microphoneStatus == PermissionStatus::granted && screenRecordingStatus == PermissionStatus::granted) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, true);
        log.info(u"Boot TCC pre-check: both onboarding permissions already granted — skipping onboarding.");
    }
}

QCoro::Task<void> OnboardingPreCheck::runOnThisDesktop(UserDefaults &defaults)
{
    RealPermissionsService permissions(defaults, RealPermissionsService::Desktop::system());
    auto checking = run(defaults, permissions);
    co_await std::move(checking);
}

} // namespace Corvane
