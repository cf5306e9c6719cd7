// The People screen, the person page and the speaker edit sheet over a real
// SQLite library file: how a speaker's lines are grouped, timed and cut; a
// rename that shows everywhere at once; a draft that Cancel drops and Done
// saves once; a save that fails on a full disk (the record keeps its stored
// values, the sheet its draft and the reason); deleting; opening a line; and
// screenshots of the screens in both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/People/PeopleViewModel.h"
#include "Corvane/Screens/People/PersonDetailViewModel.h"
#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Models/Speaker.h"
#include "Models/SpeakerRole.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/RawEnum.h"
#include "Platform/TextFormat.h"

#include "support/LogCapture.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A speaker "  Ada  " with lines in two transcripts (Monday's and Tuesday's)
// and one line without a transcript.
struct Library
{
    // The same record that the view models on this context edit, so tests can read from it what a
    // save, a refused save or a dropped draft has left in memory.
    std::shared_ptr<Speaker> ada;
    std::shared_ptr<Transcript> monday;
    std::shared_ptr<Transcript> tuesday;

    // Monday's segment with this text.
    std::shared_ptr<Segment> line(const QString &text) const
    {
        // Compares the whole text and returns nullptr if nothing matches. Callers use the result
        // directly, so they must pass a text that seed() gave to Monday's transcript.
        for (const auto &segment : monday->segments())
            if (segment->text() == text)
                return segment;
        return nullptr;
    }

    // Ada ends up with four lines: two from Monday, one from Tuesday and one without a transcript.
    // Several tests count on these totals, so a line added here changes their numbers.
    static Library seed(ModelContext &context)
    {
        Library library;
        // The spaces around the name tell the raw name from the trimmed title, "Ada".
        library.ada = Speaker::make(QUuid::createUuid(), QStringLiteral("  Ada  "), QStringLiteral("#4A90E2"));
        context.insert(library.ada);
        // The texts are passed in the reverse of their start times (10 s, then 5 s), so a page
        // that kept the order of insertion would be noticed.
        library.monday = addTranscript(context, QStringLiteral("Monday standup"),
                                       {QStringLiteral("Later line"), QStringLiteral("Earlier line")});
        // Fixed dates one day apart make "newest first" independent of when the records are
        // created.
        library.monday->setCreatedAt(QDateTime(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC));
        library.line(QStringLiteral("Later line"))->setStartSeconds(10);
        library.line(QStringLiteral("Earlier line"))->setStartSeconds(5);
        library.line(QStringLiteral("Earlier line"))->setIsFavorite(true);
        // The empty title brings out the fallback title. The text is 130 letters inside white
        // space: trimmed first, it is still over the limit of 120 and has to be cut.
        library.tuesday = addTranscript(context, QString(), {QStringLiteral("  ") + QString(130, u'x') + u'\n'});
        library.tuesday->setCreatedAt(QDateTime(QDate(2026, 12, 8), QTime(9, 0), Qt::UTC));
        for (const auto &transcript : {library.monday, library.tuesday})
            for (const auto &segment : transcript->segments())
                segment->setSpeaker(library.ada);
        // Belongs to no group on the page, yet counts among the speaker's lines and is kept when
        // the speaker is deleted.
        auto orphan = Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("No transcript"));
        context.insert(orphan);
        orphan->setSpeaker(library.ada);
        // Saving here lets tests read hasChanges() as the effect of their own steps, and puts the
        // records into the file for a second container to find.
        context.save();
        return library;
    }
};

class PeopleScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept as a member because tests open a second container on the same file and block writes
        // to it.
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        library = Library::seed(container->mainContext());
    }

    ModelContext &context() { return container->mainContext(); }

    // The page for Ada on the shared context. Without a navigator and a coordinator it serves the
    // tests that read or edit; the one that opens a line passes both.
    std::unique_ptr<PersonDetailViewModel> person(ScreenNavigator *navigator = nullptr,
                                                  AppCoordinator *coordinator = nullptr)
    {
        return std::make_unique<PersonDetailViewModel>(context(), library.ada->persistentModelID(), navigator,
                                                       coordinator);
    }

    ScreenFixture texts; // the application's English texts
    // Declared before the container and the records: members are destroyed in reverse order, so
    // those are gone before the directory that holds their file.
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    Library library;
};

} // namespace

TEST(PersonDetailFormat, TimestampsAndExcerpts)
{
    ScreenFixture texts;
    // Seconds are rounded, with halves going to the even number: 2.5 gives 0:02, but 3.5 gives
    // 0:04. Hours appear from 3600 on, and the minutes are then padded to two digits: 3725 is 1 h,
    // 2 min and 5 s, so 1:02:05. Negative, infinite and not-a-number values read 0:00.
    const std::pair<double, const char *> times[] = {
        {65.4, "1:05"},  {0, "0:00"},   {3725, "1:02:05"}, {-3, "0:00"},  {3600, "1:00:00"},
        {3599, "59:59"}, {2.5, "0:02"}, {3.5, "0:04"},     {NAN, "0:00"}, {INFINITY, "0:00"},
    };
    for (const auto &[seconds, text] : times) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(PersonDetailViewModel::timestamp(seconds), QString::fromLatin1(text));
    }
    const QString exact(120, u'a');
    // Trimming comes before counting: the input has 124 characters, but the 120 left after
    // trimming fit and get no ellipsis.
    EXPECT_EQ(PersonDetailViewModel::excerpt(QStringLiteral(" \n") + exact + QStringLiteral("  ")), exact);
    // One character over the limit. The ellipsis comes on top of the 120 kept characters, so the
    // result is 121 long.
    EXPECT_EQ(PersonDetailViewModel::excerpt(exact + u'b'), exact + QChar(0x2026));
    // A character is what a reader sees: an accented letter made of two code points counts once.
    const QString accented = QString(119, u'a') + QStringLiteral("e\u0301z");
    // The input is 122 code units but 121 visible characters. The first 120 of those are kept,
    // accent included, and the ellipsis replaces the "z". A cut after 120 code units would have
    // parted the "e" from its accent.
    EXPECT_EQ(PersonDetailViewModel::excerpt(accented), QString(119, u'a') + QStringLiteral("e\u0301") + QChar(0x2026));
}

TEST_F(PeopleScreen, APersonPageGroupsTheSpeakersLinesByTranscriptNewestFirst)
{
    auto viewModel = person();
    ASSERT_TRUE(viewModel->hasSpeaker());
    EXPECT_EQ(viewModel->name(), QStringLiteral("  Ada  "));
    // The title is trimmed for display, while name() above keeps the stored spaces.
    EXPECT_EQ(viewModel->title(), QStringLiteral("Ada"));
    EXPECT_EQ(viewModel->segmentCount(), 4) << "the line without a transcript counts";
    RowListModel &groups = *viewModel->groups();
    const auto checked = checkListModel(groups);
    // Two groups for four lines, since the line without a transcript opens no group of its own.
    ASSERT_EQ(groups.count(), 2);
    // Tuesday's transcript comes first although it was inserted last: the creation date decides.
    EXPECT_EQ(groups.value(0, "transcriptId").toString(), uuidText(library.tuesday->id()));
    EXPECT_EQ(groups.value(0, "title").toString(), QStringLiteral("Untitled transcript"));
    const QVariantList tuesday = groups.value(0, "segments").toList();
    ASSERT_EQ(tuesday.size(), 1);
    // The seeded text has 130 letters; 120 remain, followed by the ellipsis.
    EXPECT_EQ(tuesday[0].toMap()[QStringLiteral("excerpt")].toString(), QString(120, u'x') + QChar(0x2026));
    EXPECT_EQ(groups.value(1, "title").toString(), QStringLiteral("Monday standup"));
    const QVariantList monday = groups.value(1, "segments").toList();
    ASSERT_EQ(monday.size(), 2);
    // Within a group the start time decides, so the line at 5 s precedes the one at 10 s that was
    // inserted before it. The favourite mark has to move along with its line.
    EXPECT_EQ(monday[0].toMap()[QStringLiteral("timestamp")].toString(), QStringLiteral("0:05"));
    EXPECT_TRUE(monday[0].toMap()[QStringLiteral("isFavorite")].toBool());
    EXPECT_EQ(monday[1].toMap()[QStringLiteral("timestamp")].toString(), QStringLiteral("0:10"));
    EXPECT_FALSE(monday[1].toMap()[QStringLiteral("isFavorite")].toBool());

    // A speaker that is no more (or never was) shows the unavailable state.
    PersonDetailViewModel nobody(context(), std::nullopt);
    // Without an identifier the page still gives a fallback title and an empty, non-null list of
    // groups, so a view can bind to it as usual.
    EXPECT_FALSE(nobody.hasSpeaker());
    EXPECT_EQ(nobody.title(), QStringLiteral("Unnamed Speaker"));
    EXPECT_EQ(nobody.groups()->count(), 0);
}

TEST_F(PeopleScreen, ARenameIsADraftUntilDoneAndThenShowsEverywhere)
{
    // The page and the list are two view models on one context. The test never tells either of
    // them to reload, so both must notice the save by themselves.
    auto page = person();
    PeopleViewModel people(context());
    const auto checked = checkListModel(*people.people());
    ASSERT_EQ(people.people()->count(), 1);
    QSignalSpy pageChanged(page.get(), &PersonDetailViewModel::speakerChanged);

    // Cancel: the editor is dropped; nothing changed anywhere.
    {
        // Asking for the editor starts a new draft from the record. That is why this block needs
        // no cancel call: the next editor() no longer knows "Grace".
        SpeakerEditViewModel *editor = page->editor();
        ASSERT_NE(editor, nullptr);
        editor->setName(QStringLiteral("Grace"));
        editor->setColorHex(QStringLiteral("#34C759"));
        EXPECT_EQ(library.ada->name(), QStringLiteral("  Ada  "));
        // The setters must stay within the draft. If they wrote to the record, the change would be
        // pending in the shared context and the next save from anywhere would store it.
        EXPECT_FALSE(context().hasChanges());
    }
    SpeakerEditViewModel *editor = page->editor();
    EXPECT_EQ(editor->name(), QStringLiteral("  Ada  ")) << "a new draft starts from the record";
    editor->setName(QStringLiteral("Ada Lovelace"));
    editor->setColorHex(QStringLiteral("#AF52DE"));
    editor->setAvatarSymbol(QStringLiteral("person.fill"));
    ASSERT_TRUE(editor->save());
    EXPECT_TRUE(editor->errorMessage().isEmpty());
    EXPECT_EQ(page->name(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(page->colorHex(), QStringLiteral("#AF52DE"));
    EXPECT_EQ(page->avatarSymbol(), QStringLiteral("person.fill"));
    // A lower bound, because the edit changes three values and the number of signals for them is
    // left open.
    EXPECT_GE(pageChanged.count(), 1);
    EXPECT_EQ(people.people()->value(0, "name").toString(), QStringLiteral("Ada Lovelace"));

    // Stored, as another reader of the file sees it.
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(path));
    const auto stored = reader.mainContext().fetch<Speaker>();
    // Still one speaker: the rename changed Ada's record and did not add another.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->name(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(stored.front()->color(), QStringLiteral("#AF52DE"));
}

TEST_F(PeopleScreen, ASaveThatFailsKeepsTheStoredValuesTheDraftAndSaysWhy)
{
    auto page = person();
    SpeakerEditViewModel *editor = page->editor();
    editor->setName(QStringLiteral("Grace"));
    {
        // Writes to the file fail as long as this object lives. The inner block ends its life, so
        // the second save below can succeed.
        StoreWriteBlock fullDisk(path);
        // Must exist before save(), or the failure would be logged unseen.
        LogCapture logs;
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(editor->errorMessage(), qtTrId("settings.speakers.edit.error.saveFailed"));
        EXPECT_TRUE(logs.contains(QStringLiteral("modelContext.save failed for speaker edit")));
        // After the refusal the record is back at its stored name. Otherwise the page, which reads
        // the record, would show "Grace" though the file does not have it.
        EXPECT_EQ(library.ada->name(), QStringLiteral("  Ada  ")) << "the record shows what is stored";
        EXPECT_EQ(page->name(), QStringLiteral("  Ada  "));
        EXPECT_EQ(editor->name(), QStringLiteral("Grace")) << "the draft stays for another try";
    }
    // The same editor is saved again without typing anything: the kept draft supplies the name,
    // and success clears the earlier message.
    EXPECT_TRUE(editor->save());
    EXPECT_TRUE(editor->errorMessage().isEmpty());
    EXPECT_EQ(page->name(), QStringLiteral("Grace"));
}

TEST_F(PeopleScreen, DeletingASpeakerKeepsItsLinesWithoutASpeaker)
{
    auto page = person();
    SpeakerEditViewModel *editor = page->editor();
    // The message tells how many lines will lose their speaker, including the one without a
    // transcript, and quotes the name untrimmed.
    EXPECT_TRUE(editor->deleteMessage().contains(QStringLiteral("4 segments")))
        << editor->deleteMessage().toStdString();
    EXPECT_TRUE(editor->deleteMessage().contains(QStringLiteral("  Ada  ")));
    ASSERT_TRUE(editor->deleteSpeaker());
    // The page that is already open has to turn to its unavailable state by itself; it is not
    // built anew.
    EXPECT_FALSE(page->hasSpeaker());
    EXPECT_EQ(page->groups()->count(), 0);
    const auto segments = context().fetch<Segment>();
    // Deleting clears the link from the lines to the speaker and leaves the lines themselves
    // alone, so all four are still stored.
    EXPECT_EQ(segments.size(), 4u);
    for (const auto &segment : segments)
        EXPECT_EQ(segment->speaker(), nullptr);
}

// A delete the store refused is undone, so the next save elsewhere does
// not quietly complete it.
TEST_F(PeopleScreen, ADeleteThatFailsKeepsTheSpeakerAndItsLines)
{
    auto page = person();
    SpeakerEditViewModel *editor = page->editor();
    {
        StoreWriteBlock fullDisk(path);
        LogCapture logs;
        EXPECT_FALSE(editor->deleteSpeaker());
        EXPECT_EQ(editor->errorMessage(), qtTrId("settings.speakers.edit.error.deleteFailed"));
        EXPECT_TRUE(logs.contains(QStringLiteral("modelContext.save failed for speaker delete")));
    }
    // Nothing may stay pending after the refusal: neither the deletion nor the lines' cleared
    // links.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(library.ada->isDeleted());
    EXPECT_TRUE(page->hasSpeaker());
    // The colour itself does not matter. It gives the context something to write now that writing
    // works again, and a deletion left pending would go to the file with it.
    library.ada->setColor(QStringLiteral("#AF52DE"));
    context().save();

    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(path));
    ASSERT_EQ(reader.mainContext().fetch<Speaker>().size(), 1u);
    // Counts the stored lines that still have a speaker; each comparison adds 0 or 1. Finding the
    // speaker alone would not show that its links survived too.
    int spoken = 0;
    for (const auto &segment : reader.mainContext().fetch<Segment>())
        spoken += segment->speaker() != nullptr;
    EXPECT_EQ(spoken, 4);
}

TEST_F(PeopleScreen, ALineOpensItsTranscriptAtTheLineWhenTranscriptsCanBeOpened)
{
    AppCoordinator coordinator;
    // The function tells the navigator where a route can be shown. This navigator can show none,
    // the next one just "transcript", and both work on the same coordinator.
    ScreenNavigator none(coordinator, [](const QString &) { return ScreenNavigator::Placement::unavailable; });
    ScreenNavigator pages(coordinator, [](const QString &route) {
        return route == QLatin1String("transcript") ? ScreenNavigator::Placement::page
                                                    : ScreenNavigator::Placement::unavailable;
    });
    const QString transcriptId = uuidText(library.monday->id());
    const QString segmentId = uuidText(library.line(QStringLiteral("Earlier line"))->id());

    auto hidden = person(&none, &coordinator);
    EXPECT_FALSE(hidden->canOpenTranscripts());
    LogCapture logs;
    // Asking is allowed even when nothing can be shown: the path stays empty and the request is
    // logged.
    hidden->openSegment(transcriptId, segmentId);
    EXPECT_TRUE(coordinator.detailPath().isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral("Open transcript %1 from PersonDetail").arg(transcriptId)));

    auto page = person(&pages, &coordinator);
    ASSERT_TRUE(page->canOpenTranscripts());
    page->openSegment(transcriptId, segmentId);
    ASSERT_EQ(coordinator.detailPath().size(), 1);
    EXPECT_EQ(coordinator.detailPath().front().record, library.monday->persistentModelID());
    // The entry in the path names the transcript; the line to go to is handed over separately, as
    // the pending segment.
    EXPECT_EQ(coordinator.pendingSegmentID(), library.line(QStringLiteral("Earlier line"))->id());
    // A fresh identifier matches no stored transcript, so no second entry joins the path.
    page->openSegment(uuidText(QUuid::createUuid()), segmentId); // gone since: nothing
    EXPECT_EQ(coordinator.detailPath().size(), 1);
}

TEST(PeopleScreens, ThePeopleOfTheRouteTableOpenTheirPage)
{
    ScreenFixture fixture;
    // A plain test without the class above, so the records go into the fixture's own store, which
    // its view models read.
    Library library = Library::seed(fixture.store().mainContext());
    auto *people = fixture.makeViewModel<PeopleViewModel>(QStringLiteral("addPeople"));
    ASSERT_NE(people, nullptr);
    ASSERT_TRUE(people->canOpenPeople());
    // Ada is the one speaker in the store, so the first key is hers.
    people->openPerson(people->people()->keyAt(0));
    const auto &selection = fixture.services().lifecycle.appCoordinator->selection();
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->record(), library.ada->persistentModelID());
    // The page is made from the route and the record, the same two things a selection in the app
    // carries.
    auto *page = fixture.makeViewModel<PersonDetailViewModel>(QStringLiteral("person"),
                                                              library.ada->persistentModelID());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Ada"));
    EXPECT_TRUE(page->canOpenTranscripts()) << "the route table has a transcript page";
}

TEST(PeopleScreenshots, ThePeopleListThePersonPageAndTheEditSheetInBothSchemes)
{
    struct Row
    {
        const char *name;
        const char *route;
        QSize size;
        ScreenFixture::Scheme scheme;
        // Whether the edit sheet is opened over the page before the picture is taken.
        bool editing;
    };
    const std::vector<Row> rows{
        {"people-list-900x640-light", "addPeople", {900, 640}, ScreenFixture::Scheme::light, false},
        {"people-list-900x640-dark", "addPeople", {900, 640}, ScreenFixture::Scheme::dark, false},
        {"person-900x640-light", "person", {900, 640}, ScreenFixture::Scheme::light, false},
        {"person-1280x840-dark", "person", {1280, 840}, ScreenFixture::Scheme::dark, false},
        {"person-edit-900x640-light", "person", {900, 640}, ScreenFixture::Scheme::light, true},
        {"person-edit-900x640-dark", "person", {900, 640}, ScreenFixture::Scheme::dark, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, so neither the scheme nor an open sheet carries over into
        // the next picture.
        ScreenFixture fixture;
        Library library = Library::seed(fixture.store().mainContext());
        // Gives the list a second row, and one with a symbol; Ada is made without one.
        auto grace = Speaker::make(QUuid::createUuid(), QStringLiteral("Grace Hopper"), QStringLiteral("#F5A623"),
                                   QStringLiteral("mic.fill"));
        fixture.store().mainContext().insert(grace);
        fixture.store().mainContext().save();
        // Compares the characters. Comparing the two pointers directly would not tell whether the
        // texts are equal.
        const bool isPerson = QLatin1String(row.route) == QLatin1String("person");
        // The person route needs a record, the list has none to pass. The explicit optional gives
        // both branches of the choice a common type.
        QQuickItem *view = fixture.show(QString::fromLatin1(row.route), row.size, row.scheme,
                                        isPerson ? std::optional(library.ada->persistentModelID()) : std::nullopt);
        ASSERT_NE(view, nullptr);
        if (row.editing) {
            QQuickItem *edit = fixture.item(QStringLiteral("personEdit"));
            ASSERT_NE(edit, nullptr);
            // Triggers the button by the name of its signal, so the test does not depend on where
            // the button is drawn.
            QMetaObject::invokeMethod(edit, "clicked");
            // Drawn once the sheet's opening transition has ended.
            auto *sheet = view->findChild<QObject *>(QStringLiteral("speakerEditSheet"));
            ASSERT_NE(sheet, nullptr);
            // Keeps the event loop running while the transition plays, and fails if it does not
            // end in time.
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
            ASSERT_NE(fixture.item(QStringLiteral("speakerName")), nullptr);
        }
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The row's size is in logical pixels and the image in device pixels: at a ratio of 2, 900
        // × 640 becomes 1800 × 1280.
        EXPECT_EQ(image.size(), row.size * fixture.window()->devicePixelRatio());
        if (isPerson) {
            QQuickItem *name = fixture.item(QStringLiteral("personName"));
            ASSERT_NE(name, nullptr);
            // The page itself shows the stored name with its spaces, unlike the title.
            EXPECT_EQ(name->property("text").toString(), QStringLiteral("  Ada  "));
        } else {
            EXPECT_NE(fixture.item(QStringLiteral("personRow")), nullptr);
        }
    }
}

// Each captions session makes a speaker for the user; the page of any of
// them holds the lines of all, as the sidebar counts them as one person.
// Another speaker's page keeps only its own lines.
TEST_F(PeopleScreen, TheUsersPageHoldsTheLinesOfEverySpeakerOfTheUser)
{
    const QString user = rawValue(SpeakerRole::user);
    std::vector<std::shared_ptr<Speaker>> sessions;
    // One speaker for each session, with one line and two lines: three lines in two transcripts,
    // the totals expected below.
    for (const auto &[title, lines] :
         {std::pair{QStringLiteral("Morning captions"), QStringList{QStringLiteral("Good morning.")}},
          std::pair{QStringLiteral("Afternoon captions"),
                    QStringList{QStringLiteral("Thanks for joining."), QStringLiteral("Any questions?")}}}) {
        auto you = Speaker::make(QUuid::createUuid(), QStringLiteral("You"), QStringLiteral("#e8b96a"), QString(),
                                 std::nullopt, std::nullopt, user);
        context().insert(you);
        for (const auto &segment : addTranscript(context(), title, lines)->segments())
            segment->setSpeaker(you);
        sessions.push_back(you);
    }
    // Saved before a page is made, so the pages start from stored records.
    context().save();

    for (const auto &session : sessions) {
        // The page is opened from each of the two speakers in turn, and the totals must not depend
        // on which one was picked.
        PersonDetailViewModel page(context(), session->persistentModelID());
        EXPECT_EQ(page.segmentCount(), 3);
        EXPECT_EQ(page.groups()->count(), 2);
    }
    // The store now holds seven lines. Ada's four show that the merging stops at the speakers with
    // the user's role.
    EXPECT_EQ(person()->segmentCount(), 4) << "Ada keeps her own lines only";
}
