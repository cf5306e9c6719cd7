#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

namespace Corvane {

class ModelContext;
class Recording;
class UserDefaults;

// A one-time start-up migration: stored recordings without a bookmark get one
// when their audio file is found in the recordings folder: "<id>.m4a" for a
// single-source recording, the microphone track its sidecar names for a
// mixed one ("<id>.meta.json" unless the row stores another sidecar name).
// A finished pass sets RecordingSettings::bookmarkBackfillCompleted, also
// when some rows had no file (those are not retried); a failed fetch or save
// is logged, leaves the flag unset and the rows as they were stored, and the
// whole pass runs again at the next launch.
struct RecordingBookmarkBackfill
{
    using MakeBookmark = std::function<std::optional<QByteArray>(const QUrl &)>;

    UserDefaults &defaults;
    QUrl recordingsDirectory;
    // Production passes RecordingBookmark::makeBookmark.
    MakeBookmark makeBookmark;

    // Main thread, in the given (main) context; throws nothing.
    QCoro::Task<> run(ModelContext &modelContext) const;

    // The microphone track of a mixed recording, from its sidecar; none when
    // the sidecar is missing, unreadable or undecodable (logged at debug
    // level) or names no microphone track.
    std::optional<QUrl> mixedAudioURL(const Recording &recording) const;
};

} // namespace Corvane
