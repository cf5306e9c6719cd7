#pragma once

#include "Diagnostics/DiagnosticsService.h"

namespace Corvane {

// Diagnostics for the demo build: a fixed list of reports, no files read or
// written.
class FakeDiagnosticsService final : public DiagnosticsService
{
public:
    FakeDiagnosticsService(QList<DiagnosticReport> reports, QString folder);

    QString diagnosticsDirectory() const override { return m_directory; }
    QCoro::Task<void> registerForReports() override;
    QCoro::Task<void> unregisterForReports() override;
    // The reports in the order given.
    QCoro::Task<QList<DiagnosticReport>> listReports() override;
    // The first report, with a stand-in body naming its size.
    QCoro::Task<std::optional<QUrl>> composeMailto(QString recipient) override;

    bool isRegistered() const { return m_registered; }

private:
    QList<DiagnosticReport> m_reports;
    bool m_registered = false;
    QString m_directory;
};

} // namespace Corvane
