// The about pane: the version line with a dash for a missing part, the year
// line, and the Support link, offered only while the support page exists,
// which shows that page and brings the main window forward every time.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/AppState/SidebarDestination.h"
#include "Corvane/Screens/Settings/AboutSettingsViewModel.h"

#include "support/LogCapture.h"
#include "support/Screens/ScreenFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(AboutSettings, TheVersionLineShowsADashForAMissingPart)
{
    ScreenFixture fixture; // the application's English texts
    struct Row
    {
        QString version;
        QString build;
        QString expected;
    };
    const std::vector<Row> rows{
        {QStringLiteral("1.4.0"), QStringLiteral("812"), QStringLiteral("Version 1.4.0 (812)")},
        {QString(), QStringLiteral("812"), QStringLiteral("Version — (812)")},
        {QStringLiteral("1.4.0"), QString(), QStringLiteral("Version 1.4.0 (—)")},
        {QString(), QStringLiteral(" "), QStringLiteral("Version — (—)")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(AboutSettingsViewModel::versionLine(row.version, row.build), row.expected);
}

TEST(AboutSettings, TheYearLineAndTheWebPages)
{
    ScreenFixture fixture;
    auto *about = fixture.makeViewModel<AboutSettingsViewModel>(QStringLiteral("settings.about"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->yearText(), QStringLiteral("© %1 Corvane").arg(QDate::currentDate().year()));
    for (const QUrl &url : {about->websiteUrl(), about->privacyUrl(), about->termsUrl()}) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(url.host(), QStringLiteral("corvane.app"));
    }
    // The application's table has the support page: the link is offered and shows it.
    EXPECT_TRUE(about->canOpenSupport());
    about->openSupport();
    EXPECT_EQ(fixture.services().lifecycle.appCoordinator->selection(),
              SidebarDestination::of(SidebarDestination::Case::support));
}

TEST(AboutSettings, SupportShowsTheSupportPageAndBringsTheMainWindowForward)
{
    AppCoordinator coordinator;
    ScreenNavigator navigator(coordinator, [](const QString &route) {
        return route == QStringLiteral("support") ? ScreenNavigator::Placement::destination
                                                  : ScreenNavigator::Placement::unavailable;
    });
    int raised = 0;
    AboutSettingsViewModel about(coordinator, navigator, {QStringLiteral("1.0"), QString(), QDate(2026, 3, 1)},
                                 [&raised] { ++raised; });
    EXPECT_EQ(about.yearText(), QStringLiteral("© 2026 Corvane"));
    ASSERT_TRUE(about.canOpenSupport());
    coordinator.pushDetail({QStringLiteral("transcript"), std::nullopt});

    LogCapture log;
    about.openSupport();
    EXPECT_EQ(coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::support));
    EXPECT_TRUE(coordinator.detailPath().isEmpty()) << "a new selection clears the pushed pages";
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("About: Support tapped — routing to in-app Support screen")));

    // Already there: the selection stays, the window still comes forward.
    QSignalSpy selection(&coordinator, &AppCoordinator::selectionChanged);
    about.openSupport();
    EXPECT_EQ(selection.size(), 0);
    EXPECT_EQ(raised, 2);
}
