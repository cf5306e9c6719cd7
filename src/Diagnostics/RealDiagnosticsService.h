#pragma once

#include "Diagnostics/DiagnosticsService.h"
#include "Platform/Diagnostics/UncleanExitRecorder.h"

#include <QObject>
#include <QTimer>

#include <vector>

namespace Corvane {

// Reports of unclean exits, saved as JSON files in "Corvane/diagnostics"
// under the data folder. While registered, the running session keeps a hidden
// marker file in that folder, refreshed every half minute with its memory
// figures and last log lines; a clean end (unregister, or the service going
// away with the application) removes it. Registering finds the marker a
// crashed or killed run left behind and saves it as a report named after the
// time that run was last seen alive. Main thread only.
class RealDiagnosticsService final : public QObject, public DiagnosticsService
{
    Q_OBJECT

public:
    // An empty folder means the default one.
    explicit RealDiagnosticsService(const QString &folder = {}, QObject *parent = nullptr);
    ~RealDiagnosticsService() override;

    QString diagnosticsDirectory() const override { return m_directory; }
    QCoro::Task<void> registerForReports() override;
    QCoro::Task<void> unregisterForReports() override;
    QCoro::Task<QList<DiagnosticReport>> listReports() override;
    QCoro::Task<std::optional<QUrl>> composeMailto(QString recipient) override;

    bool isRegistered() const { return m_registered; }
    QString sessionMarkerPath() const { return m_recorder.markerPath(); }

    // Saves each payload as "<end time>.json", replacing a file of that name;
    // a payload that cannot be written is logged and lost, the others are saved.
    void receivePayloads(const std::vector<UncleanExitRecorder::Payload> &payloads);

    // How often the session marker is refreshed while registered.
    void setHeartbeatInterval(std::chrono::milliseconds interval) { m_heartbeat.setInterval(interval); }

private:
    void ensureDirectoryExists();
    void heartbeat();

    QString m_directory;
    bool m_registered = false;
    UncleanExitRecorder m_recorder;
    QTimer m_heartbeat;
};

} // namespace Corvane
