// The sidebar's sections over a real store file and the shell's coordinators:
// detected calls with their Record action, captures in progress with their
// texts and Stop, the open meeting named by the settings, and the people with
// their segment counts and avatar colours, following the store as it saves.
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/SidebarViewModel.h"
#include "Models/Meeting.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/SpeakerRole.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using RecordingKind = ActiveRecordingDescriptor::State::Kind;
using Mode = ActiveRecordingDescriptor::Mode;

namespace {

// Reads one role from each row in row order, so a single comparison covers the values, their order
// and the number of rows.
QVariantList column(const QAbstractItemModel &model, int role)
{
    QVariantList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role));
    return values;
}

// Whether the column comes to read `expected` within five seconds: the people
// are read on a worker, so a save shows a moment later.
testing::AssertionResult settlesTo(const QAbstractItemModel &model, int role, const QVariantList &expected)
{
    // qWaitFor keeps processing events while it waits, which lets results posted from the worker
    // reach the model on this thread; a plain sleep would block them. The wait ends as soon as the
    // column matches.
    if (QTest::qWaitFor([&] { return column(model, role) == expected; }, 5000))
        return testing::AssertionSuccess();
    // After a timeout the column is read again, so the message shows what the model holds at that
    // point next to what was expected.
    QString shown;
    QDebug(&shown) << column(model, role) << "instead of" << expected;
    return testing::AssertionFailure() << shown.toStdString();
}

// GoogleTest builds a new fixture for each test, so each one starts with its own directory, store
// file, settings and coordinators. Tests fill the store and coordinators through the helpers, then
// build a sidebar over them.
class SidebarSections : public ::testing::Test
{
protected:
    SidebarSections()
        : container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                    ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))))
    {
    }

    // The context the helpers write through is also the one the sidebar is given, so a save made
    // here is one the sidebar can follow.
    ModelContext &context() { return container.mainContext(); }

    // Saves a speaker along with the given number of one-second segments attributed to it; segment
    // i runs from i to i + 1. That number is what the people list should show as the speaker's
    // count. The colour is stored as the text passed in, without any check.
    std::shared_ptr<Speaker> speaker(const QString &name, const QString &color, int segments,
                                     std::optional<QString> role = std::nullopt)
    {
        auto speaker = Speaker::make(QUuid::createUuid(), name, color, QString(), std::nullopt, std::nullopt, role);
        context().insert(speaker);
        for (int i = 0; i < segments; ++i)
            context().insert(Segment::make(QUuid::createUuid(), i, i + 1, QStringLiteral("words"), false, false, false,
                                           nullptr, speaker));
        context().save();
        return speaker;
    }

    // The meeting is saved before it is returned, so a test can encode its persistentModelID and
    // have the sidebar look it up in the store.
    std::shared_ptr<Meeting> meeting(const QString &title)
    {
        auto meeting = Meeting::make(QUuid::createUuid(), title);
        context().insert(meeting);
        context().save();
        return meeting;
    }

    // The sidebar is handed the fixture's own coordinators and context by reference or pointer.
    // Tests keep the result in a local variable, so it is destroyed before the members it points
    // to.
    std::unique_ptr<SidebarViewModel> makeSidebar()
    {
        return std::make_unique<SidebarViewModel>(coordinator, *defaults, ScreenTable::routes(),
                                                  SidebarViewModel::Sources{&recordings, &calls, &context()});
    }

    // Each call makes a new id. A test that wants to send the same capture again with other values
    // must keep the descriptor and change it, as the elapsed tick test does.
    static ActiveRecordingDescriptor descriptor(Mode mode, ActiveRecordingDescriptor::State state, double elapsed,
                                                const QString &title = {})
    {
        ActiveRecordingDescriptor d;
        d.id = QUuid::createUuid();
        d.title = title;
        d.mode = mode;
        d.state = state;
        d.elapsedSeconds = elapsed;
        return d;
    }

    // Detected at the current time, so the two-hour lifetime of a listed call cannot end in the
    // middle of a test.
    static DetectedCall call(const QString &id, const QString &platform)
    {
        return {id,
                platform,
                QStringLiteral("Weekly sync"),
                DetectedCall::Source::process,
                QDateTime::currentDateTimeUtc(),
                std::nullopt};
    }

    // The order of these members matters. The container's initializer asks dir for the store's
    // path, so dir must be built first; as members are destroyed in reverse, the container is also
    // gone before its directory.
    TempDir dir;
    TestUserDefaults defaults;
    ModelContainer container;
    AppCoordinator coordinator;
    ActiveRecordingsCoordinator recordings;
    DetectedCallsCoordinator calls;
};

} // namespace

// The title and status are static functions of a descriptor, so this test needs no sidebar or
// model.
TEST_F(SidebarSections, ActiveRecordingTextsByModeAndState)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    const QString recording = qtTrId("queue.job.recording");
    const QString paused = qtTrId("queue.job.paused");
    const QString transcribing = qtTrId("queue.job.transcribing");
    struct Row
    {
        const char *name;
        Mode mode;
        ActiveRecordingDescriptor::State state;
        double elapsed;
        QString title;
        QString expectedTitle;
        QString expectedStatus;
    };
    // A voice memo shows its state before the time, a meeting the time alone, even when paused,
    // and transcribing replaces the time for both. 9.4 s reads 0:09; 65 * 60 s reads 65:00 because
    // minutes do not roll over into hours; a negative time reads 0:00. An empty state stands for
    // recording, and an empty title takes the untitled text of its mode.
    const std::vector<Row> cases{
        {"voice memo recording 65 s",
         Mode::voiceMemo,
         {},
         65,
         {},
         qtTrId("queue.job.untitledVoiceMemo"),
         recording + dot + QStringLiteral("1:05")},
        {"voice memo paused",
         Mode::voiceMemo,
         ActiveRecordingDescriptor::State::paused(),
         9.4,
         {},
         qtTrId("queue.job.untitledVoiceMemo"),
         paused + dot + QStringLiteral("0:09")},
        {"voice memo transcribing", Mode::voiceMemo, ActiveRecordingDescriptor::State::transcribing(0.2), 65,
         QStringLiteral("Idea"), QStringLiteral("Idea"), transcribing},
        {"meeting recording 65 s",
         Mode::meeting,
         {},
         65,
         {},
         qtTrId("queue.job.untitledMeeting"),
         QStringLiteral("1:05")},
        {"meeting paused at 65 min", Mode::meeting, ActiveRecordingDescriptor::State::paused(), 65 * 60,
         QStringLiteral("Board"), QStringLiteral("Board"), QStringLiteral("65:00")},
        {"meeting transcribing",
         Mode::meeting,
         ActiveRecordingDescriptor::State::transcribing(std::nullopt),
         3,
         {},
         qtTrId("queue.job.untitledMeeting"),
         transcribing},
        {"negative elapsed", Mode::meeting, {}, -3, {}, qtTrId("queue.job.untitledMeeting"), QStringLiteral("0:00")},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        const auto d = descriptor(row.mode, row.state, row.elapsed, row.title);
        EXPECT_EQ(SidebarActiveRecordingListModel::title(d), row.expectedTitle);
        EXPECT_EQ(SidebarActiveRecordingListModel::status(d), row.expectedStatus);
    }
}

TEST_F(SidebarSections, OnlyMeetingsHaveStopOrTheTranscribingIndicator)
{
    struct Row
    {
        const char *name;
        Mode mode;
        ActiveRecordingDescriptor::State state;
        bool stop;
        bool indicator;
        bool hasProgress;
        const char *progressText;
    };
    // Stop needs a meeting that is recording or paused, and the indicator a meeting that is
    // transcribing. Progress depends on the state alone, so a transcribing voice memo has it
    // without an indicator. The percentage is rounded to a whole number: 0.456 is 45.6 and gives
    // 46%, 0.125 is 12.5 and gives 13%.
    const std::vector<Row> cases{
        {"meeting recording", Mode::meeting, {}, true, false, false, ""},
        {"meeting paused", Mode::meeting, ActiveRecordingDescriptor::State::paused(), true, false, false, ""},
        {"meeting at 0.456", Mode::meeting, ActiveRecordingDescriptor::State::transcribing(0.456), false, true, true,
         "46%"},
        {"meeting at 0.125", Mode::meeting, ActiveRecordingDescriptor::State::transcribing(0.125), false, true, true,
         "13%"}, // half away from zero
        {"meeting without progress", Mode::meeting, ActiveRecordingDescriptor::State::transcribing(std::nullopt), false,
         true, false, ""},
        {"voice memo recording", Mode::voiceMemo, {}, false, false, false, ""},
        {"voice memo transcribing", Mode::voiceMemo, ActiveRecordingDescriptor::State::transcribing(0.5), false, false,
         true, "50%"},
    };
    auto sidebar = makeSidebar();
    auto &rows = *sidebar->activeRecordings();
    // The tester listens to the model's signals and checks that they agree with its rows. In Fatal
    // mode a mismatch aborts the run instead of only being logged.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        // The one model serves all the cases: each descriptor has a new id, so the previous
        // capture is replaced and the list stays at one row.
        recordings.setRecordings({descriptor(row.mode, row.state, 10)});
        ASSERT_EQ(rows.rowCount(), 1);
        const QModelIndex index = rows.index(0);
        EXPECT_EQ(index.data(SidebarActiveRecordingListModel::ShowsStopRole).toBool(), row.stop);
        EXPECT_EQ(index.data(SidebarActiveRecordingListModel::ShowsTranscribingRole).toBool(), row.indicator);
        EXPECT_EQ(index.data(SidebarActiveRecordingListModel::HasProgressRole).toBool(), row.hasProgress);
        EXPECT_EQ(index.data(SidebarActiveRecordingListModel::ProgressTextRole).toString(),
                  QString::fromLatin1(row.progressText));
    }
}

TEST_F(SidebarSections, TheElapsedTickUpdatesRowsInPlace)
{
    auto sidebar = makeSidebar();
    auto &rows = *sidebar->activeRecordings();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies are attached once the sidebar exists, so the counts below cover just the changes
    // this test makes.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy count(&rows, &SidebarActiveRecordingListModel::countChanged);

    auto memo = descriptor(Mode::voiceMemo, {}, 1);
    auto meeting = descriptor(Mode::meeting, {}, 1);
    // Two captures arrive in one call and cost one reset and one count change, not one for each
    // row.
    recordings.setRecordings({memo, meeting});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(count.count(), 1);

    // The ids and their order are unchanged, so the model must report a data change for row 1
    // alone. A reset would make a view rebuild its rows and lose its place at each tick of the
    // timer.
    meeting.elapsedSeconds = 2;
    recordings.setRecordings({memo, meeting});
    EXPECT_EQ(resets.count(), 1) << "the same captures";
    ASSERT_EQ(changed.count(), 1) << "only the row that changed";
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.index(1).data(SidebarActiveRecordingListModel::StatusRole).toString(), QStringLiteral("0:02"));

    // Removing a capture changes the set of ids, and here a second reset is the expected answer.
    recordings.remove(memo.id);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(count.count(), 2);
}

TEST_F(SidebarSections, StopCallsTheStopHandlerForMeetingsOnly)
{
    auto sidebar = makeSidebar();
    LogCapture log;
    const auto memo = descriptor(Mode::voiceMemo, {}, 5);
    const auto meeting = descriptor(Mode::meeting, {}, 5);
    recordings.setRecordings({memo, meeting});

    // No handler installed: Stop only logs.
    const QString meetingId = meeting.id.toString(QUuid::WithoutBraces);
    // The id is passed without braces, and the log line repeats it in the same form.
    sidebar->stopRecording(meetingId);
    EXPECT_TRUE(log.contains(QStringLiteral("Sidebar: Stop tapped for active recording id=") + meetingId));

    int stops = 0;
    // The handler is installed after the sidebar was built, so the sidebar has to look it up when
    // Stop is tapped and not keep a copy from its construction.
    recordings.onStopMeeting = [&] { ++stops; };
    sidebar->stopRecording(memo.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(stops, 0) << "a voice memo has no Stop";
    // Text that is not a UUID matches no capture and must be ignored like an unknown id.
    sidebar->stopRecording(QStringLiteral("not-a-capture"));
    EXPECT_EQ(stops, 0);
    // Stop asks the handler and leaves the list alone, so the row stays until the coordinator is
    // told about the change.
    sidebar->stopRecording(meetingId);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(recordings.recordings().size(), 2) << "the list changes when the capture reports back";
}

TEST_F(SidebarSections, RecordRemovesTheCallBeforeTheHandlerRuns)
{
    auto sidebar = makeSidebar();
    auto &rows = *sidebar->detectedCalls();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    LogCapture log;
    calls.add(call(QStringLiteral("us.zoom.xos"), QStringLiteral("zoom")));
    calls.add(call(QStringLiteral("com.microsoft.teams"), QStringLiteral("TEAMS")));
    // The name shown is tidied from the platform text, whatever its case: "zoom" gives Zoom and
    // "TEAMS" gives Teams. The call itself keeps the original text, as the handler sees further
    // down.
    EXPECT_EQ(column(rows, SidebarDetectedCallListModel::PlatformNameRole),
              (QVariantList{QStringLiteral("Zoom"), QStringLiteral("Teams")}));
    EXPECT_EQ(rows.index(0).data(SidebarDetectedCallListModel::StatusRole).toString(),
              qtTrId("sidebar.detectedCalls.status"));

    // Without a handler the call still goes.
    sidebar->startCapture(QStringLiteral("us.zoom.xos"));
    EXPECT_TRUE(log.contains(QStringLiteral("Sidebar: Record tapped for detected call id=us.zoom.xos platform=zoom")));
    EXPECT_EQ(rows.rowCount(), 1);

    std::optional<DetectedCall> started;
    // Starts at -1, a size no list can have, so a handler that did not run cannot be mistaken for
    // one that found the list empty.
    qsizetype listedWhenStarted = -1;
    // Records the size of the list at the moment the handler runs. Checking it after startCapture
    // returns could not tell whether the call was removed before or after the handler.
    calls.onStartCapture = [&](const DetectedCall &c) {
        started = c;
        listedWhenStarted = calls.detectedCalls().size();
    };
    // An id that is not listed must not reach the handler.
    sidebar->startCapture(QStringLiteral("unknown"));
    EXPECT_FALSE(started);
    sidebar->startCapture(QStringLiteral("com.microsoft.teams"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->platform, QStringLiteral("TEAMS"));
    EXPECT_EQ(started->title, QStringLiteral("Weekly sync"));
    EXPECT_EQ(listedWhenStarted, 0) << "removed before the handler ran";
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(sidebar->detectedCalls()->count(), 0);
}

TEST_F(SidebarSections, OpenMeetingFromTheStoredIdentifier)
{
    const auto standup = meeting(QStringLiteral("Standup"));
    const auto untitled = meeting(QString());
    // A record of another kind in the same store, used for an identifier that is well formed but
    // does not name a meeting.
    auto speakerRecord = speaker(QStringLiteral("Ada"), QString(), 0);
    struct Row
    {
        const char *name;
        QString stored;
        bool shown;
        QString title;
    };
    // The rejected rows go from unreadable text to identifiers that are nearly right. The one from
    // another store reuses Standup's entity name and row id, so a lookup that ignored the store
    // would wrongly show Standup. A meeting without a title still counts as open and gets the
    // untitled text.
    const std::vector<Row> cases{
        {"empty", QString(), false, {}},
        {"garbage", QStringLiteral("not json at all"), false, {}},
        {"wrong shape", QStringLiteral("{\"rowId\":\"three\"}"), false, {}},
        {"a speaker", MeetingOpenStorage::encode(speakerRecord->persistentModelID()), false, {}},
        {"another store",
         MeetingOpenStorage::encode(
             {QStringLiteral("elsewhere"), QStringLiteral("Meeting"), standup->persistentModelID().rowId}),
         false,
         {}},
        {"valid", MeetingOpenStorage::encode(standup->persistentModelID()), true, QStringLiteral("Standup")},
        {"untitled", MeetingOpenStorage::encode(untitled->persistentModelID()), true, qtTrId("meeting.untitled")},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        // The setting is written before the sidebar is built, so these cases cover the value read
        // at construction; changes made while a sidebar exists are covered by the next test.
        defaults->setValue(ShellSettings::sidebarOpenLastMeetingID, row.stored);
        auto sidebar = makeSidebar();
        EXPECT_EQ(sidebar->hasOpenMeeting(), row.shown);
        EXPECT_EQ(sidebar->openMeetingTitle(), row.title);
    }
}

TEST_F(SidebarSections, OpenMeetingFollowsTheSettingTheStoreAndTheSelection)
{
    const auto standup = meeting(QStringLiteral("Standup"));
    auto sidebar = makeSidebar();
    QSignalSpy changed(sidebar.get(), &SidebarViewModel::openMeetingChanged);
    EXPECT_FALSE(sidebar->hasOpenMeeting());

    // Written while the sidebar is alive, and checked on the next line without waiting: the open
    // meeting follows on this thread, unlike the people, who are read on a worker.
    defaults->setValue(ShellSettings::sidebarOpenLastMeetingID,
                       MeetingOpenStorage::encode(standup->persistentModelID()));
    EXPECT_TRUE(sidebar->hasOpenMeeting());
    EXPECT_FALSE(sidebar->isOpenMeetingSelected());

    // Naming a meeting in the setting shows the row but does not select it; selecting it goes
    // through the coordinator, which holds the selection.
    sidebar->selectOpenMeeting();
    ASSERT_TRUE(coordinator.selection());
    EXPECT_EQ(*coordinator.selection(), SidebarDestination::openMeeting(standup->persistentModelID()));
    EXPECT_TRUE(sidebar->isOpenMeetingSelected());

    // Selected only for that meeting.
    const auto other = meeting(QStringLiteral("Retro"));
    // The selection is again an open meeting, but a different one from the setting's, so comparing
    // the kind of destination alone would wrongly mark the row as selected.
    coordinator.setSelection(SidebarDestination::openMeeting(other->persistentModelID()));
    EXPECT_FALSE(sidebar->isOpenMeetingSelected());

    // The setting holds an identifier and not a title, so the new title has to come from the store
    // once it is saved.
    standup->setTitle(QStringLiteral("Daily standup"));
    context().save();
    EXPECT_EQ(sidebar->openMeetingTitle(), QStringLiteral("Daily standup"));

    // Deleting the meeting must also clear the stored identifier, or the setting would go on
    // naming a record that no longer exists.
    context().deleteModel(standup);
    context().save();
    EXPECT_FALSE(sidebar->hasOpenMeeting()) << "a deleted meeting leaves the section";
    EXPECT_EQ(defaults->value(ShellSettings::sidebarOpenLastMeetingID), QString()) << "and the setting";
    // One signal for each of the five steps: the setting, the selection, the move to Retro, the
    // rename and the deletion. It is a lower bound, so extra signals, such as one for saving
    // Retro, do no harm.
    EXPECT_GE(changed.count(), 5);
}

TEST_F(SidebarSections, AvatarColoursFromTheStoredText)
{
    // The same colour as #c98668 (c9 is 201, 86 is 134, 68 is 104), so the row with that text
    // expects it too.
    const QColor fallback(201, 134, 104);
    // The leading # is optional, case does not matter, and spaces and tabs around the text are
    // dropped, but a newline is not. Being valid hex is not enough: #123456 still gives the
    // fallback. At most one # is removed, so ## fails.
    const std::vector<std::pair<QString, QColor>> cases{
        {QStringLiteral("#7eb88a"), QColor(126, 184, 138)},
        {QStringLiteral("#E8B96A"), QColor(232, 185, 106)},
        {QStringLiteral(" \t#B89CC8  "), QColor(184, 156, 200)},
        {QStringLiteral("6ea8ff"), QColor(110, 168, 255)},
        {QStringLiteral("#c98668"), fallback},
        {QStringLiteral("#6ea8ff\n"), fallback},
        {QStringLiteral("#123456"), fallback},
        {QStringLiteral("##6ea8ff"), fallback},
        {QString(), fallback},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(SidebarPeopleListModel::avatarColor(stored), expected);
    }
}

TEST_F(SidebarSections, PeopleSortedByNameWithCountsAndLive)
{
    // Maya is saved before Ada, so the expected order can come from sorting by name but not from
    // the order of insertion.
    const auto maya = speaker(QStringLiteral("Maya"), QStringLiteral("#6EA8FF"), 3);
    speaker(QStringLiteral("Ada"), QStringLiteral("7eb88a"), 0);
    auto sidebar = makeSidebar();
    auto &people = *sidebar->people();
    QAbstractItemModelTester tester(&people, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&people, &QAbstractItemModel::modelReset);

    EXPECT_TRUE(settlesTo(people, people.role("name"), QVariantList{QStringLiteral("Ada"), QStringLiteral("Maya")}));
    EXPECT_TRUE(settlesTo(people, people.role("count"), QVariantList{0, 3}));
    EXPECT_EQ(people.index(1).data(people.role("personColor")).value<QColor>(), QColor(110, 168, 255));

    // A new speaker saved elsewhere, and a rename, show without rebuilding.
    auto other = container.makeContext();
    other->insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Bo")));
    other->save();
    EXPECT_TRUE(settlesTo(people, people.role("name"),
                          QVariantList{QStringLiteral("Ada"), QStringLiteral("Bo"), QStringLiteral("Maya")}));
    // The rename moves this speaker from the last row to the first, and her three segments must
    // move with her: the counts become 3, 0, 0.
    maya->setName(QStringLiteral("Abe"));
    context().save();
    EXPECT_TRUE(settlesTo(people, people.role("name"),
                          QVariantList{QStringLiteral("Abe"), QStringLiteral("Ada"), QStringLiteral("Bo")}));
    EXPECT_TRUE(settlesTo(people, people.role("count"), QVariantList{3, 0, 0}));

    // A segment attributed later counts.
    const auto bo = context().fetch<Speaker>({Speaker::Keys::name == QStringLiteral("Bo"), {}, {}, {}});
    ASSERT_EQ(bo.size(), 1u);
    context().insert(
        Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("hi"), false, false, false, nullptr, bo.front()));
    context().save();
    EXPECT_TRUE(settlesTo(people, people.role("count"), QVariantList{3, 0, 1}));
    EXPECT_EQ(resets.count(), 0) << "rows are inserted, moved and updated, never reset";

    // A person row selects that speaker.
    sidebar->selectPerson(0);
    // Row 0 is now the renamed speaker. Her identifier is unaffected by the new name, so it still
    // equals the one from maya.
    ASSERT_TRUE(coordinator.selection());
    EXPECT_EQ(*coordinator.selection(), SidebarDestination::person(maya->persistentModelID()));
    // The list has three rows, so row 7 does not exist; the call must leave the previous selection
    // as it was.
    sidebar->selectPerson(7);
    EXPECT_EQ(*coordinator.selection(), SidebarDestination::person(maya->persistentModelID()));
}

TEST_F(SidebarSections, TheUserIsOnePersonHoweverManySessionsMadeASpeakerForThem)
{
    const QString user = rawValue(SpeakerRole::user);
    // Three speakers share the user role, with 1, 4 and 2 segments, and must appear as one row
    // counting 7. The busiest is the second one made, so picking the first or the latest record
    // would fail the selection check below.
    speaker(QStringLiteral("You"), QStringLiteral("6ea8ff"), 1, user);
    const auto busiest = speaker(QStringLiteral("You"), QStringLiteral("6ea8ff"), 4, user);
    speaker(QStringLiteral("You"), QStringLiteral("6ea8ff"), 2, user);
    speaker(QStringLiteral("Maya"), QStringLiteral("7eb88a"), 3);
    // Having a role is not what merges speakers: a host keeps a row of their own.
    speaker(QStringLiteral("Zed"), QStringLiteral("7eb88a"), 1, rawValue(SpeakerRole::host));
    auto sidebar = makeSidebar();
    auto &people = *sidebar->people();
    QAbstractItemModelTester tester(&people, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(settlesTo(people, people.role("name"),
                          QVariantList{QStringLiteral("Maya"), QStringLiteral("You"), QStringLiteral("Zed")}));
    EXPECT_TRUE(settlesTo(people, people.role("count"), QVariantList{3, 7, 1}));
    // The merged row stands for several speakers but a destination holds one identifier, so the
    // row has to choose one of them.
    sidebar->selectPerson(1);
    ASSERT_TRUE(coordinator.selection());
    EXPECT_EQ(*coordinator.selection(), SidebarDestination::person(busiest->persistentModelID()))
        << "the user's row opens the speaker that holds most of their words";

    // Another session adds its own speaker for the user: still one row.
    speaker(QStringLiteral("You"), QStringLiteral("6ea8ff"), 0, user);
    EXPECT_TRUE(settlesTo(people, people.role("name"),
                          QVariantList{QStringLiteral("Maya"), QStringLiteral("You"), QStringLiteral("Zed")}));
    EXPECT_TRUE(settlesTo(people, people.role("count"), QVariantList{3, 7, 1}));
}

TEST_F(SidebarSections, NoSpeakersLeavesAnEmptyPeopleList)
{
    auto sidebar = makeSidebar();
    // With a store but no speakers the model exists and is empty; a null model is kept for a
    // sidebar that has no store, as below.
    ASSERT_NE(sidebar->people(), nullptr);
    EXPECT_EQ(sidebar->people()->rowCount(), 0);
    EXPECT_EQ(sidebar->detectedCalls()->count(), 0);
    EXPECT_EQ(sidebar->activeRecordings()->count(), 0);

    // Built without sources, so it has no coordinators for captures or calls and no context. The
    // three actions that follow must then do nothing instead of using a null pointer.
    SidebarViewModel bare(coordinator, *defaults, ScreenTable::routes());
    EXPECT_EQ(bare.people(), nullptr) << "no store";
    bare.startCapture(QStringLiteral("x"));
    bare.stopRecording(QUuid::createUuid().toString());
    bare.selectPerson(0);
    // The selection is still home, where the coordinator starts, so none of the calls above
    // changed it.
    EXPECT_EQ(coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::home));
}
