// The real watch helper program, started as the session would start it:
// files that arrive while the application is closed reach the spool, and
// the application's start-up drain imports each exactly once, even when it
// was stopped halfway through an earlier drain.
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchSpoolLocation.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr char kGroup[] = "group.test.watchhelper";

class HelperProcess
{
public:
    HelperProcess()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("APP_GROUP_IDENTIFIER"), QString::fromLatin1(kGroup));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(CORVANE_WATCH_HELPER_PATH), {});
    }
    ~HelperProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool waitForOutput(const QString &text, std::chrono::milliseconds timeout = 10s)
    {
        return waitUntil(
            [&] {
                m_output += m_process.readAll();
                return QString::fromUtf8(m_output).contains(text);
            },
            timeout);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

TEST(WatchHelperProcess, SpoolsWhatArrivesAndTheDrainImportsItOnce)
{
    ASSERT_TRUE(speechToolsAvailable());
    TempDir first, second;
    const auto list = WatchFolderStorePersistence::forAppGroup(QString::fromLatin1(kGroup));
    WatchedFolderEntry firstEntry = WatchedFolderEntry::forFolder(first.path());
    WatchedFolderEntry secondEntry = WatchedFolderEntry::forFolder(second.path());
    secondEntry.enabled = false;
    list.write({firstEntry, secondEntry});
    first.writeFile(QStringLiteral("already-there.wav"), "x");

    const WatchSpoolReader spool(WatchSpoolLocation::defaultDirectory());
    {
        HelperProcess helper;
        ASSERT_TRUE(helper.waitForOutput(QStringLiteral("Watching 1 of 2 folder(s).")));
        ASSERT_TRUE(speakToWav(QStringLiteral("recorded while the app was closed"),
                               first.filePath(QStringLiteral("memo.wav"))));
        ASSERT_TRUE(waitUntil([&] { return spool.pendingCount() == 1; }, 10s));

        // The application enables the second folder: the helper follows.
        secondEntry.enabled = true;
        list.write({firstEntry, secondEntry});
        ASSERT_TRUE(helper.waitForOutput(QStringLiteral("Watching 2 of 2 folder(s).")));
        second.writeFile(QStringLiteral("call.m4a"), "not really audio");
        ASSERT_TRUE(waitUntil([&] { return spool.pendingCount() == 2; }, 10s));
    }
    const auto entries = spool.list();
    ASSERT_EQ(entries.size(), 2);
    QSet<QUuid> folderIDs;
    for (const auto &entry : entries)
        folderIDs.insert(entry.folderID);
    EXPECT_EQ(folderIDs, (QSet<QUuid>{firstEntry.id, secondEntry.id}));

    // The application starts, imports the first file and is stopped before
    // it consumed that entry; the next start imports nothing twice.
    QStringList library;
    MultiWatchFolderService service;
    const auto alreadyIngested = [&](QUrl url) -> QCoro::Task<bool> { co_return library.contains(url.fileName()); };
    try {
        runTask(service.drainSpool(spool, list.read(), alreadyIngested,
                                   [&](QUrl url, std::optional<QString>) -> QCoro::Task<SpoolIngestOutcome> {
                                       library.append(url.fileName());
                                       throw CancelledError(); // the app quits here
                                       co_return SpoolIngestOutcome::stored;
                                   }),
                10s);
    } catch (const CancelledError &) {
    }
    ASSERT_EQ(library.size(), 1);
    EXPECT_EQ(spool.pendingCount(), 2);

    runTask(service.drainSpool(spool, list.read(), alreadyIngested,
                               [&](QUrl url, std::optional<QString>) -> QCoro::Task<SpoolIngestOutcome> {
                                   library.append(url.fileName());
                                   co_return SpoolIngestOutcome::stored;
                               }),
            10s);
    library.sort();
    EXPECT_EQ(library, (QStringList{QStringLiteral("call.m4a"), QStringLiteral("memo.wav")}));
    EXPECT_EQ(spool.pendingCount(), 0);
}

// One helper per application group: the application starts one when it
// quits while the session may have started another at log-in; the second
// leaves at once, so no file is spooled twice.
TEST(WatchHelperProcess, ASecondHelperLeavesTheWatchingToTheFirst)
{
    TempDir watched;
    WatchFolderStorePersistence::forAppGroup(QString::fromLatin1(kGroup))
        .write({WatchedFolderEntry::forFolder(watched.path())});
    HelperProcess first;
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Watching 1 of 1 folder(s).")));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("APP_GROUP_IDENTIFIER"), QString::fromLatin1(kGroup));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(CORVANE_WATCH_HELPER_PATH), {});
    ASSERT_TRUE(second.waitForFinished(10'000));
    EXPECT_EQ(second.exitCode(), 0);
    const QString output = QString::fromUtf8(second.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("Another watch helper is watching"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Watching 1 of 1"))) << output.toStdString();

    // The first one still watches.
    const WatchSpoolReader spool(WatchSpoolLocation::defaultDirectory());
    const int before = spool.pendingCount();
    watched.writeFile(QStringLiteral("memo.wav"), QByteArray(4096, '\0'));
    EXPECT_TRUE(waitUntil([&] { return spool.pendingCount() == before + 1; }, 10s));
}
