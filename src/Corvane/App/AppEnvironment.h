#pragma once

// Values fixed when the application is built: the build environment and the
// two identities shared with the watch helper. Each is read first from the
// build's information table (CMake cache variables CORVANE_ENVIRONMENT,
// CORVANE_APP_GROUP_IDENTIFIER, CORVANE_WATCH_HELPER_BUNDLE_IDENTIFIER; empty
// by default, and for an installed program completed by the
// share/corvane/build-info.ini the install puts beside it, which names both
// identities) and then from the process environment; an empty value counts
// as absent in both places.
//
// current() is worked out once per process: only "production", "staging" and
// "development" (exact case) are recognised, anything else is production
// without a word. A missing helper identity falls back to its production
// value with a fault line naming the information key, at every lookup.
//
// Read from the process environment only:
// - CORVANE_MEMORY_PRESSURE_FILE: a file of the kernel's memory-pressure
//   format ("some avg10=… / full avg10=…") read in place of
//   /proc/pressure/memory (an absolute path; anything else is ignored with an
//   error line). Lets a test, or a person checking the notice, drive the
//   pressure the application sees.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace Corvane {

class AppEnvironment
{
public:
    enum class Kind { production, staging, development };

    // The build's information table and an environment reader; the process's
    // own by default, others in tests.
    using InfoTable = QHash<QString, QString>;
    using EnvironmentReader = std::function<QString(const char *)>;

    static Kind current();
    static QString rawValue(Kind kind);

    static QString appGroupIdentifier();
    static QString watchHelperBundleIdentifier();
    // The memory-pressure file named by the environment, when it names one.
    static std::optional<QString> memoryPressureFile(const EnvironmentReader &environment = &processEnvironment);

    // The lookups themselves, with their inputs given.
    static std::optional<QString> infoOrEnvironmentValue(const InfoTable &info, const EnvironmentReader &environment,
                                                         const QString &infoKey, const char *variable);
    static Kind resolve(const InfoTable &info, const EnvironmentReader &environment);
    static QString helperIdentityValue(const InfoTable &info, const EnvironmentReader &environment,
                                       const QString &infoKey, const char *variable, const QString &productionDefault);

    static const InfoTable &buildInfo();
    // The installed build information for a program in `programFolder`
    // (bin/ or libexec/corvane/ of an install); empty where there is none.
    static InfoTable installedInfo(const QString &programFolder);
    static QString processEnvironment(const char *variable);
};

} // namespace Corvane
