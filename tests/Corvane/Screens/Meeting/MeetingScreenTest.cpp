// The meeting page over a stored meeting in a real SQLite file: its first
// recording's segments as speaker blocks and rows under the reading options,
// the copy text of each display mode, the trash left out of the footer,
// edits saved (and rolled back with a message when the save fails), the
// notes draft saved after a pause and never over notes changed elsewhere,
// the clipboard written in one step, a meeting that is not stored, the
// display mode chosen for a running meeting, the sidebar's open meeting, the
// live transcript and summary of a running capture, the wait while a capture
// is transcribed, a completed meeting opening its transcript, and the route
// over the demo container.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingLiveSession.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/Screens/Meeting/MeetingDetailViewModel.h"
#include "Corvane/Screens/Meeting/MeetingSettings.h"
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "support/FakePlaybackController.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/FakeStreamingTranscriptionEngine.h"

#include "support/Screens/QuickItemSearch.h"
#include "support/Screens/ScreenFixture.h"
#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/WavWriter.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A meeting of four recordings: the first holds the transcript (segments
// stored out of order: A Ana, B nobody, C nobody, D Ana, E Bo by start), the
// second is in the trash, the third has a transcript, the fourth has none.
struct MeetingSeed
{
    // Shared with the context the seed was added to, so a change made through these pointers is
    // seen by a page over that same context, while a second context has to read its own copy from
    // the store.
    std::shared_ptr<Meeting> meeting;
    std::shared_ptr<Speaker> ana;
    // Stored as lower-case "bo", with a colour text that names no colour, so the pages built over
    // this seed also have to cope with a speaker whose colour cannot be read.
    std::shared_ptr<Speaker> bo;
    std::vector<std::shared_ptr<Segment>> segments; // A…E, by start
    std::shared_ptr<Transcript> third;
};

// Inserts everything but does not save, so that a caller can change the seed before its first
// save. With ended false the end date stays unset, which is what the page takes as a running
// meeting.
MeetingSeed addMeeting(ModelContext &context, bool ended = true)
{
    MeetingSeed seed;
    seed.meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Weekly sync"));
    if (ended)
        seed.meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    context.insert(seed.meeting);
    seed.ana = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"), QStringLiteral("#6EA8FF"));
    seed.bo = Speaker::make(QUuid::createUuid(), QStringLiteral("bo"), QStringLiteral("not a colour"));
    context.insert(seed.ana);
    context.insert(seed.bo);

    // Inserts the recording before linking it to the meeting. The order of the calls matters to
    // the tests, which take recordings().front() to be "Room", the one whose transcript the page
    // shows.
    const auto recording = [&](const QString &title) {
        auto r = Recording::make();
        r->setTitle(title);
        context.insert(r);
        r->setMeeting(seed.meeting);
        return r;
    };
    const auto first = recording(QStringLiteral("Room"));
    auto transcript = Transcript::make();
    context.insert(transcript);
    transcript->setRecording(first);
    struct Row
    {
        // Seconds from the start of the recording, shown by the page as minutes and seconds: 65
        // becomes 1:05 and 80 becomes 1:20.
        double start;
        const char *text;
        std::shared_ptr<Speaker> speaker;
    };
    // Stored out of order; A and D start at the same second as nothing else.
    const std::vector<Row> stored{{65, "Agreed.", seed.ana},
                                  {0, "Hello.", seed.ana},
                                  {10, "Is this on?", nullptr},
                                  {20, "It is on.", nullptr},
                                  {80, "Bye, all.", seed.bo}};
    std::vector<std::shared_ptr<Segment>> made;
    for (const Row &row : stored) {
        // Every segment lasts five seconds, so there are gaps between them. B ends at 15 and C
        // starts at 20, and the two are still expected in one block when grouping is on.
        auto segment = Segment::make(QUuid::createUuid(), row.start, row.start + 5, QString::fromUtf8(row.text));
        context.insert(segment);
        segment->setTranscript(transcript);
        segment->setSpeaker(row.speaker);
        made.push_back(segment);
    }
    // Puts the segments back in order of start: made[1] to made[3] begin at 0, 10 and 20, made[0]
    // at 65 and made[4] at 80. Indexes into seed.segments therefore match the rows the page lists,
    // not the order of insertion.
    seed.segments = {made[1], made[2], made[3], made[0], made[4]};

    // Stays linked to the meeting and differs from the others only by its deletion date, so the
    // page itself has to filter it out.
    const auto trashed = recording(QStringLiteral("Trashed take"));
    trashed->setDeletedAt(QDateTime::currentDateTimeUtc());
    const auto third = recording(QStringLiteral("Hallway"));
    // A transcript without segments: enough to give the footer row a transcript id, and an empty
    // page once this recording becomes the shown one.
    seed.third = Transcript::make();
    context.insert(seed.third);
    seed.third->setRecording(third);
    // Neither title nor transcript, which covers the fallback title and the empty transcript id in
    // the footer.
    recording(QString());
    return seed;
}

// Gives each test its own file, settings and seeded meeting. The page under test is made by
// make(), and the members below stand in for the clipboard, the live session and the player, so a
// test can steer them and see what the page asked of them.
class MeetingScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed has to be in the file before a page opens: the tests read it back through a
        // second context, and a failed save is expected to return to this state.
        seed = addMeeting(container.mainContext());
        container.mainContext().save();
    }

    // Builds a page for the given id, or for the seeded meeting when none is given. The callbacks
    // capture this fixture, so the page must not outlive it. The live pointer is copied here, so a
    // test sets it before calling make(), whereas clipboardAccepts is read at each write and can
    // change later.
    std::unique_ptr<MeetingDetailViewModel> make(std::optional<PersistentIdentifier> id = {})
    {
        return std::make_unique<MeetingDetailViewModel>(
            MeetingDetailViewModel::Services{container.mainContext(), *defaults,
                                             [this](const QString &text) {
                                                 // Noted before the refusal check, so the list counts
                                                 // attempts and not successes. An empty list proves
                                                 // that the page never called the writer.
                                                 clipboardWrites << text;
                                                 if (!clipboardAccepts)
                                                     return false;
                                                 clipboard = text;
                                                 return true;
                                             },
                                             nullptr, std::chrono::milliseconds(50), live, &activeRecordings,
                                             [this](const PlaybackSource &) -> std::unique_ptr<PlaybackControlling> {
                                                 auto made = std::make_unique<FakePlaybackController>(true, 25.0);
                                                 // The page owns the player; the fixture keeps only a
                                                 // plain pointer to look into it, which is valid no
                                                 // longer than the page keeps that player.
                                                 controller = made.get();
                                                 return made;
                                             },
                                             dir.filePath(QStringLiteral("recordings"))},
            id ? id : std::optional(seed.meeting->persistentModelID()));
    }

    // Takes the position by start, 0 for A to 4 for E, and gives the id in the text form that the
    // page's edit methods accept.
    QString segmentId(int index) const { return uuidText(seed.segments[size_t(index)]->id()); }

    // The order of these members matters. The path is built from the directory and the container
    // opens the path, so each must follow what it uses; destruction runs the other way, so the
    // container goes before the directory it lives in.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TestUserDefaults defaults;
    ActiveRecordingsCoordinator activeRecordings;
    // Not owned. Null means a page without a live session; a test that points it at a local
    // session clears it again before that session ends.
    MeetingLiveSession *live = nullptr;
    MeetingSeed seed;
    // Starts with a text no page would write, so a copy that was refused can be told from one that
    // emptied the clipboard.
    QString clipboard = QStringLiteral("what the user had");
    QStringList clipboardWrites;
    bool clipboardAccepts = true;
    // Null until the page first asks for a player, which is how a test sees that no player was
    // made.
    FakePlaybackController *controller = nullptr;
};

// The live session asks for its engine through a task, so an engine that is already there is
// wrapped in one that finishes at once. The parameter is taken by value so that the coroutine
// keeps its own reference to the engine.
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> readyEngine(std::shared_ptr<StreamingTranscriptionEngine> engine)
{
    co_return engine;
}

// Reads one role from every row, top to bottom, so that content and order are checked in one
// comparison. An empty value still takes its place: a block without a speaker shows up as two bars
// in a row, as in "bo||Ana".
QString joinedColumn(const RowListModel &model, const char *role)
{
    QStringList values;
    for (int row = 0; row < model.count(); ++row)
        values << model.value(row, role).toString();
    return values.join(QLatin1Char('|'));
}

// The expected text with the unknown-speaker label as the text tables give it.
QString unknownAsShown(const char *text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("Unknown speaker"),
                                           qtTrId("meeting.body.transcript.unknownSpeaker"));
}

struct OptionsCase
{
    const char *name;
    // The three reading options, written to the settings before the page is made. With grouping
    // on, neighbouring segments of the same speaker share a block; for this purpose two segments
    // without a speaker count as the same.
    bool grouping;
    bool withoutSpeakers;
    bool favoritesOnly;
    // Block speakers ("-" for none), the unspoken count and the copy text.
    const char *blocks;
    // How many segments are hidden because nobody is assigned to them. It stays 0 while such
    // segments are allowed, also when the favourites filter is what removes them.
    int unspoken;
    const char *text;
};

// Adds only the parameter interface, since MeetingScreen already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class MeetingOptions : public MeetingScreen, public ::testing::WithParamInterface<OptionsCase>
{
};

TEST_P(MeetingOptions, BlocksFooterAndCopyTextFollowTheReadingOptions)
{
    const OptionsCase &c = GetParam();
    defaults->setValue(MeetingSettings::speakerGrouping, c.grouping);
    defaults->setValue(MeetingSettings::groupWithoutSpeakers, c.withoutSpeakers);
    defaults->setValue(MeetingSettings::favoritesOnly, c.favoritesOnly);
    // D is the only favourite, so the favourites filter has exactly one segment to keep: "Agreed."
    // at 1:05.
    seed.segments[3]->setIsFavorite(true); // D
    container.mainContext().save();
    auto vm = make();
    // The tester is kept in a named variable so that it lives to the end of the test; a discarded
    // result would be destroyed before the model is read.
    const auto blockTester = checkListModel(*vm->blocks());

    QStringList speakers;
    // Asks hasSpeaker instead of testing for an empty name, so a block without a speaker is told
    // apart by its own flag and written as "-".
    for (int row = 0; row < vm->blocks()->count(); ++row)
        speakers << (vm->blocks()->value(row, "hasSpeaker").toBool()
                         ? vm->blocks()->value(row, "speakerName").toString()
                         : QStringLiteral("-"));
    EXPECT_EQ(speakers.join(QLatin1Char(',')), QString::fromUtf8(c.blocks));
    EXPECT_EQ(vm->unspokenCount(), c.unspoken);
    EXPECT_EQ(vm->renderedText(), unknownAsShown(c.text));
}

// In "grouped", B and C become one block that starts at 0:10 and joins their texts with a space,
// giving four blocks from five segments. "ungrouped" keeps five, each with its own heading.
// Without unspoken segments B and C vanish, so the count is 2 and grouping makes no difference:
// Ana's A and D are next to each other then, yet stay two blocks. Each block's copy text ends in
// an empty line, the last one included.
INSTANTIATE_TEST_SUITE_P(
    Table, MeetingOptions,
    ::testing::Values(
        OptionsCase{"grouped", true, true, false, "Ana,-,Ana,bo", 0,
                    "Ana · 0:00\nHello.\n\nUnknown speaker · 0:10\nIs this on? It is on.\n\nAna · 1:05\nAgreed.\n\n"
                    "bo · 1:20\nBye, all.\n\n"},
        OptionsCase{"ungrouped", false, true, false, "Ana,-,-,Ana,bo", 0,
                    "Ana · 0:00\nHello.\n\nUnknown speaker · 0:10\nIs this on?\n\nUnknown speaker · 0:20\nIt is "
                    "on.\n\nAna · 1:05\nAgreed.\n\nbo · 1:20\nBye, all.\n\n"},
        OptionsCase{"withoutUnspoken", true, false, false, "Ana,Ana,bo", 2,
                    "Ana · 0:00\nHello.\n\nAna · 1:05\nAgreed.\n\nbo · 1:20\nBye, all.\n\n"},
        OptionsCase{"ungroupedWithoutUnspoken", false, false, false, "Ana,Ana,bo", 2,
                    "Ana · 0:00\nHello.\n\nAna · 1:05\nAgreed.\n\nbo · 1:20\nBye, all.\n\n"},
        OptionsCase{"favouritesOnly", true, true, true, "Ana", 0, "Ana · 1:05\nAgreed.\n\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MeetingScreen, SegmentsAreListedByStartWithTheirPeopleAndTheSegmentsText)
{
    auto vm = make();
    const auto segmentTester = checkListModel(*vm->segments());
    const auto speakerTester = checkListModel(*vm->speakers());
    EXPECT_EQ(joinedColumn(*vm->segments(), "text"), "Hello.|Is this on?|It is on.|Agreed.|Bye, all.");
    // Sorted by name without regard to case.
    EXPECT_EQ(joinedColumn(*vm->speakers(), "name"), "Ana|bo");
    EXPECT_EQ(vm->title(), "Weekly sync");

    // Written after the page was made: the text has to follow the setting as it changes, not the
    // value read when the page opened.
    defaults->setValue(MeetingSettings::displayMode, QStringLiteral("segments"));
    EXPECT_EQ(vm->renderedText(),
              unknownAsShown("[0:00] Ana: Hello.\n[0:10] Unknown speaker: Is this on?\n"
                             "[0:20] Unknown speaker: It is on.\n[1:05] Ana: Agreed.\n"
                             "[1:20] bo: Bye, all.\n"));
    // This seed has no favourites, so the filter leaves no row, and the copy text becomes empty
    // instead of falling back to the full transcript.
    vm->setFavoritesOnly(true);
    EXPECT_EQ(vm->segments()->count(), 0);
    EXPECT_EQ(vm->renderedText(), "");
}

TEST_F(MeetingScreen, RecordingsInTheTrashAreLeftOutOfTheFooter)
{
    auto vm = make();
    const auto tester = checkListModel(*vm->moreRecordings());
    // Four recordings less the shown one and the one in the trash leave two, "Hallway" and the
    // untitled one.
    EXPECT_EQ(vm->moreRecordingsCount(), 2);
    EXPECT_EQ(joinedColumn(*vm->moreRecordings(), "title"), "Hallway|" + qtTrId("transcript.untitled"));
    EXPECT_EQ(vm->moreRecordings()->value(0, "transcriptId").toString(), uuidText(seed.third->id()));
    // Without a transcript the id is an empty text, so the row has nothing to open.
    EXPECT_EQ(vm->moreRecordings()->value(1, "transcriptId").toString(), "");

    // Trashing the first recording shows the next one's (empty) transcript.
    seed.meeting->recordings().front()->setDeletedAt(QDateTime::currentDateTimeUtc());
    // The page already open has to follow this save. "Hallway" moves from the footer into the body
    // with no segments to show, which leaves only the untitled recording in the footer.
    container.mainContext().save();
    EXPECT_EQ(vm->segments()->count(), 0);
    EXPECT_EQ(vm->moreRecordingsCount(), 1);
}

TEST_F(MeetingScreen, EditsAreSavedToTheFile)
{
    auto vm = make();
    vm->toggleMeetingFavorite();
    vm->toggleFavorite(segmentId(1));
    vm->toggleIgnored(segmentId(2));
    // B had no speaker and now belongs to bo, which the last check of this test relies on.
    vm->reassignSpeaker(segmentId(1), uuidText(seed.bo->id()));
    // The spaces around the name are there to be trimmed: the fetch below looks for exactly
    // "Cleo".
    vm->setAddSpeakerDraft(QStringLiteral("  Cleo  "));
    vm->commitAddSpeaker();
    EXPECT_EQ(vm->addSpeakerDraft(), "");
    EXPECT_TRUE(vm->errorMessage().isEmpty());
    // A new person is not among the people until something of theirs is said.
    EXPECT_EQ(joinedColumn(*vm->speakers(), "name"), "Ana|bo");

    // A second context over the same container reads what was stored. The objects in the main
    // context would show the edits even if they had never been saved.
    ModelContext other(container);
    const auto meeting = other.model<Meeting>(seed.meeting->persistentModelID());
    ASSERT_TRUE(meeting);
    EXPECT_TRUE(meeting->isFavorite());
    const auto segments = other.fetch<Segment>({Segment::Keys::id == seed.segments[1]->id(), {}, {}, {}});
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_TRUE(segments.front()->isFavorite());
    EXPECT_EQ(segments.front()->speaker()->name(), "bo");
    EXPECT_EQ(other.fetch<Speaker>({Speaker::Keys::name == QStringLiteral("Cleo"), {}, {}, {}}).size(), 1u);
    // B now belongs to bo and C still to nobody, so they no longer share a block and there are
    // five. The empty name in the middle is C, which keeps its block although it was marked as
    // ignored.
    EXPECT_EQ(joinedColumn(*vm->blocks(), "speakerName"), "Ana|bo||Ana|bo");
}

TEST_F(MeetingScreen, AFailedSaveIsRolledBackAndSaysWhy)
{
    auto vm = make();
    QSignalSpy meetingChanged(vm.get(), &MeetingDetailViewModel::meetingChanged);
    {
        // Saves fail for as long as this object lives, so the closing brace is what makes the
        // store writable again.
        StoreWriteBlock block(path);
        vm->toggleMeetingFavorite();
        // Both the stored object and the page are checked: rolling back only one of them would
        // leave the page showing a state that the meeting does not have.
        EXPECT_FALSE(seed.meeting->isFavorite());
        EXPECT_FALSE(vm->isFavorite());
        EXPECT_EQ(vm->errorMessage(), qtTrId("meeting.error.saveFailed"));
        // Removes the first message, so the one checked at the end of this block must come from a
        // later failure.
        vm->clearError();
        vm->toggleFavorite(segmentId(0));
        EXPECT_FALSE(seed.segments[0]->isFavorite());
        EXPECT_FALSE(vm->segments()->value(0, "isFavorite").toBool());
        vm->reassignSpeaker(segmentId(0), uuidText(seed.bo->id()));
        EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ana->id());
        EXPECT_EQ(vm->segments()->value(0, "speakerName").toString(), "Ana");
        // The caller gets no speaker back when the save fails, so it cannot go on to assign
        // somebody who was never stored.
        EXPECT_EQ(vm->createSpeaker(QStringLiteral("Dee")), nullptr);
        EXPECT_EQ(vm->errorMessage(), qtTrId("meeting.error.saveFailed"));
    }
    // Nothing of the failed edits reaches the file, not even with the next save.
    vm->toggleIgnored(segmentId(4));
    // An edit that succeeds also clears the message of the earlier failure. Its save writes
    // whatever the context still holds, so a change that had not been rolled back would reach the
    // file with it.
    EXPECT_TRUE(vm->errorMessage().isEmpty());
    ModelContext other(container);
    EXPECT_FALSE(other.model<Meeting>(seed.meeting->persistentModelID())->isFavorite());
    EXPECT_TRUE(other.fetch<Speaker>({Speaker::Keys::name == QStringLiteral("Dee"), {}, {}, {}}).empty());
    const auto first = other.fetch<Segment>({Segment::Keys::id == seed.segments[0]->id(), {}, {}, {}});
    EXPECT_EQ(first.front()->speaker()->id(), seed.ana->id());
    EXPECT_FALSE(first.front()->isFavorite());
}

TEST_F(MeetingScreen, NoChangeSavesNothing)
{
    auto vm = make();
    // Counts the saves of the container, so an edit that changes nothing but still writes would be
    // noticed even though the data looks the same.
    QSignalSpy saved(&container, &ModelContainer::didSave);
    // A already belongs to Ana. In the next call the empty id stands for nobody, which is what B
    // already has.
    vm->reassignSpeaker(segmentId(0), uuidText(seed.ana->id()));
    vm->reassignSpeaker(segmentId(1), QString());
    vm->setAddSpeakerDraft(QStringLiteral("   "));
    vm->commitAddSpeaker();
    // A name of only spaces creates nobody, but the field is still emptied as after a successful
    // commit.
    EXPECT_EQ(vm->addSpeakerDraft(), "");
    EXPECT_EQ(vm->createSpeaker(QStringLiteral(" \n ")), nullptr);
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(MeetingScreen, TheNotesDraftIsSavedOnceAfterAPause)
{
    auto vm = make();
    QSignalSpy saved(&container, &ModelContainer::didSave);
    for (const char *typed : {"N", "No", "Not"})
        vm->setNotesDraft(QString::fromUtf8(typed));
    // True from the first keystroke until the draft is written, so it covers the pause as well as
    // the save itself.
    EXPECT_TRUE(vm->isNotesSaving());
    // Waits with the event loop running, which the delayed save needs. The three edits come
    // without a return to the loop, so they must end in one save that holds the last text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm->isNotesSaving(); }));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(seed.meeting->userNotes(), "Not");

    // Back to what is stored within the wait: nothing is written.
    vm->setNotesDraft(QStringLiteral("Note"));
    vm->setNotesDraft(QStringLiteral("Not"));
    // Flushing ends the wait at once. The draft equals the stored "Not" again, so there is nothing
    // to write and the count stays at 1.
    vm->flushNotes();
    EXPECT_FALSE(vm->isNotesSaving());
    EXPECT_EQ(saved.count(), 1);

    // Emptied notes are stored as none.
    vm->setNotesDraft(QString());
    vm->flushNotes();
    // No value, not an empty text: other readers have a single way to tell that a meeting has no
    // notes.
    EXPECT_EQ(seed.meeting->userNotes(), std::nullopt);
    ModelContext other(container);
    EXPECT_EQ(other.model<Meeting>(seed.meeting->persistentModelID())->userNotes(), std::nullopt);
}

TEST_F(MeetingScreen, NotesChangedElsewhereAreNotOverwritten)
{
    auto vm = make();
    vm->setNotesDraft(QStringLiteral("mine"));
    {
        // Another writer of the file changes the notes meanwhile.
        ModelContext other(container);
        // Changes the notes behind the page's back while its draft is waiting. The page started
        // from a meeting without notes, so what is stored no longer matches what the draft was
        // based on.
        other.model<Meeting>(seed.meeting->persistentModelID())->setUserNotes(QStringLiteral("theirs"));
        other.save();
    }
    vm->flushNotes();
    EXPECT_EQ(vm->errorMessage(), qtTrId("meeting.notes.error.changedElsewhere"));
    // The refused draft stays in the editor, so the user loses neither text: theirs is in the file
    // and the draft is still on the page. The waiting flag is off, so the page does not keep
    // trying by itself.
    EXPECT_EQ(vm->notesDraft(), "mine");
    EXPECT_FALSE(vm->isNotesSaving());
    ModelContext check(container);
    EXPECT_EQ(check.model<Meeting>(seed.meeting->persistentModelID())->userNotes(), "theirs");

    // Told, the user's next edit is saved over them.
    vm->setNotesDraft(QStringLiteral("mine too"));
    // The refusal holds for the one save. Once the user has been told, a further edit counts as a
    // decision to replace the other text.
    vm->flushNotes();
    ModelContext after(container);
    EXPECT_EQ(after.model<Meeting>(seed.meeting->persistentModelID())->userNotes(), "mine too");
}

TEST_F(MeetingScreen, AnIdleNotesEditorFollowsNotesSavedElsewhere)
{
    auto vm = make();
    // Saved through the same context with no draft waiting, so there is nothing of the user's to
    // protect and the editor can take over the new text.
    seed.meeting->setUserNotes(QStringLiteral("from the other window"));
    container.mainContext().save();
    EXPECT_EQ(vm->notesDraft(), "from the other window");
}

TEST_F(MeetingScreen, AFailedNotesSaveKeepsTheDraftAndSaysWhy)
{
    auto vm = make();
    {
        StoreWriteBlock block(path);
        vm->setNotesDraft(QStringLiteral("lost?"));
        vm->flushNotes();
        EXPECT_EQ(vm->errorMessage(), qtTrId("meeting.error.saveFailed"));
        // The meeting goes back to having no notes while the draft keeps the typed text. Undoing
        // the draft too would throw away what the user wrote.
        EXPECT_EQ(seed.meeting->userNotes(), std::nullopt);
        EXPECT_EQ(vm->notesDraft(), "lost?");
        EXPECT_FALSE(vm->isNotesSaving());
    }
    vm->setNotesDraft(QStringLiteral("not lost"));
    vm->flushNotes();
    EXPECT_EQ(seed.meeting->userNotes(), "not lost");
}

TEST_F(MeetingScreen, AWaitingDraftIsSavedWhenThePageGoes)
{
    auto vm = make();
    vm->setNotesDraft(QStringLiteral("last words"));
    // Destroys the page while the draft is still within its pause. The page has to write it on the
    // way out, because nobody is left afterwards to do it.
    vm.reset();
    ModelContext other(container);
    EXPECT_EQ(other.model<Meeting>(seed.meeting->persistentModelID())->userNotes(), "last words");
}

TEST_F(MeetingScreen, CopyingSetsTheClipboardInOneStep)
{
    auto vm = make();
    ASSERT_TRUE(vm->copyRenderedText());
    // The clipboard gets exactly the text the page renders, in a single call of the writer, so
    // another program never sees an emptied or half-filled clipboard in between.
    EXPECT_EQ(clipboard, vm->renderedText());

    // Refused: the clipboard keeps what it had, and the page says so.
    clipboard = QStringLiteral("what the user had");
    clipboardAccepts = false;
    EXPECT_FALSE(vm->copyRenderedText());
    EXPECT_EQ(clipboard, "what the user had");
    EXPECT_EQ(vm->errorMessage(), qtTrId("meeting.error.copyFailed"));

    // Nothing to copy: the clipboard is not touched.
    clipboardWrites.clear();
    // The copy text follows the stored mode even where the body does not. This meeting has ended,
    // so its body would fall back to the transcript, but the text is the live one, and that is
    // empty without a summary or notes.
    defaults->setValue(MeetingSettings::displayMode, QStringLiteral("live"));
    EXPECT_EQ(vm->renderedText(), "");
    EXPECT_FALSE(vm->copyRenderedText());
    EXPECT_TRUE(clipboardWrites.isEmpty());
}

TEST_F(MeetingScreen, TheLiveTextJoinsSummaryAndNotes)
{
    defaults->setValue(MeetingSettings::displayMode, QStringLiteral("live"));
    seed.meeting->setLiveSummary(QStringLiteral("We agreed."));
    container.mainContext().save();
    auto vm = make();
    EXPECT_EQ(vm->renderedText(), "We agreed.");
    // Not saved on purpose: the text is read from the meeting each time it is asked for. Summary
    // and notes are joined by an empty line, and a missing part leaves no separator behind, as the
    // check before this shows.
    seed.meeting->setUserNotes(QStringLiteral("Call Bo."));
    EXPECT_EQ(vm->renderedText(), "We agreed.\n\nCall Bo.");
}

TEST_F(MeetingScreen, AMeetingThatIsNotStoredIsMissing)
{
    // Taken before the meeting is deleted, since the page is opened with the id of a record that
    // is gone.
    const PersistentIdentifier id = seed.meeting->persistentModelID();
    container.mainContext().deleteModel(seed.meeting);
    container.mainContext().save();
    defaults->setValue(ShellSettings::sidebarOpenLastMeetingID, QString());
    auto vm = make(id);
    // Loaded and missing are separate states: the page has finished looking and found nothing, so
    // it does not keep waiting.
    EXPECT_TRUE(vm->isLoaded());
    EXPECT_TRUE(vm->isMissing());
    EXPECT_EQ(vm->blocks()->count(), 0);
    EXPECT_EQ(vm->renderedText(), "");
    // Edits on a page without a meeting have to be ignored without touching a null meeting. The
    // notes draft must not start a wait either, since there is nothing to save it to.
    vm->toggleMeetingFavorite();
    vm->setNotesDraft(QStringLiteral("x"));
    EXPECT_FALSE(vm->isNotesSaving());
    // A page that shows nothing does not name itself the open meeting.
    EXPECT_EQ(defaults->value(ShellSettings::sidebarOpenLastMeetingID), "");
}

TEST_F(MeetingScreen, AMeetingDeletedWhileShownBecomesMissing)
{
    auto vm = make();
    QSignalSpy changed(vm.get(), &MeetingDetailViewModel::meetingChanged);
    container.mainContext().deleteModel(seed.meeting);
    container.mainContext().save();
    EXPECT_TRUE(vm->isMissing());
    // At least one signal, not exactly one: what matters is that views are told to read the
    // missing state again.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(MeetingScreen, ShowingAMeetingMakesItTheSidebarsOpenMeeting)
{
    auto vm = make();
    // Making the page is enough to write the setting. It is compared after decoding, so the test
    // does not depend on how the id is written as text.
    const auto decoded = MeetingOpenStorage::decode(defaults->value(ShellSettings::sidebarOpenLastMeetingID));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, seed.meeting->persistentModelID());
}

// One stored mode against the state of a meeting. The transcript flag means that a transcript
// record exists; it has no segments here, so its presence alone decides.
struct ModeCase
{
    const char *stored;
    bool ended;
    bool transcript;
    const char *effective;
};

class MeetingModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(MeetingModes, TheBodyFollowsTheStoredModeAndTheMeetingsState)
{
    // Needs no file and no clipboard, so it uses an in-memory container and gives the page only
    // its context and settings. The remaining services keep their defaults.
    const ModeCase &c = GetParam();
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::inMemory());
    TestUserDefaults defaults;
    auto meeting = Meeting::make(QUuid::createUuid(), QString());
    if (c.ended)
        meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    container.mainContext().insert(meeting);
    if (c.transcript) {
        auto recording = Recording::make();
        container.mainContext().insert(recording);
        recording->setMeeting(meeting);
        auto transcript = Transcript::make();
        container.mainContext().insert(transcript);
        transcript->setRecording(recording);
    }
    container.mainContext().save();
    defaults->setValue(MeetingSettings::displayMode, QString::fromUtf8(c.stored));
    MeetingDetailViewModel vm({container.mainContext(), *defaults}, meeting->persistentModelID());
    EXPECT_EQ(vm.effectiveDisplayMode(), QString::fromUtf8(c.effective));
    // The live tab is offered exactly while the meeting has no end date, whatever mode is stored.
    EXPECT_EQ(vm.availableModes().contains("live"), !c.ended);
    EXPECT_EQ(vm.title(), qtTrId("meeting.untitled"));
    // The stored text is never rewritten by the choice.
    EXPECT_EQ(defaults->value(MeetingSettings::displayMode), QString::fromUtf8(c.stored));
}

// A stored "transcript" gives way to "live" only while the meeting runs without a transcript. A
// stored "live" holds until the meeting ends, and then becomes "transcript". "segments" is kept
// even with nothing to list, and an unknown text behaves like "transcript".
INSTANTIATE_TEST_SUITE_P(
    Table, MeetingModes,
    ::testing::Values(ModeCase{"transcript", false, false, "live"}, ModeCase{"transcript", false, true, "transcript"},
                      ModeCase{"live", false, true, "live"}, ModeCase{"live", true, true, "transcript"},
                      ModeCase{"segments", false, false, "segments"}, ModeCase{"nonsense", true, true, "transcript"},
                      ModeCase{"nonsense", false, false, "live"}));

TEST_F(MeetingScreen, TheRateIsSnappedAndRemembered)
{
    defaults->setValue(MeetingSettings::lastSpeed, 1.1);
    auto vm = make();
    // The stored 1.1 is not one of the offered rates and is taken as the nearest, 1.0. In the same
    // way 1.3 becomes 1.25 below, and it is the snapped rate that is stored.
    EXPECT_EQ(vm->playbackSpeed(), 1.0);
    vm->setPlaybackSpeed(1.3);
    EXPECT_EQ(vm->playbackSpeed(), 1.25);
    EXPECT_EQ(defaults->value(MeetingSettings::lastSpeed), 1.25);
    // Not-a-number has no nearest rate, because every ordering comparison with it is false, so the
    // page has to fall back to 1.0 explicitly.
    vm->setPlaybackSpeed(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(vm->playbackSpeed(), 1.0);
}

// The page plays the shown recording's audio as the transcript screen does:
// Play is offered only while the audio is there, plays and pauses, follows
// the playhead, and hands seeks and speed changes to the player.
TEST_F(MeetingScreen, TheShownRecordingPlaysWhenItsAudioIsThere)
{
    // All the seeded segments belong to the transcript of "Room", so the first one leads to the
    // recording the page shows.
    auto shown = seed.segments.front()->transcript()->recording();
    ASSERT_TRUE(shown);
    {
        auto vm = make();
        EXPECT_FALSE(vm->hasPlayableAudio()) << "no audio file: Play is disabled";
        // Without audio the call must do nothing at all: no playing state and no player made.
        vm->togglePlayback();
        EXPECT_FALSE(vm->isPlaying());
        EXPECT_EQ(controller, nullptr);
    }

    const QString wav = dir.filePath(QStringLiteral("room.wav"));
    ASSERT_TRUE(writeWav(wav, sineTone(1.0, 16000), 16000));
    // The recording stores a bookmark instead of a plain path, so the address of the file is
    // converted before it is set.
    shown->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(wav)));
    container.mainContext().save();
    auto vm = make();
    EXPECT_TRUE(vm->hasPlayableAudio());
    QSignalSpy state(vm.get(), &MeetingDetailViewModel::playbackStateChanged);
    // There is no player yet, so the page has to remember the position and hand it to the first
    // play, which is why the player is expected to start at 0.25.
    vm->seek(0.25);
    vm->togglePlayback();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(vm->isPlaying());
    EXPECT_EQ(controller->playArguments.back().first, 0.25);
    EXPECT_GE(state.size(), 1);
    // Positions are fractions of the whole recording, so 0.5 is the middle. The tick plays the
    // part of the player reporting its progress.
    controller->simulateTick(0.5);
    EXPECT_EQ(vm->playbackPosition(), 0.5);
    vm->setPlaybackSpeed(1.5);
    EXPECT_EQ(controller->setRateValues.back(), 1.5);
    vm->seek(0.75);
    EXPECT_EQ(controller->seekFractions.back(), 0.75);
    vm->togglePlayback();
    EXPECT_FALSE(vm->isPlaying());
    EXPECT_EQ(controller->pauseCallCount, 1);
}

TEST_F(MeetingScreen, TheFontSizeStaysWithinItsRange)
{
    auto vm = make();
    // The size when nothing is stored. Values beyond the range are moved to its nearest end, 11 or
    // 30, and others are rounded to whole numbers, so 12.4 gives 12.
    EXPECT_EQ(vm->fontSize(), 18);
    vm->setFontSize(40);
    EXPECT_EQ(vm->fontSize(), 30);
    vm->setFontSize(3);
    EXPECT_EQ(vm->fontSize(), 11);
    vm->setFontSize(12.4);
    EXPECT_EQ(vm->fontSize(), 12);
}

TEST_F(MeetingScreen, TheLiveTabShowsTheRunningCapturesTranscriptAndSummary)
{
    // Has no end date and no transcript, so its page opens on the live tab before any capture has
    // begun.
    const auto running = Meeting::make(QUuid::createUuid(), QStringLiteral("Design review"));
    container.mainContext().insert(running);
    container.mainContext().save();
    auto transcriber = std::make_shared<FakeStreamingTranscriptionEngine>(
        std::chrono::milliseconds(10), 1.0, QStringList{QStringLiteral("Hello there.")});
    auto summary = std::make_shared<FakeLiveSummaryEngine>(std::chrono::milliseconds(10),
                                                           QStringList{QStringLiteral("They greet.")});
    MeetingLiveSession session({container.mainContext(), [summary] { return summary; },
                                [transcriber] { return readyEngine(transcriber); }});
    // Has to be set before make(), which copies the pointer. The pages are declared after the
    // session and so are destroyed before it.
    live = &session;
    auto vm = make(running->persistentModelID());
    // A page on the seeded meeting with the same session, to see that the session's state is
    // matched against the page's own meeting.
    auto other = make();
    EXPECT_FALSE(vm->isCapturing());
    EXPECT_EQ(vm->effectiveDisplayMode(), "live");

    QSignalSpy changed(vm.get(), &MeetingDetailViewModel::liveTranscriptChanged);
    runTask(session.begin(running->persistentModelID()));
    EXPECT_TRUE(vm->isCapturing());
    EXPECT_FALSE(changed.isEmpty());
    // Only the beginning is compared, as the engine may have delivered more text by the time the
    // condition is looked at.
    ASSERT_TRUE(waitUntil([&] { return vm->liveTranscript().startsWith(QStringLiteral("Hello there.")); }));
    ASSERT_TRUE(waitUntil([&] { return vm->liveSummary() == QStringLiteral("They greet."); }));
    // Another meeting's page shows nothing of this capture.
    EXPECT_FALSE(other->isCapturing());
    EXPECT_EQ(other->liveTranscript(), QString());

    // The page going away leaves the capture's run alone.
    vm.reset();
    // The page only watches the session. Closing it must not end the capture, and a page opened
    // later has to pick up the run already in progress.
    EXPECT_TRUE(session.isRunning());
    EXPECT_TRUE(transcriber->isRunning());
    vm = make(running->persistentModelID());
    EXPECT_TRUE(vm->isCapturing());

    // Ending stops the engine and empties the live transcript, while the summary remains readable
    // because it is kept on the meeting.
    runTask(session.end(running->persistentModelID()));
    EXPECT_FALSE(vm->isCapturing());
    EXPECT_EQ(vm->liveTranscript(), QString());
    EXPECT_FALSE(transcriber->isRunning());
    // The last summary stays on the meeting.
    EXPECT_EQ(vm->liveSummary(), QStringLiteral("They greet."));
    live = nullptr;
}

// One state of a capture and what the page makes of it. A progress of -1 means that none is known,
// in which case the text is empty.
struct TranscribingCase
{
    const char *name;
    ActiveRecordingDescriptor::State state;
    bool ofThisMeeting;
    bool waits;
    double progress;
    const char *text;
};

class MeetingTranscribing : public MeetingScreen, public ::testing::WithParamInterface<TranscribingCase>
{
};

TEST_P(MeetingTranscribing, OnlyATranscribingCaptureOfThisMeetingMakesThePageWait)
{
    const TranscribingCase &c = GetParam();
    auto vm = make();
    QSignalSpy changed(vm.get(), &MeetingDetailViewModel::transcribingChanged);
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
    descriptor.state = c.state;
    if (c.ofThisMeeting)
        descriptor.meetingID = seed.meeting->persistentModelID();
    // The page has to react within this call: the signal and the new values are checked without
    // running the event loop.
    activeRecordings.add(descriptor);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(vm->isTranscribing(), c.waits);
    EXPECT_DOUBLE_EQ(vm->transcribingProgress(), c.progress);
    EXPECT_EQ(vm->transcribingProgressText(), QString::fromUtf8(c.text));
    activeRecordings.remove(descriptor.id);
    EXPECT_FALSE(vm->isTranscribing());
}

using State = ActiveRecordingDescriptor::State;

// Recording and paused captures do not make the page wait. 0.996 is rounded for the text, 99.6 to
// "100%", while the number itself stays unrounded. A missing progress and not-a-number both count
// as unknown, but the page still waits. "anotherCapture" carries no meeting id, so it does not
// concern this page.
INSTANTIATE_TEST_SUITE_P(
    Captures, MeetingTranscribing,
    ::testing::Values(TranscribingCase{"recording", State::recording(), true, false, -1, ""},
                      TranscribingCase{"paused", State::paused(), true, false, -1, ""},
                      TranscribingCase{"half", State::transcribing(0.5), true, true, 0.5, "50%"},
                      TranscribingCase{"almostDone", State::transcribing(0.996), true, true, 0.996, "100%"},
                      TranscribingCase{"noProgress", State::transcribing(std::nullopt), true, true, -1, ""},
                      TranscribingCase{"notANumber", State::transcribing(std::nan("")), true, true, -1, ""},
                      TranscribingCase{"anotherCapture", State::transcribing(0.5), false, false, -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MeetingScreen, AMissingMeetingBeingTranscribedWaitsUntitled)
{
    const PersistentIdentifier id = seed.meeting->persistentModelID();
    container.mainContext().deleteModel(seed.meeting);
    container.mainContext().save();
    auto vm = make(id);
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
    descriptor.state = State::transcribing(std::nullopt);
    descriptor.meetingID = id;
    activeRecordings.add(descriptor);
    // Missing and transcribing hold at the same time. The wait is matched by id alone, so it works
    // without a stored meeting, and the title falls back to the untitled text.
    EXPECT_TRUE(vm->isMissing());
    EXPECT_TRUE(vm->isTranscribing());
    EXPECT_EQ(vm->title(), qtTrId("meeting.untitled"));
}

TEST(MeetingRoute, ACompletedMeetingOpensItsTranscriptOnce)
{
    ScreenFixture fixture;
    auto &context = fixture.store().mainContext();
    const MeetingSeed seed = addMeeting(context, false);
    context.save();
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    // This route differs from "meeting", used in the next test: it goes on to the transcript once
    // the meeting is completed, while the other stays on the page.
    auto *vm = fixture.makeViewModel<MeetingDetailViewModel>("openMeeting", seed.meeting->persistentModelID());
    ASSERT_NE(vm, nullptr);
    // Running: the page itself shows it.
    spinFor(20ms);
    EXPECT_TRUE(coordinator.detailPath().isEmpty());

    // It ends while shown: its transcript opens, once.
    seed.meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    context.save();
    ASSERT_TRUE(waitUntil([&] { return coordinator.detailPath().size() == 1; }));
    const ScreenRequest pushed = coordinator.detailPath().front();
    EXPECT_EQ(pushed.route, QStringLiteral("transcript"));
    const auto first = seed.meeting->recordings().front()->transcript();
    EXPECT_EQ(pushed.record, first->persistentModelID());
    // Another saved change to the ended meeting, which makes the page look at its state again. The
    // transcript must not be pushed a second time.
    vm->toggleMeetingFavorite();
    spinFor(20ms);
    EXPECT_EQ(coordinator.detailPath().size(), 1);
}

// Asked for itself (from a transcript or the library), the page of an ended
// meeting stays and shows its content.
TEST(MeetingRoute, TheMeetingPageStaysOnACompletedMeeting)
{
    ScreenFixture fixture;
    auto &context = fixture.store().mainContext();
    const MeetingSeed seed = addMeeting(context, true);
    context.save();
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    auto *vm = fixture.makeViewModel<MeetingDetailViewModel>("meeting", seed.meeting->persistentModelID());
    ASSERT_NE(vm, nullptr);
    spinFor(50ms);
    EXPECT_TRUE(coordinator.detailPath().isEmpty());
    // Ended but still showing its own content: the finished meeting is no longer live, and its
    // transcript is readable here without leaving the page.
    EXPECT_FALSE(vm->isLive());
    EXPECT_TRUE(vm->hasTranscript());
    EXPECT_GT(vm->blocks()->count(), 0);
    vm->setDisplayMode(QStringLiteral("segments"));
    EXPECT_EQ(vm->effectiveDisplayMode(), "segments");
    EXPECT_EQ(vm->segments()->count(), 5);
}

TEST(MeetingRoute, TheRouteMakesThePageOverTheDemoLibrary)
{
    ScreenFixture fixture;
    auto &context = fixture.store().mainContext();
    const MeetingSeed seed = addMeeting(context, false);
    context.save();
    auto *vm = fixture.makeViewModel<MeetingDetailViewModel>("openMeeting", seed.meeting->persistentModelID());
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->title(), "Weekly sync");
    EXPECT_TRUE(vm->isLive());
    // The meeting is running, but it already has a transcript, so the body shows that and not the
    // live tab. With the default options B and C share a block, which makes four.
    EXPECT_EQ(vm->effectiveDisplayMode(), "transcript");
    EXPECT_EQ(vm->blocks()->count(), 4);
}

} // namespace

namespace {

TEST(MeetingScreenshots, LightAndDark)
{
    // Each scheme gets a fresh fixture and its own seed, so nothing chosen for the light pictures
    // carries over into the dark ones through the store.
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        ScreenFixture fixture;
        auto &context = fixture.store().mainContext();
        const MeetingSeed seed = addMeeting(context);
        seed.segments[3]->setIsFavorite(true);
        context.save();
        QQuickItem *view = fixture.show("openMeeting", {1100, 700}, scheme, seed.meeting->persistentModelID());
        ASSERT_NE(view, nullptr);
        auto *vm = qobject_cast<MeetingDetailViewModel *>(fixture.viewModel());
        ASSERT_NE(vm, nullptr);
        // "on" occurs in "Is this on?" and "It is on.", so the pictures are taken with a search
        // that has matches.
        vm->setSearchText(QStringLiteral("on"));
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        // Only a failed grab fails the test. The picture is not compared with a stored one; its
        // name carries the page, the size and the scheme.
        EXPECT_FALSE(fixture.grab("meeting-transcript-1100x700-" + name).isNull());
        vm->setDisplayMode(QStringLiteral("segments"));
        EXPECT_FALSE(fixture.grab("meeting-segments-1100x700-" + name).isNull());
        vm->setDisplayMode(QStringLiteral("transcript"));
    }
}

// A running capture's live tab (the demo's canned words), then the wait
// while that capture is transcribed.
TEST(MeetingScreenshots, CaptureAndTranscribingLightAndDark)
{
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        ScreenFixture fixture;
        auto &context = fixture.store().mainContext();
        const auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Design review"));
        meeting->setStartedAt(QDateTime::currentDateTimeUtc());
        // Set before the page opens, so the live tab has a summary and notes to show besides the
        // transcript that the capture brings.
        meeting->setLiveSummary(QStringLiteral("Ana walks Bo through the new sign-up flow."));
        meeting->setUserNotes(QStringLiteral("Ask about the launch date."));
        context.insert(meeting);
        context.save();
        const PersistentIdentifier id = meeting->persistentModelID();
        QQuickItem *view = fixture.show("openMeeting", {1100, 700}, scheme, id);
        ASSERT_NE(view, nullptr);
        auto *vm = qobject_cast<MeetingDetailViewModel *>(fixture.viewModel());
        ASSERT_NE(vm, nullptr);
        MeetingLiveSession *live = fixture.environment().context().meetingLive;
        ASSERT_NE(live, nullptr);
        // Goes through the session of the fixture's own environment, the one the page watches; a
        // session made here would not reach it.
        runTask(live->begin(id));
        ASSERT_TRUE(waitUntil([&] { return !vm->liveTranscript().isEmpty(); }));
        // The options rail marks the mode the body shows: live, though the
        // stored mode is still the transcript.
        EXPECT_EQ(vm->displayMode(), QStringLiteral("transcript"));
        EXPECT_EQ(vm->effectiveDisplayMode(), QStringLiteral("live"));
        QQuickItem *picker = findQuickItem(view, QStringLiteral("displayModePicker"));
        ASSERT_NE(picker, nullptr);
        // Checks the item on screen and not just the view model, since the picker could otherwise
        // be bound to the stored mode.
        EXPECT_EQ(picker->property("selection").toString(), QStringLiteral("live"));
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        EXPECT_FALSE(fixture.grab("meeting-live-capture-1100x700-" + name).isNull());

        // The live run ends before the transcribing capture is added, so the page moves from the
        // live tab to the wait as it does after a real capture.
        runTask(live->end(id));
        ActiveRecordingDescriptor descriptor;
        descriptor.id = QUuid::createUuid();
        descriptor.title = meeting->title();
        descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
        descriptor.state = ActiveRecordingDescriptor::State::transcribing(0.42);
        descriptor.meetingID = id;
        fixture.services().recording.activeRecordings->add(descriptor);
        ASSERT_TRUE(vm->isTranscribing());
        // A known progress fills the ring; an unknown one spins.
        QQuickItem *ring = findQuickItem(view, QStringLiteral("transcribingRing"));
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->property("isDeterminate").toBool());
        // The ring gets the raw fraction, 0.42, and not the rounded percentage of the text.
        EXPECT_DOUBLE_EQ(ring->property("fraction").toDouble(), 0.42);
        EXPECT_TRUE(findQuickItem(ring, QStringLiteral("progressRingArc"))->isVisible());
        EXPECT_FALSE(findQuickItem(ring, QStringLiteral("progressRingSpinner"))->isVisible());
        EXPECT_FALSE(fixture.grab("meeting-transcribing-1100x700-" + name).isNull());
        // The known progress is replaced by an unknown one by swapping the whole capture, under a
        // new id. The ring found earlier is read again afterwards, so the page must keep the same
        // item through the swap.
        fixture.services().recording.activeRecordings->remove(descriptor.id);
        descriptor.id = QUuid::createUuid();
        descriptor.state = ActiveRecordingDescriptor::State::transcribing(std::nullopt);
        fixture.services().recording.activeRecordings->add(descriptor);
        ASSERT_TRUE(vm->isTranscribing());
        EXPECT_FALSE(ring->property("isDeterminate").toBool());
        EXPECT_TRUE(findQuickItem(ring, QStringLiteral("progressRingSpinner"))->isVisible());
        fixture.services().recording.activeRecordings->remove(descriptor.id);
    }
}

} // namespace
