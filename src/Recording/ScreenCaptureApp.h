#pragma once

#include <QString>

#include <cstdint>

namespace Corvane {

// One running application whose sound the system-audio capture can hear.
// `id` and `bundleIdentifier` are its desktop-file id when the application
// names one, else its executable name.
struct ScreenCaptureApp
{
    QString id;
    QString bundleIdentifier;
    QString applicationName;
    int32_t processID = 0;

    bool operator==(const ScreenCaptureApp &) const = default;
};

} // namespace Corvane
