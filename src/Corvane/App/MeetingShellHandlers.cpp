#include "Corvane/App/MeetingShellHandlers.h"

#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Meetings/MeetingPlatformDisplayName.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingLifecycle.h"

#include <exception>

namespace Corvane {

namespace {

QCoro::Task<void> stopNow(std::weak_ptr<MeetingLifecycle> weak)
{
    auto lifecycle = weak.lock();
    if (!lifecycle)
        co_return;
    auto stopping = lifecycle->stopNow();
    co_await std::move(stopping);
}

QCoro::Task<void> launch(std::weak_ptr<MeetingCaptureLauncher> weak, DetectedCall call)
{
    auto launcher = weak.lock();
    if (!launcher)
        co_return;
    const QString title = call.title.value_or(meetingPlatformDisplayName(call.platform));
    QString failure;
    try {
        auto launching = launcher->launchCapture(
            MeetingCaptureRequest{call.id, title, call.platform, call.scheduledEndAt, std::nullopt});
        co_await std::move(launching);
    } catch (const CorvaneError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (!failure.isNull())
        Logger::make(QStringLiteral("App"))
            .error(u"Sidebar Record: startMeetingCapture failed for %1: %2", pub(call.id), pub(failure));
}

} // namespace

namespace MeetingShellHandlers {

std::function<void()> stopMeeting(std::weak_ptr<MeetingLifecycle> lifecycle)
{
    return [lifecycle] { [[maybe_unused]] auto task = stopNow(lifecycle); };
}

std::function<void(const DetectedCall &)> startCapture(std::weak_ptr<MeetingCaptureLauncher> launcher)
{
    return [launcher](const DetectedCall &call) { [[maybe_unused]] auto task = launch(launcher, call); };
}

} // namespace MeetingShellHandlers

} // namespace Corvane
