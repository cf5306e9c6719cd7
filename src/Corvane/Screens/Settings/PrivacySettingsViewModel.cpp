/*
 * Keeps the diagnostics service in step with the stored sharing switch, counts the stored reports
 * and prepares an e-mail about one of them. The switch lives in the user defaults; apply() carries
 * it to the service and then reads the report list. Each path that lists reports ends in
 * setReportCount(), the one place where the count changes and is signalled.
 */
#include "Corvane/Screens/Settings/PrivacySettingsViewModel.h"

#include "Corvane/Screens/Support/SupportViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Diagnostics/DiagnosticsService.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// The list is read only after the registration or removal has finished, so the count reflects the
// service's new state. The service is held by reference across the suspensions and must outlive
// the task.
QCoro::Task<QList<DiagnosticReport>> applyThenList(DiagnosticsService &diagnostics, bool enabled)
{
    if (enabled)
        co_await diagnostics.registerForReports();
    else
        co_await diagnostics.unregisterForReports();
    co_return co_await diagnostics.listReports();
}

} // namespace

PrivacySettingsViewModel::PrivacySettingsViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_diagnostics(dependencies.diagnostics)
    , m_openUrl(std::move(dependencies.openUrl))
    , m_reveal(std::move(dependencies.reveal))
    , m_log(Logger::make(QStringLiteral("PrivacySettingsViewModel")))
{
    // This subscription is what emits shareEnabledChanged; the setter itself does not.
    m_defaults.onChange(AppSettings::diagnosticsShareEnabled, this, [this](bool) { Q_EMIT shareEnabledChanged(); });
}

QUrl PrivacySettingsViewModel::mailtoFor(const QString &recipient, const DiagnosticReport &report)
{
    // Everything but the unreserved characters is escaped, so every mail
    // program reads the texts back unchanged.
    //% "Corvane diagnostic report — %1"
    const QByteArray subject = QUrl::toPercentEncoding(qtTrId("settings.privacy.mail.subject").arg(report.id));
    //% "Please attach the diagnostic report saved at:\n%1"
    const QByteArray body = QUrl::toPercentEncoding(qtTrId("settings.privacy.mail.body").arg(report.filePath));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    // Both texts are already escaped, so the only bare "&" is the one that separates the two
    // fields. A folder named "A&B" appears as "A%26B" and does not cut the body short. Strict mode
    // fits because the query is passed in encoded form.
    url.setQuery(QString::fromLatin1("subject=" + subject + "&body=" + body), QUrl::StrictMode);
    return url;
}

bool PrivacySettingsViewModel::shareEnabled() const
{
    return m_defaults.value(AppSettings::diagnosticsShareEnabled);
}

void PrivacySettingsViewModel::setShareEnabled(bool enabled)
{
    m_defaults.setValue(AppSettings::diagnosticsShareEnabled, enabled);
    apply(enabled);
}

// reload() gives a count without waiting for the service to register or unregister; apply() then
// lists again once that is done. When both find the same number, the signal is emitted at most
// once.
void PrivacySettingsViewModel::appear()
{
    reload();
    apply(shareEnabled());
}

void PrivacySettingsViewModel::showFolder()
{
    if (m_reveal)
        m_reveal(m_diagnostics.diagnosticsDirectory());
}

// Reads the list afresh instead of relying on the last count, and updates that count on the way.
// With no reports it stops before opening anything.
void PrivacySettingsViewModel::emailLatestReport()
{
    run([&diagnostics = m_diagnostics] { return diagnostics.listReports(); },
        [this](const QList<DiagnosticReport> &reports) {
            setReportCount(int(reports.size()));
            if (reports.isEmpty()) {
                m_log.info(u"emailLatestReport — no reports to share");
                return;
            }
            // Taking the front relies on listReports() returning the newest report first.
            const DiagnosticReport &newest = reports.front();
            // Each callback is optional and tested on its own, so the file can be revealed even
            // when links cannot be opened.
            if (m_reveal)
                m_reveal(newest.filePath);
            if (m_openUrl)
                m_openUrl(mailtoFor(SupportViewModel::Endpoints::product().supportEmail, newest));
        });
}

void PrivacySettingsViewModel::apply(bool enabled)
{
    run([&diagnostics = m_diagnostics, enabled] { return applyThenList(diagnostics, enabled); },
        [this, enabled](const QList<DiagnosticReport> &reports) {
            if (enabled)
                m_log.info(u"setShareEnabled(true) — diagnostics subscriber registered");
            else
                m_log.info(u"setShareEnabled(false) — diagnostics subscriber removed");
            setReportCount(int(reports.size()));
        });
}

void PrivacySettingsViewModel::reload()
{
    run([&diagnostics = m_diagnostics] { return diagnostics.listReports(); },
        [this](const QList<DiagnosticReport> &reports) { setReportCount(int(reports.size())); });
}

void PrivacySettingsViewModel::setReportCount(int count)
{
    if (count == m_reportCount)
        return;
    m_reportCount = count;
    Q_EMIT reportCountChanged();
}

} // namespace Corvane

#include "moc_PrivacySettingsViewModel.cpp"
