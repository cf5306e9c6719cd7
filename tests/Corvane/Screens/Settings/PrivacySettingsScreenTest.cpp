// The privacy pane over the real diagnostics service and its report folder:
// showing the pane re-applies the stored switch (removing a subscriber that
// was never there, with its log line), a flip stores the switch and
// registers, the count follows the report files, and the e-mail names the
// newest report's file (which is shown for attaching) rather than carrying
// the report.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/Settings/PrivacySettingsViewModel.h"
#include "Corvane/Screens/Support/SupportViewModel.h"
#include "Diagnostics/DiagnosticReport.h"
#include "Diagnostics/RealDiagnosticsService.h"
#include "Platform/Localization/Translations.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

struct PrivacyPane
{
    PrivacyPane()
        : service(reports.path())
        , model({*defaults, service, [this](const QUrl &url) { opened << url; },
                 [this](const QString &path) { revealed << path; }})
    {
        // The mail's texts come from the text table, as in the program.
        static const bool translated = installTranslations(*QCoreApplication::instance());
        EXPECT_TRUE(translated);
    }

    // A report file as the service saves them, ended at `end`.
    QString addReport(const QDateTime &end, const QByteArray &payload = "{\"crash\": true}")
    {
        QFile file(QDir(reports.path()).filePath(DiagnosticReport::fileNameFor(end)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(payload);
        return file.fileName();
    }

    TempDir reports;
    TestUserDefaults defaults;
    RealDiagnosticsService service;
    QList<QUrl> opened;
    QStringList revealed;
    PrivacySettingsViewModel model;
};

} // namespace

TEST(PrivacySettings, ShowingThePaneReappliesTheStoredSwitchAndCountsTheReports)
{
    PrivacyPane pane;
    pane.addReport(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
    pane.addReport(QDateTime(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC));
    LogCapture log;
    pane.model.appear();
    ASSERT_TRUE(settle(pane.model));
    EXPECT_EQ(pane.model.reportCount(), 2);
    EXPECT_FALSE(pane.service.isRegistered());
    EXPECT_TRUE(log.contains(QStringLiteral("setShareEnabled(false) — diagnostics subscriber removed")));

    pane.model.setShareEnabled(true);
    ASSERT_TRUE(settle(pane.model));
    EXPECT_TRUE(pane.service.isRegistered());
    EXPECT_TRUE(pane.defaults->value(AppSettings::diagnosticsShareEnabled));
    EXPECT_TRUE(log.contains(QStringLiteral("setShareEnabled(true) — diagnostics subscriber registered")));
    ASSERT_TRUE(pane.defaults->sync());
    EXPECT_TRUE(pane.defaults.reopened()->value(AppSettings::diagnosticsShareEnabled)) << "kept for the next start";
}

TEST(PrivacySettings, TheEmailNamesTheNewestReportsFileAndShowsIt)
{
    PrivacyPane pane;
    pane.addReport(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
    const QString newest = pane.addReport(QDateTime(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC),
                                          QByteArray(20000, 'x'));
    pane.model.emailLatestReport();
    ASSERT_TRUE(settle(pane.model));
    ASSERT_EQ(pane.opened.size(), 1);
    const QUrl mail = pane.opened.front();
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), SupportViewModel::Endpoints::product().supportEmail);
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Corvane diagnostic report — 2026-05-02T09-00-00Z"));
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).endsWith(newest));
    EXPECT_LT(mail.toEncoded().size(), 600) << "short enough for every mail program";
    EXPECT_EQ(pane.revealed, QStringList{newest});

    pane.model.showFolder();
    EXPECT_EQ(pane.revealed.back(), pane.reports.path());
}

TEST(PrivacySettings, WithoutReportsNoEmailIsComposed)
{
    PrivacyPane pane;
    LogCapture log;
    pane.model.emailLatestReport();
    ASSERT_TRUE(settle(pane.model));
    EXPECT_TRUE(pane.opened.isEmpty());
    EXPECT_TRUE(pane.revealed.isEmpty());
    EXPECT_EQ(pane.model.reportCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("emailLatestReport — no reports to share")));
}
