#pragma once

#include "Recording/ScreenCaptureAppEnumerator.h"

#include <QStringList>

#include <chrono>

namespace Corvane {

// A fixed list of applications for the demo build and callers' tests, or
// the enumerator's error when `failure` is set. Every application is an
// ordinary one unless its id is in `hidden`; none has an icon. A `delay`
// answers later, as a real sound server does.
class FakeScreenCaptureAppEnumerator : public ScreenCaptureAppEnumerating
{
public:
    explicit FakeScreenCaptureAppEnumerator(std::vector<ScreenCaptureApp> apps = demoApplications());
    QCoro::Task<std::vector<ScreenCaptureApp>> shareableApplications() override;
    bool isOrdinaryApplication(const ScreenCaptureApp &app) const override { return !hidden.contains(app.id); }
    QString iconName(const ScreenCaptureApp &) const override { return {}; }

    // A few applications that play sound, sorted by name.
    static std::vector<ScreenCaptureApp> demoApplications();

    std::vector<ScreenCaptureApp> apps;
    QStringList hidden;
    QString failure;
    int callCount = 0;
    std::chrono::milliseconds delay{0};
};

} // namespace Corvane
