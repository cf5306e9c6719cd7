#include "Recording/FakeScreenCaptureAppEnumerator.h"

#include <QCoroTimer>

namespace Corvane {

FakeScreenCaptureAppEnumerator::FakeScreenCaptureAppEnumerator(std::vector<ScreenCaptureApp> apps)
    : apps(std::move(apps))
{
}

std::vector<ScreenCaptureApp> FakeScreenCaptureAppEnumerator::demoApplications()
{
    return {
        {QStringLiteral("org.example.Meet"), QStringLiteral("org.example.Meet"), QStringLiteral("Meet"), 0},
        {QStringLiteral("org.example.Music"), QStringLiteral("org.example.Music"), QStringLiteral("Music"), 0},
        {QStringLiteral("org.example.Podcasts"), QStringLiteral("org.example.Podcasts"), QStringLiteral("Podcasts"),
         0},
    };
}

QCoro::Task<std::vector<ScreenCaptureApp>> FakeScreenCaptureAppEnumerator::shareableApplications()
{
    ++callCount;
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    if (!failure.isEmpty())
        throw ScreenCaptureAppEnumeratorError(ScreenCaptureAppEnumeratorErrorCode::shareableContentFailed, failure,
                                              ErrorDomain::audio, ErrorKind::audioDeviceUnavailable);
    // A copy: the list answers every call.
    co_return std::vector<ScreenCaptureApp>(apps);
}

} // namespace Corvane
