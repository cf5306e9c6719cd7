// The Dictations page in the real program: Ctrl+4 shows the dictations of a
// library the program opened from disk, newest first with their previews; a
// click on a row opens the dictation's page; select mode and Delete move a
// dictation to the trash, in the store the program writes. Light and dark.
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void seedDictations(ModelContext &context)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::tuple<const char *, int, QStringList> dictations[] = {
        {"Standup reminder", 60 * 26, {QStringLiteral("Remind the team about the demo on Thursday.")}},
        {"Grocery list", 95, {QStringLiteral("Milk, eggs"), QStringLiteral("and bread.")}},
        {"Reply to Maya",
         3,
         {QStringLiteral("Thanks for the notes, Maya. I will look at the budget tonight and send my comments "
                         "before the review on Friday morning.")}},
    };
    for (const auto &[title, minutesAgo, texts] : dictations) {
        const auto transcript = addTranscript(context, QString::fromLatin1(title), texts);
        const auto recording = transcript->recording();
        recording->setSource(RecordingSource::dictation);
        recording->setCreatedAt(now.addSecs(-60 * minutesAgo));
        recording->setDurationSeconds(4.0 * texts.size() + 0.4);
    }
}

// The first row of the page (below the header), in main-window coordinates:
// the sidebar is 232 wide, the header 52 high.
const QPoint kFirstRow(420, 84);

void openDictationsAndTheNewestDictation(ScreenProgram &program, const QString &scheme)
{
    program.seed(seedDictations);
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+4"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected dictations")));
    program.screenshot(QStringLiteral("dictations-program-list-") + scheme);
    program.click(kFirstRow);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Open dictation ")));
    program.screenshot(QStringLiteral("dictations-program-detail-") + scheme);
}

} // namespace

TEST(DictationsProgram, CtrlFourListsTheDictationsAndARowOpensItsPage)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Dictations"), QStringLiteral("com.norrik.Corvane.SidebarViewModel")});
    openDictationsAndTheNewestDictation(program, QStringLiteral("light"));
}

TEST(DictationsProgram, InTheDarkSchemeSelectModeAndDeleteMoveADictationToTheTrash)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Dictations"), QStringLiteral("com.norrik.Corvane.SidebarViewModel")});
    ASSERT_TRUE(program.preferDarkScheme());
    openDictationsAndTheNewestDictation(program, QStringLiteral("dark"));

    // Back (the header's first button, right of the sidebar) to the list.
    program.click(QPoint(232 + 20 + 14, 26));
    // Select, the newest row, Delete: the toolbar's buttons sit left of the search field (Delete
    // appears between Select, now Done, and the field).
    program.click(QPoint(-272, 26));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Select mode on")));
    program.click(kFirstRow);
    program.screenshot(QStringLiteral("dictations-program-select-dark"));
    program.click(QPoint(-281, 26));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Soft-deleted 1 dictation rows.")));
    program.screenshot(QStringLiteral("dictations-program-deleted-dark"));

    ModelContainer reader(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(QDir(program.dataFolder()).filePath(QStringLiteral("Corvane.sqlite"))));
    int trashed = 0;
    for (const auto &recording : reader.mainContext().fetch<Recording>()) {
        if (recording->deletedAt()) {
            ++trashed;
            EXPECT_EQ(recording->title(), QStringLiteral("Reply to Maya"));
        }
    }
    EXPECT_EQ(trashed, 1);
}

// A dictation saved without its text: its row opens the dictation's own empty
// page (its title, no button), not a transcript page.
TEST(DictationsProgram, ADictationWithoutATranscriptOpensItsEmptyPage)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Dictations"), QStringLiteral("com.norrik.Corvane.SidebarViewModel")});
    program.seed([](ModelContext &context) {
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 6.2);
        recording->setSource(RecordingSource::dictation);
        recording->setTitle(QStringLiteral("Call the plumber"));
        context.insert(recording);
    });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+4"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected dictations")));
    program.click(kFirstRow);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Open dictation "))) << program.log().toStdString();
    program.screenshot(QStringLiteral("dictations-program-detail-empty-light"));
}
