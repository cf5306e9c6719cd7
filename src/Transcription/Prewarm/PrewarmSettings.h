#pragma once

#include <QString>

namespace Corvane {

class UserDefaults;

// The user's switch for loading the speech model ahead of use.
struct PrewarmSettings {
    bool prewarmEnabled = true;

    static constexpr auto storageKey = "perf.prewarmEnabled";

    // The switch as stored: absent, or anything but a Boolean, reads as on.
    static PrewarmSettings read(const UserDefaults &defaults);

    bool operator==(const PrewarmSettings &) const = default;
};

} // namespace Corvane
