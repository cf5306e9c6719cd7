// The library in the desktop's own search, over a real session bus: GNOME
// Shell's search provider and KDE's launcher runner answer with the
// library's hits (one per transcript, best first, never the trash), describe
// them, narrow them, and open a transcript (raising the window) or the
// search screen; what they speak matches the documented signatures, and the
// files that tell the desktop about them name these objects.
#include "Corvane/App/SingleInstance.h"
#include "Corvane/Automation/DesktopSearch.h"
#include "Corvane/Automation/LauncherSearchRunner.h"
#include "Corvane/Automation/ShellSearchProvider.h"

#include "AutomationFixture.h"

#include "support/RunTask.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The two bus objects on this process's session-bus connection, called from
// a second connection of their own, as the desktop would.
struct DesktopBus
{
    // Both objects are registered before either gets its search, and they share one DesktopSearch,
    // so shell and launcher answer from the same operations. The && stops at the first failure: if
    // the shell object can't be registered, the launcher isn't tried. The callback captures this,
    // so the struct has to stay at its address for as long as the search can call it.
    explicit DesktopBus(AutomationFixture &fixture)
    {
        const bool registered = shell.registerOn(serving) && launcher.registerOn(serving);
        EXPECT_TRUE(registered) << "no session bus";
        auto search = std::make_shared<DesktopSearch>(fixture.operations, [this] { ++raised; });
        shell.install(search);
        launcher.install(search);
    }

    // The session-bus connection is shared by the whole process and outlives this struct, so both
    // paths are freed here; otherwise the next test could not register its own objects on them.
    // The named connection is closed too, because connectToBus hands back an existing connection
    // when the name is already taken.
    ~DesktopBus()
    {
        serving.unregisterObject(QString::fromLatin1(ShellSearchProvider::objectPath));
        serving.unregisterObject(QString::fromLatin1(LauncherSearchRunner::objectPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    // Calls `method` and waits for its answer while this thread serves it.
    QDBusMessage call(const char *path, const char *interface, const QString &method, const QVariantList &arguments)
    {
        // Addressed to the connection's unique name, not the application's well-known one, so the
        // call reaches this process even if another instance is running on the same bus.
        QDBusMessage message = QDBusMessage::createMethodCall(serving.baseService(), QString::fromLatin1(path),
                                                              QString::fromLatin1(interface), method);
        message.setArguments(arguments);
        // The call must not block, since the objects live on this thread and can answer only while
        // its events are processed. Its 10 s timeout is shorter than the 15 s wait below, so an
        // unanswered call ends as an error reply that the tests can print, before the wait gives
        // up.
        QDBusPendingCall pending = desktop.asyncCall(message, 10000);
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }, 15s)) << method.toStdString();
        return pending.reply();
    }

    QDBusMessage shellCall(const QString &method, const QVariantList &arguments)
    {
        return call(ShellSearchProvider::objectPath, ShellSearchProvider::interfaceName, method, arguments);
    }
    QDBusMessage launcherCall(const QString &method, const QVariantList &arguments)
    {
        return call(LauncherSearchRunner::objectPath, LauncherSearchRunner::interfaceName, method, arguments);
    }

    QDBusConnection serving = QDBusConnection::sessionBus();
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    ShellSearchProvider shell;
    LauncherSearchRunner launcher;
    // Counts how often the search asked for the window to be raised; the tests read it to tell an
    // opened result from an ignored one.
    int raised = 0;
};

// Reads the first argument as a list of strings. value(0) gives an invalid QVariant when the reply
// has no arguments, and that converts to an empty list, so no index check is needed.
QStringList stringsOf(const QDBusMessage &reply)
{
    return reply.arguments().value(0).toStringList();
}

} // namespace

TEST(DesktopSearch, TheShellFindsDescribesNarrowsAndOpensTranscripts)
{
    AutomationFixture fixture;
    const auto roadmap = fixture.addTranscript(QStringLiteral("Roadmap review"), {QStringLiteral("the plan for May")});
    const auto budget = fixture.addTranscript(QStringLiteral("Budget"), {QStringLiteral("a plan for the budget")});
    // The hits are deliberately out of order, with Roadmap in twice. Its best score, 0.9, puts it
    // ahead of Budget at 0.4, and its second hit at 0.2 must not add a third id.
    fixture.hits = {hitOf(*budget, 0.4, QStringLiteral("a plan for the budget")),
                    hitOf(*roadmap, 0.9, QStringLiteral("the plan for May")),
                    hitOf(*roadmap, 0.2, QStringLiteral("the plan again"))};
    DesktopBus bus(fixture);

    const QDBusMessage found = bus.shellCall(QStringLiteral("GetInitialResultSet"), {QStringList{QStringLiteral("plan")}});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    const QStringList ids = stringsOf(found);
    EXPECT_EQ(ids, (QStringList{uuidText(roadmap->id()), uuidText(budget->id())})) << "one per transcript, best first";

    const QDBusMessage metas = bus.shellCall(QStringLiteral("GetResultMetas"), {ids});
    ASSERT_EQ(metas.type(), QDBusMessage::ReplyMessage) << metas.errorMessage().toStdString();
    // The list of maps arrives as a QDBusArgument, which qdbus_cast unpacks; a plain QVariant
    // conversion would not.
    const auto described = qdbus_cast<QList<QVariantMap>>(metas.arguments().value(0));
    ASSERT_EQ(described.size(), 2);
    EXPECT_EQ(described[0].value(QStringLiteral("id")).toString(), ids[0]);
    EXPECT_EQ(described[0].value(QStringLiteral("name")).toString(), QStringLiteral("Roadmap review"));
    // This is the text of the 0.9 hit; that of the weaker one, "the plan again", does not show.
    EXPECT_EQ(described[0].value(QStringLiteral("description")).toString(), QStringLiteral("the plan for May"));
    EXPECT_EQ(described[0].value(QStringLiteral("gicon")).toString(), QStringLiteral("com.norrik.Corvane"));

    // More words: only what was found before, still in the library's order.
    fixture.hits = {hitOf(*budget, 0.8, QStringLiteral("budget plan")), hitOf(*roadmap, 0.1, QStringLiteral("plan"))};
    // Budget now scores 0.8 against Roadmap's 0.1, but the earlier results passed in hold only
    // Roadmap, so Budget must stay out despite being the better hit.
    EXPECT_EQ(stringsOf(bus.shellCall(QStringLiteral("GetSubsearchResultSet"),
                                      {QStringList{uuidText(roadmap->id())},
                                       QStringList{QStringLiteral("plan"), QStringLiteral("budget")}})),
              QStringList{uuidText(roadmap->id())});

    // The last argument is written 0u because D-Bus methods are matched by signature: a plain 0
    // would be sent as a signed integer. ids[1] is Budget, the second result, so opening the top
    // hit regardless of the id would fail here.
    EXPECT_EQ(bus.shellCall(QStringLiteral("ActivateResult"), {ids[1], QStringList{QStringLiteral("plan")}, 0u}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(fixture.coordinator.pendingTranscriptID(), budget->id());
    EXPECT_EQ(bus.raised, 1);

    bus.shellCall(QStringLiteral("LaunchSearch"), {QStringList{QStringLiteral("plan"), QStringLiteral("May")}, 0u});
    // The separate words are joined with a space into one query, and the window is raised a second
    // time.
    EXPECT_EQ(fixture.coordinator.pendingSearchQuery(), QStringLiteral("plan May"));
    EXPECT_EQ(bus.raised, 2);
}

TEST(DesktopSearch, NothingIsFoundForBlankWordsOrTranscriptsThatAreGone)
{
    AutomationFixture fixture;
    const auto kept = fixture.addTranscript(QStringLiteral("Kept"), {QStringLiteral("plan")});
    fixture.hits = {hitOf(*kept, 0.5, QStringLiteral("plan"))};
    // This hit belongs to no stored transcript yet scores 0.9 against 0.5, so it would come first
    // if it were not dropped.
    fixture.hits.push_back(SearchHit{QUuid::createUuid(), QUuid::createUuid(), 0.9, QStringLiteral("gone"), {}});
    DesktopBus bus(fixture);
    // The list holds one word made of a space, so it is not empty, and the fixture still has hits
    // to give. The empty answer therefore comes from the blank word.
    EXPECT_TRUE(stringsOf(bus.shellCall(QStringLiteral("GetInitialResultSet"), {QStringList{QStringLiteral(" ")}}))
                    .isEmpty());
    EXPECT_EQ(stringsOf(bus.shellCall(QStringLiteral("GetInitialResultSet"), {QStringList{QStringLiteral("plan")}})),
              QStringList{uuidText(kept->id())});
    const QString unknown = uuidText(QUuid::createUuid());
    // An unknown id is left out of the answer altogether; no empty map stands in for it.
    EXPECT_TRUE(qdbus_cast<QList<QVariantMap>>(
                    bus.shellCall(QStringLiteral("GetResultMetas"), {QStringList{unknown}}).arguments().value(0))
                    .isEmpty());
    bus.shellCall(QStringLiteral("ActivateResult"), {unknown, QStringList{}, 0u});
    EXPECT_EQ(bus.raised, 0) << "nothing to open";
}

TEST(DesktopSearch, TheLauncherMatchesAndRunsTranscripts)
{
    AutomationFixture fixture;
    const auto roadmap = fixture.addTranscript(QStringLiteral("Roadmap review"), {QStringLiteral("the plan for May")});
    const auto budget = fixture.addTranscript(QStringLiteral("Budget"), {QStringLiteral("a plan")});
    fixture.hits = {hitOf(*roadmap, 0.9, QStringLiteral("the plan for May")),
                    hitOf(*budget, 0.3, QStringLiteral("a plan"))};
    DesktopBus bus(fixture);

    const QDBusMessage reply = bus.launcherCall(QStringLiteral("Match"), {QStringLiteral("plan")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Three strings, an integer, a double and a property map per match. The cast below reads the
    // fields by position, so the signature is checked first.
    EXPECT_EQ(reply.signature(), QStringLiteral("a(sssida{sv})"));
    const auto matches = qdbus_cast<QList<LauncherMatch>>(reply.arguments().value(0));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].id, uuidText(roadmap->id()));
    EXPECT_EQ(matches[0].text, QStringLiteral("Roadmap review"));
    EXPECT_EQ(matches[0].properties.value(QStringLiteral("subtext")).toString(), QStringLiteral("the plan for May"));
    // The best match gets 1.0 although its hit scored 0.9, so relevance is not the raw score. For
    // the second match only the order is fixed.
    EXPECT_DOUBLE_EQ(matches[0].relevance, 1.0);
    EXPECT_LT(matches[1].relevance, matches[0].relevance);

    // One character matches nothing yet.
    EXPECT_TRUE(qdbus_cast<QList<LauncherMatch>>(
                    bus.launcherCall(QStringLiteral("Match"), {QStringLiteral("p")}).arguments().value(0))
                    .isEmpty());
    // A D-Bus array carries its element type even when empty, so the signature can be checked
    // without looking at the actions.
    EXPECT_EQ(bus.launcherCall(QStringLiteral("Actions"), {}).signature(), QStringLiteral("a(sss)"));

    // The empty second argument names no action, which opens the transcript itself.
    bus.launcherCall(QStringLiteral("Run"), {matches[1].id, QString()});
    EXPECT_EQ(fixture.coordinator.pendingTranscriptID(), budget->id());
    EXPECT_EQ(bus.raised, 1);
}

// The shell reaches the provider through its .ini file, the launcher the
// runner through its plugin file: both name the application's bus name and
// these objects.
TEST(DesktopSearch, TheDesktopsFilesNameTheseObjects)
{
    // QSettings addresses an entry as group/key. A missing file or entry reads as an empty string,
    // or 0 for the version, so it fails the comparisons below.
    const QSettings shell(QStringLiteral(CORVANE_DATA_DIR "/com.norrik.Corvane.search-provider.ini"),
                          QSettings::IniFormat);
    EXPECT_EQ(shell.value(QStringLiteral("Shell Search Provider/BusName")).toString(),
              QString::fromLatin1(SingleInstance::defaultServiceName));
    EXPECT_EQ(shell.value(QStringLiteral("Shell Search Provider/ObjectPath")).toString(),
              QString::fromLatin1(ShellSearchProvider::objectPath));
    EXPECT_EQ(shell.value(QStringLiteral("Shell Search Provider/Version")).toInt(), 2);
    EXPECT_EQ(shell.value(QStringLiteral("Shell Search Provider/DesktopId")).toString(),
              QStringLiteral("com.norrik.Corvane.desktop"));

    // A .desktop file has the same group and key layout, so the INI reader can take it as well.
    const QSettings launcher(QStringLiteral(CORVANE_DATA_DIR "/com.norrik.Corvane.krunner.desktop"),
                             QSettings::IniFormat);
    EXPECT_EQ(launcher.value(QStringLiteral("Desktop Entry/X-Plasma-API")).toString(), QStringLiteral("DBus"));
    EXPECT_EQ(launcher.value(QStringLiteral("Desktop Entry/X-Plasma-DBusRunner-Service")).toString(),
              QString::fromLatin1(SingleInstance::defaultServiceName));
    EXPECT_EQ(launcher.value(QStringLiteral("Desktop Entry/X-Plasma-DBusRunner-Path")).toString(),
              QString::fromLatin1(LauncherSearchRunner::objectPath));
}
