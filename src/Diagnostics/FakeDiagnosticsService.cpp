/*
 * Serves a fixed report list from memory, so its coroutines run to their end without suspending.
 * Registering and unregistering do no more than flip a flag and log; listing and composing work
 * the same whichever way the flag stands.
 */
#include "Diagnostics/FakeDiagnosticsService.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &fakeDiagnosticsServiceLog()
{
    static const Logger logger = Logger::make(QStringLiteral("FakeDiagnosticsService"));
    return logger;
}

} // namespace

FakeDiagnosticsService::FakeDiagnosticsService(QList<DiagnosticReport> reports, QString folder)
    : m_reports(std::move(reports))
    , m_directory(std::move(folder))
{
}

QCoro::Task<void> FakeDiagnosticsService::registerForReports()
{
    m_registered = true;
    fakeDiagnosticsServiceLog().debug(u"register() — fake flipped isRegistered=true");
    co_return;
}

QCoro::Task<void> FakeDiagnosticsService::unregisterForReports()
{
    m_registered = false;
    fakeDiagnosticsServiceLog().debug(u"unregister() — fake flipped isRegistered=false");
    co_return;
}

QCoro::Task<QList<DiagnosticReport>> FakeDiagnosticsService::listReports()
{
    // A copy of its own: co_return of a member would hand the member itself
    // to the promise, which moves from it.
    QList<DiagnosticReport> reports = m_reports;
    co_return reports;
}

QCoro::Task<std::optional<QUrl>> FakeDiagnosticsService::composeMailto(QString recipient)
{
    if (m_reports.isEmpty()) {
        fakeDiagnosticsServiceLog().debug(u"composeMailto — no reports to share");
        co_return std::nullopt;
    }
    // The first report in the order given to the constructor is used; nothing is sorted by date
    // here. The reference holds because nothing suspends or changes the list before the link is
    // built.
    const DiagnosticReport &first = m_reports.first();
    const QString payload = QStringLiteral("(fake report body — %1 bytes)").arg(first.sizeBytes);
    co_return mailtoLink(recipient, first, payload);
}

} // namespace Corvane
