#pragma once

// The audio of the cloud connection check: one second of silence, 16 kHz
// mono AAC at 32 kbit/s, in "corvane-connect-silence-<UUID>.m4a" (upper-case
// UUID) inside `folder`. Returns the file's path; throws a CorvaneError with a
// readable description when it cannot be written, and then leaves no partial
// file behind. The caller removes the file when it is done with it.

#include <QString>

namespace Corvane {

QString makeSilenceFile(const QString &folder);

// The name every such file starts with.
inline constexpr QLatin1StringView kSilenceFilePrefix{"corvane-connect-silence-"};

} // namespace Corvane
