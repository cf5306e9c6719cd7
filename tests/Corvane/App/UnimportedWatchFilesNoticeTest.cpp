// Watched files the start-up import could not bring into the library reach
// the user as one desktop notification (through the real freedesktop
// notification interface) that names them, with the import's reason.
#include "Corvane/App/UnimportedWatchFilesNotice.h"

#include "Platform/Localization/Translations.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "support/NotificationTestServer.h"
#include "support/RunTask.h"
#include "support/TextTable.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Checks the notice in two stages: request() turns a drain report into the text of a notification,
// or into nothing, and tell() delivers it through a notification center. The first test compares
// the texts case by case and needs no bus; the second sends reports to a notification server of
// the test's own and looks at what arrived. Both build their entries with file(), whose last
// argument says whether the next start tries the file again.
SpoolDrainReport::Unimported file(const QString &name, const QString &reason, bool retried = true)
{
    // The expected bodies hold only the file name, so request() has to drop this folder. The path
    // is used only as text here, and the file need not exist.
    return {QUrl::fromLocalFile(QStringLiteral("/home/u/Vault/source/") + name), reason, retried};
}

} // namespace

TEST(UnimportedWatchFilesNotice, NamesEachFileWithItsReason)
{
    // The expected summaries and bodies are English texts from this table, including the singular
    // and plural forms of the summary.
    installTextTable();
    const QString noModel = QStringLiteral("Engine selection failed: No speech model is installed.");
    struct Case
    {
        const char *name;
        SpoolDrainReport report;
        // Also decides whether a request is expected at all; without a summary the body is not
        // looked at.
        std::optional<QString> summary; // none: no notification
        QString body;
    };
    // Two more than the five files a body lists: the expected text names memo1 to memo5 and then
    // says "and 2 more" (7 - 5), while the summary still counts all 7.
    SpoolDrainReport many;
    for (int i = 1; i <= 7; ++i)
        many.unimported.append(file(QStringLiteral("memo%1.wav").arg(i), noModel));
    // The line about trying again is expected once at the end, however many files are listed, and
    // is absent for lost.wav, the one entry with retried set to false.
    const std::vector<Case> cases{
        {"everything imported", SpoolDrainReport{3, {}}, std::nullopt, {}},
        {"one kept for the next start", SpoolDrainReport{0, {file(QStringLiteral("memo.wav"), noModel)}},
         QStringLiteral("A watched file could not be imported"),
         QStringLiteral("memo.wav: ") + noModel + QStringLiteral("\nCorvane tries again the next time it starts.")},
        {"one moved and gone",
         SpoolDrainReport{1, {file(QStringLiteral("lost.wav"), QStringLiteral("the file is gone"), false)}},
         QStringLiteral("A watched file could not be imported"), QStringLiteral("lost.wav: the file is gone")},
        {"more than five", many, QStringLiteral("7 watched files could not be imported"),
         QStringLiteral("memo1.wav: %1\nmemo2.wav: %1\nmemo3.wav: %1\nmemo4.wav: %1\nmemo5.wav: %1\nand 2 more\n"
                        "Corvane tries again the next time it starts.")
             .arg(noModel)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = UnimportedWatchFilesNotice::request(c.report);
        // Has to be fatal: past this point a request implies a summary, which makes reading
        // *c.summary below valid.
        ASSERT_EQ(request.has_value(), c.summary.has_value());
        if (!request)
            continue;
        EXPECT_EQ(request->category, UnimportedWatchFilesNotice::category);
        EXPECT_EQ(request->summary, *c.summary);
        EXPECT_EQ(request->body, c.body);
    }
}

TEST(UnimportedWatchFilesNotice, ReachesTheDesktopAndNothingIsShownWhenAllWereImported)
{
    installTextTable();
    QString reason;
    auto server = NotificationTestServer::start(&reason);
    if (!server)
        GTEST_SKIP() << reason.toStdString();
    // Connected to the test server's bus, so nothing pops up on the desktop of whoever runs the
    // test.
    auto center = std::make_shared<DBusNotificationCenter>(QStringLiteral("Corvane"), server->busAddress());

    // The report without failures goes first and is finished before the next one starts. If it did
    // produce a notification, the count of exactly one below would fail.
    runTask(UnimportedWatchFilesNotice::tell(center, SpoolDrainReport{2, {}}));
    runTask(UnimportedWatchFilesNotice::tell(
        center, SpoolDrainReport{0, {file(QStringLiteral("memo.wav"), QStringLiteral("No speech model."))}}));
    ASSERT_TRUE(waitUntil([&] { return !server->received().isEmpty(); }));
    ASSERT_EQ(server->received().size(), 1);
    EXPECT_EQ(server->received().front().appName, QStringLiteral("Corvane"));
    EXPECT_EQ(server->received().front().summary, QStringLiteral("A watched file could not be imported"));
    // Only the beginning is compared, because file() marks the entry as retried by default and the
    // line about the next start follows.
    EXPECT_TRUE(server->received().front().body.startsWith(QStringLiteral("memo.wav: No speech model.")));

    // No desktop service at all: the notice is logged, nothing throws.
    runTask(UnimportedWatchFilesNotice::tell(
        std::make_shared<DBusNotificationCenter>(QStringLiteral("Corvane"), QStringLiteral("unix:path=/nonexistent")),
        SpoolDrainReport{0, {file(QStringLiteral("memo.wav"), QStringLiteral("No speech model."))}}));
}
