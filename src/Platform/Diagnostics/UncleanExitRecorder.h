#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

// The diagnostic payloads of this platform: a run that did not end cleanly
// (a crash, a kill, a power loss) leaves its marker file behind, and the next
// run turns that marker into a JSON report.
//
// While a run goes on, its marker holds when it started, when it was last
// seen alive (refreshed by touch()), the process's memory figures and its
// last log lines. A clean end removes the marker.
class UncleanExitRecorder
{
public:
    struct Payload
    {
        QDateTime timeStampEnd; // when the unclean run was last seen alive (UTC)
        QByteArray json;        // the report as saved
    };

    explicit UncleanExitRecorder(QString markerPath);

    const QString &markerPath() const { return m_markerPath; }

    // The report of the previous run when its marker is still there, with the
    // system's memory figures of now added. The marker is removed; a marker
    // that cannot be parsed is reported with what can be read of it.
    // Nothing when the previous run ended cleanly, or when the marker
    // belongs to a run that is still alive.
    std::optional<Payload> takePreviousRun();

    // Writes this run's marker (replacing any left over).
    bool begin();
    // Refreshes the marker: last seen now, memory figures, the given log lines.
    bool touch(const QStringList &lastLogLines = {});
    // Removes the marker: this run ended cleanly.
    void end();

private:
    bool writeMarker(const QStringList &lastLogLines);

    QString m_markerPath;
    QDateTime m_startedAt;
};

} // namespace Corvane
