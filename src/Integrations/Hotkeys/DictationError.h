#pragma once

#include <QString>

namespace Corvane {

// Why hotkey dictation cannot run as configured, or why a take failed. A
// value, never thrown; equality is member-wise (payloads included).
struct DictationError
{
    enum class Kind {
        inputMonitoringNotGranted, // the hotkey cannot be installed: the keyboard cannot be watched
        engineUnavailable,         // the chosen engine (engineID) cannot be used; fallback names what was used
        targetAppGone,             // the application dictation began in is gone at delivery
        captureFailed              // installing, recording, preparing or delivering failed (reason)
    };

    Kind kind = Kind::captureFailed;
    QString engineID;
    QString fallback;
    QString reason;

    bool operator==(const DictationError &) const = default;

    static DictationError inputMonitoringNotGranted() { return {Kind::inputMonitoringNotGranted, {}, {}, {}}; }
    static DictationError engineUnavailable(QString engineID, QString fallback)
    {
        return {Kind::engineUnavailable, std::move(engineID), std::move(fallback), {}};
    }
    static DictationError targetAppGone() { return {Kind::targetAppGone, {}, {}, {}}; }
    static DictationError captureFailed(QString reason) { return {Kind::captureFailed, {}, {}, std::move(reason)}; }
};

} // namespace Corvane
