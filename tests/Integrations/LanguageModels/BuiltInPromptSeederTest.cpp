/*
 * Checks that the built-in prompts are written once into an empty library and that a library
 * holding any prompt is left alone. Each test works on a real store file in its own temporary
 * directory. Results are read through a second container on the same file, so only rows that were
 * really saved count.
 */
#include "Integrations/LanguageModels/Prompts/BuiltInPromptSeeder.h"
#include "Integrations/LanguageModels/Prompts/BuiltInPromptTemplates.h"
#include "Models/AIPrompt.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// The members depend on their order. The directory gives the path, open() reads the path, and the
// context refers into the container, so moving one ahead of what it uses would read it before it
// is set up. Destruction runs the other way, so the container goes before the directory.
struct Library
{
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container = open();
    ModelContext &context = container->mainContext();

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }
    // The prompts a later launch reads, oldest first.
    std::vector<std::shared_ptr<AIPrompt>> stored() const
    {
        // A separate container does not see inserts still pending in the test's own context, as a
        // restarted program would not.
        auto later = open();
        FetchDescriptor<AIPrompt> oldestFirst;
        oldestFirst.sortBy.push_back(SortDescriptor<AIPrompt>::forward(AIPrompt::Keys::createdAt));
        return later->mainContext().fetch<AIPrompt>(oldestFirst);
    }
};

TEST(BuiltInPromptSeederTest, SeedsAnEmptyLibraryOnce)
{
    Library library;
    LogCapture log;
    EXPECT_EQ(BuiltInPromptSeeder::seed(library.context), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("Seeded 4 built-in prompt(s).")));

    const auto prompts = library.stored();
    ASSERT_EQ(prompts.size(), 4u);
    const QStringList titles = {QStringLiteral("Standup"), QStringLiteral("Interview"), QStringLiteral("Lecture notes"),
                                QStringLiteral("Decisions only")};
    for (size_t i = 0; i < prompts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prompts[i]->title(), titles.at(qsizetype(i)));
        // Identifiers are fixed and numbered from one, so the first template ends in 1 and the
        // fourth in 4.
        EXPECT_EQ(prompts[i]->id(), QUuid(QStringLiteral("F10A5101-0000-0000-0000-00000000000%1").arg(i + 1)));
        EXPECT_EQ(prompts[i]->body(), BuiltInPromptTemplates::all().at(qsizetype(i)).body);
        EXPECT_EQ(prompts[i]->updatedAt(), prompts[i]->createdAt());
        EXPECT_EQ(prompts[i]->defaultProviderConfigID(), std::nullopt);
        if (i > 0) {
            // Creation times are one millisecond apart, which gives the sort by createdAt a
            // definite order. With equal times the titles could come back in another order.
            EXPECT_EQ(prompts[i - 1]->createdAt().msecsTo(prompts[i]->createdAt()), 1);
        }
    }
    // Pins the length of the last template in UTF-8 bytes, so an accidental edit to its text shows
    // up here.
    EXPECT_EQ(BuiltInPromptTemplates::all().at(3).body.toUtf8().size(), 103);

    EXPECT_EQ(BuiltInPromptSeeder::seed(library.context), 0); // four rows now: skipped
    EXPECT_EQ(library.stored().size(), 4u);
}

TEST(BuiltInPromptSeederTest, NeverTouchesALibraryWithAnyPrompt)
{
    Library library;
    library.context.insert(AIPrompt::make(QUuid::createUuid(), QStringLiteral("Mine"), QStringLiteral("body")));
    library.context.save();
    LogCapture log(LogCapture::Reveal::everything);
    EXPECT_EQ(BuiltInPromptSeeder::seed(library.context), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Built-in prompt seed skipped: 1 row(s) already present.")));
    EXPECT_EQ(library.stored().size(), 1u);

    // After the user deleted every prompt, the templates come back with their identifiers.
    for (const auto &prompt : library.context.fetch<AIPrompt>())
        library.context.deleteModel(prompt);
    // The deletions are saved first, so the seeder meets a store that is empty again.
    library.context.save();
    EXPECT_EQ(BuiltInPromptSeeder::seed(library.context), 4);
    EXPECT_EQ(library.stored().front()->id(), QUuid(QStringLiteral("F10A5101-0000-0000-0000-000000000001")));
}

TEST(BuiltInPromptSeederTest, AFailedSaveLeavesNothingPending)
{
    Library library;
    library.context.fetchCount<AIPrompt>(); // the store is open
    // With the file moved away the save fails, and the seeder reports this as 0 prompts rather
    // than by throwing.
    QFile::rename(library.path, library.path + QStringLiteral(".away"));
    EXPECT_EQ(BuiltInPromptSeeder::seed(library.context), 0);
    QFile::rename(library.path + QStringLiteral(".away"), library.path);
    // With the file back in place, this save would write any prompts still waiting in the context.
    // An empty store afterwards shows that the failed seed took its inserts back.
    library.context.save();
    EXPECT_TRUE(library.stored().empty());
}

} // namespace
} // namespace Corvane
