// Navigation state: notices only on real changes, the detail path emptied by a
// change of destination and kept by re-selecting the same one, and
// destinations that carry a record compared by case and record.
#include "Corvane/AppState/AppCoordinator.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace Corvane;
using Case = SidebarDestination::Case;

namespace {

PersistentIdentifier record(qint64 row)
{
    return {QStringLiteral("store"), QStringLiteral("Speaker"), row};
}

SidebarDestination at(Case kind)
{
    return SidebarDestination::of(kind);
}

} // namespace

TEST(SidebarDestination, RecordsAreComparedByCaseAndIdentifier)
{
    EXPECT_EQ(SidebarDestination::person(record(1)), SidebarDestination::person(record(1)));
    EXPECT_NE(SidebarDestination::person(record(1)), SidebarDestination::person(record(2)));
    EXPECT_NE(SidebarDestination::person(record(1)), SidebarDestination::openMeeting(record(1)));
    EXPECT_NE(qHash(SidebarDestination::person(record(1))), qHash(SidebarDestination::openMeeting(record(1))));
    EXPECT_EQ(qHash(at(Case::search)), qHash(at(Case::search)));

    EXPECT_EQ(SidebarDestination::caseNamed(QStringLiteral("recentlyDeleted")), Case::recentlyDeleted);
    EXPECT_EQ(SidebarDestination::caseNamed(QStringLiteral("openMeeting")), Case::openMeeting);
    EXPECT_EQ(SidebarDestination::caseNamed(QStringLiteral("Search")), std::nullopt) << "names are exact";
    EXPECT_EQ(SidebarDestination::openMeeting(record(1)).position(), 9);
    EXPECT_EQ(at(Case::support).position(), 10);
}

TEST(AppCoordinator, ADifferentDestinationEmptiesThePathAndTheSameKeepsIt)
{
    struct Row
    {
        const char *name;
        std::optional<SidebarDestination> from;
        std::optional<SidebarDestination> to;
        int pushed;
        int selectionNotices;
        int pathNotices;
    };
    const std::vector<Row> cases{
        {"same destination", at(Case::transcriptions), at(Case::transcriptions), 2, 0, 0},
        {"another destination", at(Case::transcriptions), at(Case::search), 2, 1, 1},
        {"another destination, path already empty", at(Case::home), at(Case::queue), 0, 1, 0},
        {"same page, another record", SidebarDestination::person(record(1)), SidebarDestination::person(record(2)), 1,
         1, 1},
        {"same page, same record", SidebarDestination::person(record(1)), SidebarDestination::person(record(1)), 1, 0,
         0},
        {"to none", at(Case::home), std::nullopt, 1, 1, 1},
        {"none to none", std::nullopt, std::nullopt, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppCoordinator coordinator(c.from);
        for (int i = 0; i < c.pushed; ++i)
            coordinator.pushDetail({QStringLiteral("transcript"), std::nullopt});
        QSignalSpy selection(&coordinator, &AppCoordinator::selectionChanged);
        QSignalSpy path(&coordinator, &AppCoordinator::detailPathChanged);
        coordinator.setSelection(c.to);
        EXPECT_EQ(coordinator.selection(), c.to);
        EXPECT_EQ(selection.count(), c.selectionNotices);
        EXPECT_EQ(path.count(), c.pathNotices);
        // A notice means the path was emptied; without one it is as it was.
        EXPECT_EQ(coordinator.detailPath().size(), c.pathNotices > 0 ? 0 : c.pushed);
    }
}

// A screen made for the new destination may open a page while the change is
// announced (the transcriptions screen opening the transcript the tray or a
// link asked for): the page stays open.
TEST(AppCoordinator, APageOpenedAsTheNewDestinationIsAnnouncedStays)
{
    AppCoordinator coordinator(at(Case::home));
    coordinator.pushDetail({QStringLiteral("settings"), std::nullopt});
    QObject::connect(&coordinator, &AppCoordinator::selectionChanged, &coordinator,
                     [&] { coordinator.pushDetail({QStringLiteral("transcript"), record(7)}); });
    coordinator.setSelection(at(Case::transcriptions));
    ASSERT_EQ(coordinator.detailPath().size(), 1);
    EXPECT_EQ(coordinator.detailPath().front().route, QStringLiteral("transcript"));
}

TEST(AppCoordinator, PendingRequestsNotifyOnlyOnAChange)
{
    AppCoordinator coordinator;
    EXPECT_EQ(coordinator.selection(), at(Case::home));
    EXPECT_TRUE(coordinator.detailPath().isEmpty());
    QSignalSpy query(&coordinator, &AppCoordinator::pendingSearchQueryChanged);
    QSignalSpy title(&coordinator, &AppCoordinator::pendingVoiceMemoTitleChanged);
    QSignalSpy transcript(&coordinator, &AppCoordinator::pendingTranscriptIDChanged);

    coordinator.setPendingSearchQuery(std::nullopt);
    coordinator.setPendingSearchQuery(QStringLiteral("standup"));
    coordinator.setPendingSearchQuery(QStringLiteral("standup"));
    EXPECT_EQ(query.count(), 1);
    // An empty title is a request too (start a memo without a name).
    coordinator.setPendingVoiceMemoTitle(QString());
    EXPECT_EQ(title.count(), 1);
    const QUuid id = QUuid::createUuid();
    coordinator.setPendingTranscriptID(id);
    coordinator.setPendingTranscriptID(id);
    coordinator.setPendingTranscriptID(std::nullopt);
    EXPECT_EQ(transcript.count(), 2);
}

// While the newest page holds a running capture, whatever would take that
// page away (another destination, a shorter path, going back, quitting) is
// held and asked about; Keep drops it, confirming carries it out. Pages
// pushed above the guarded one come and go freely.
TEST(AppCoordinator, LeavingAPageThatCapturesIsAskedFirst)
{
    struct Leave
    {
        const char *name;
        std::function<void(AppCoordinator &)> leave;
        bool quits;
    };
    const std::vector<Leave> cases{
        {"another destination", [](AppCoordinator &c) { c.setSelection(at(Case::transcriptions)); }, false},
        {"an empty path", [](AppCoordinator &c) { c.setDetailPath({}); }, false},
        {"back", [](AppCoordinator &c) { c.popDetail(); }, false},
        {"quitting", [](AppCoordinator &c) { c.requestQuit(); }, true},
    };
    for (const Leave &c : cases) {
        SCOPED_TRACE(c.name);
        AppCoordinator coordinator;
        coordinator.pushDetail({QStringLiteral("voiceMemo"), std::nullopt});
        coordinator.setCaptureGuard(true);
        QSignalSpy quit(&coordinator, &AppCoordinator::quitConfirmed);
        QSignalSpy asked(&coordinator, &AppCoordinator::leaveQuestionChanged);

        // Above the guarded page: nothing to ask.
        coordinator.pushDetail({QStringLiteral("settings.microphone"), std::nullopt});
        coordinator.popDetail();
        EXPECT_EQ(asked.count(), 0);

        c.leave(coordinator);
        EXPECT_TRUE(coordinator.asksToLeave());
        EXPECT_EQ(coordinator.leaveQuits(), c.quits);
        EXPECT_EQ(coordinator.detailPath().size(), 1) << "the booth stays while the question is open";
        EXPECT_EQ(quit.count(), 0);
        coordinator.keepCapturing();
        EXPECT_FALSE(coordinator.asksToLeave());
        EXPECT_EQ(coordinator.detailPath().size(), 1);
        EXPECT_TRUE(coordinator.isCaptureGuarded());

        c.leave(coordinator);
        coordinator.confirmLeave();
        EXPECT_FALSE(coordinator.asksToLeave());
        EXPECT_FALSE(coordinator.isCaptureGuarded());
        if (c.quits) {
            EXPECT_EQ(quit.count(), 1);
        } else {
            EXPECT_TRUE(coordinator.detailPath().isEmpty());
        }
    }
}

// Without a capture nothing is asked; a capture that ends by itself takes
// an open question with it.
TEST(AppCoordinator, WithoutACaptureNothingIsAsked)
{
    AppCoordinator coordinator;
    QSignalSpy quit(&coordinator, &AppCoordinator::quitConfirmed);
    coordinator.pushDetail({QStringLiteral("voiceMemo"), std::nullopt});
    coordinator.requestQuit();
    EXPECT_EQ(quit.count(), 1);
    coordinator.setSelection(at(Case::queue));
    EXPECT_TRUE(coordinator.detailPath().isEmpty());
    EXPECT_FALSE(coordinator.asksToLeave());

    coordinator.pushDetail({QStringLiteral("voiceMemo"), std::nullopt});
    coordinator.setCaptureGuard(true);
    coordinator.setSelection(at(Case::home));
    ASSERT_TRUE(coordinator.asksToLeave());
    coordinator.setCaptureGuard(false);
    EXPECT_FALSE(coordinator.asksToLeave());
    EXPECT_EQ(coordinator.selection(), at(Case::queue)) << "the held choice is dropped, not carried out";
}
