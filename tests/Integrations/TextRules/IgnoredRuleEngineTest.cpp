// Ignored-segment rules over real transcript lines, and the default rows
// with their one-time seed and filler migration on a real SQLite store.
#include "Integrations/TextRules/IgnoredRuleEngine.h"
#include "Integrations/TextRules/IgnoredRuleSeed.h"
#include "Integrations/TextRules/TextRulesSettings.h"
#include "Models/IgnoredRule.h"
#include "Models/Segment.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The false after the active flag is the seeded mark, so rules made here count as the user's own.
// Without a language or source a rule is not limited to either.
std::shared_ptr<IgnoredRule> rule(const QString &pattern, bool regex = false,
                                  std::optional<QString> language = std::nullopt, bool active = true,
                                  std::optional<RecordingSource> source = std::nullopt)
{
    return IgnoredRule::make(QUuid::createUuid(), pattern, regex, std::move(language), active, false,
                             QDateTime::currentDateTimeUtc(), source);
}

// The default rows as the seed makes them.
std::vector<std::shared_ptr<IgnoredRule>> defaults()
{
    // Built from the seed's own list without a store, so the matching tests follow the real
    // defaults if that list changes.
    std::vector<std::shared_ptr<IgnoredRule>> rows;
    for (const auto &d : IgnoredRuleSeed::defaultRules())
        rows.push_back(rule(d.pattern, false, std::nullopt, true, d.source));
    return rows;
}

// The texts of `lines` that the rules match.
QStringList matched(const std::vector<std::shared_ptr<IgnoredRule>> &rules, const QStringList &lines,
                    std::optional<QString> language, std::optional<RecordingSource> source)
{
    // The segments share the same numbers and differ by text, since the text is what the rules are
    // tested on.
    std::vector<std::shared_ptr<Segment>> segments;
    for (const QString &line : lines)
        segments.push_back(Segment::make(QUuid::createUuid(), 0, 1, line));
    QStringList texts;
    // The results are kept in the order the engine gives them, and the callers compare whole
    // lists, so matched segments must come back in input order.
    for (const auto &segment : IgnoredRuleEngine().apply(rules, segments, language, source))
        texts << segment->text();
    return texts;
}

// Entries 2 and 6 are the traps: "number", "humans", "document", "sum" and "umbrella" contain um
// but are not the word. The last entry matches through the "Um" that opens its second line; "Uhr"
// merely starts with uh.
const QStringList kDictation = {
    QStringLiteral("Um, so the summary is ready."),
    QStringLiteral("UH I think"),
    QStringLiteral("The number of humans in the document"),
    QStringLiteral("um"),
    QStringLiteral("[MUSIC]"),
    QStringLiteral("Applause [LAUGHTER] and more"),
    QStringLiteral("Let's sum up the umbrella case."),
    QString::fromUtf8("Ähm — wir beginnen.\nUm zehn Uhr."),
};

} // namespace

// For dictation the filler words catch entries 0, 1, 3 and 7 and the noise tags catch 4 and 5.
// With another source, or none, the tags alone are left.
TEST(IgnoredRuleEngineTest, TheDefaultsHideNoiseTagsAndFillerWordsButNeverWordsThatContainThem)
{
    EXPECT_EQ(matched(defaults(), kDictation, "en", RecordingSource::dictation),
              (QStringList{kDictation[0], kDictation[1], kDictation[3], kDictation[4], kDictation[5], kDictation[7]}));
    // Filler rules are for dictation only; noise tags apply everywhere, and
    // with no source at all.
    for (std::optional<RecordingSource> source :
         {std::optional(RecordingSource::mixed), std::optional<RecordingSource>()})
        EXPECT_EQ(matched(defaults(), kDictation, "en", source), (QStringList{kDictation[4], kDictation[5]}));
}

// The rules here have no source, so activity, language and the kind of pattern decide the outcome.
TEST(IgnoredRuleEngineTest, ActivityLanguageAndExpressionsDecideEachRule)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<IgnoredRule> rule;
        // The language of the transcript, not of the rule. When it is empty a rule with a language
        // still applies, as the nullopt case shows with an "fr" rule.
        std::optional<QString> language;
        QStringList expected;
    };
    // The empty last line is there for the empty literal, which must not match even a text equal
    // to it.
    const QStringList lines = {"[MUSIC]",
                               "Thanks for watching!",
                               "THANKS FOR WATCHING",
                               "watching paint dry",
                               QString::fromUtf8("Merci d’avoir regardé"),
                               ""};
    // A literal ignores case and matches part of a line, so "thanks for watching" finds entries 1
    // and 2. The literal "watching!?" finds nothing because no line holds those characters, while
    // as an expression the question mark would make the exclamation mark optional.
    const std::vector<Case> cases = {
        {"an inactive rule never matches", rule("[MUSIC]", false, std::nullopt, false), "en", {}},
        {"an expression is case-insensitive even in capitals",
         rule("^THANKS FOR WATCHING!?$", true),
         "en",
         {lines[1], lines[2]}},
        {"an expression may match inside words", rule("watch", true), "en", {lines[1], lines[2], lines[3]}},
        {"a language rule skips other languages", rule("thanks for watching", false, "fr"), "en", {}},
        {"... applies to its own", rule("thanks for watching", false, "en"), "en", {lines[1], lines[2]}},
        {"... and when no language is known",
         rule("thanks for watching", false, "fr"),
         std::nullopt,
         {lines[1], lines[2]}},
        {"a literal is not an expression", rule("watching!?", false), "en", {}},
        {"non-ASCII literal, any case", rule(QString::fromUtf8("MERCI D’AVOIR")), "fr", {lines[4]}},
        {"an empty literal matches nothing", rule(""), "en", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matched({c.rule}, lines, c.language, RecordingSource::imported), c.expected);
    }
}

// A pattern that does not compile must neither stop the run nor fall back to a plain text search.
TEST(IgnoredRuleEngineTest, ABadExpressionIsLoggedAndInertWhileTheOthersStillApply)
{
    LogCapture log;
    const auto bad = rule("([unclosed", true);
    // The first line is the same text as the bad pattern, so a literal fallback would match it and
    // fail the test.
    EXPECT_EQ(matched({bad, rule("[SILENCE]")}, {"([unclosed", "[SILENCE]"}, "en", RecordingSource::microphone),
              QStringList{"[SILENCE]"});
    EXPECT_TRUE(log.contains("IgnoredRule regex compile failed: ([unclosed — U_REGEX_"));
    // On its own the bad rule gives an empty result instead of an error.
    EXPECT_TRUE(matched({bad}, {"x"}, "en", std::nullopt).isEmpty());
}

namespace {

// Imitates app launches on a store file that outlives its containers. GoogleTest builds a new
// fixture for each test, so the file, the user defaults and the captured log start fresh, yet
// persist across the launches inside one test.
class IgnoredRuleSeedTest : public ::testing::Test
{
protected:
    TempDir dir;
    // Initialised from dir, so dir has to stay declared above it.
    QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // Inside the fixture this name hides the free function defaults() above.
    TestUserDefaults defaults;
    LogCapture log;

    // Each call makes a separate container on the same file, so what a later one reads must have
    // been saved by an earlier one.
    std::unique_ptr<ModelContainer> open()
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    // A launch: the seed, then the migration, on a fresh container.
    void launch()
    {
        // The container lives until the end of this call, so changes the seed or the migration
        // failed to save are not carried into the next launch.
        auto container = open();
        IgnoredRuleSeed seed(*defaults);
        seed.seedIfNeeded(container->mainContext());
        seed.migrateFillerRules(container->mainContext());
    }

    // The container is handed back through the parameter so that it outlives the rows, which the
    // caller may go on to delete through its context. Reset a container already held there first:
    // open() runs before the assignment releases the old one, so two would be open at once.
    std::vector<std::shared_ptr<IgnoredRule>> stored(std::unique_ptr<ModelContainer> &container)
    {
        container = open();
        FetchDescriptor<IgnoredRule> byAge;
        // Oldest first, which lets the tests compare rows with their source list by index.
        byAge.sortBy = {SortDescriptor<IgnoredRule>::forward(IgnoredRule::Keys::createdAt)};
        return container->mainContext().fetch(byAge);
    }

    // Goes to the file through its own SQLite connection, to plant and drop the triggers that make
    // writes fail. It returns void because ASSERT_EQ needs that to leave the function early.
    void runSql(const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath.toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        // A non-fatal check, so the message is still freed and the connection closed after a
        // failed statement.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // The text comes from SQLite's allocator and has to go back through sqlite3_free, which
        // accepts null.
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // Looks the table name up in the file's own catalogue, so the triggers do not depend on how
    // the store names its tables. If several names contain IgnoredRule the shortest wins; if none
    // does the result is empty.
    QString ruleTable()
    {
        auto container = open(); // creates the tables
        // Closes the container before the file is read through the raw connection.
        container.reset();
        sqlite3 *db = nullptr;
        sqlite3_open(storePath.toUtf8().constData(), &db);
        sqlite3_stmt *statement = nullptr;
        QString name;
        // The -1 tells SQLite to read the statement up to its terminating zero.
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '%IgnoredRule%' "
                           "ORDER BY length(name) LIMIT 1",
                           -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // Finalizing frees the column text, so the name had to be copied into the QString first.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return name;
    }
};

} // namespace

// After the deletion no seeded row is left to show that seeding took place, so the completed flag
// has to carry that across launches.
TEST_F(IgnoredRuleSeedTest, SeedsOnceAndRulesTheUserDeletedStayDeleted)
{
    launch();
    std::unique_ptr<ModelContainer> container;
    auto rows = stored(container);
    // Stops here on a wrong count, since the loop uses the same index on the default list.
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->pattern(), IgnoredRuleSeed::defaultRules()[i].pattern);
        EXPECT_EQ(rows[i]->source(), IgnoredRuleSeed::defaultRules()[i].source);
        // The seeded mark is what later sets these rows apart from ones the user wrote.
        EXPECT_TRUE(rows[i]->active() && rows[i]->seeded());
        EXPECT_FALSE(rows[i]->regex() || rows[i]->language());
    }
    EXPECT_TRUE(log.contains("IgnoredRule seed inserted 6 default rules."));
    EXPECT_TRUE(defaults->value(TextRulesSettings::ignoredRuleSeedCompleted));

    // The user deletes all six; the next launches leave the store empty.
    for (const auto &row : rows)
        container->mainContext().deleteModel(row);
    // Writes the deletions to the file; the launches below open containers of their own and would
    // otherwise still find the six rows.
    container->mainContext().save();
    container.reset();
    launch();
    launch();
    EXPECT_TRUE(stored(container).empty());
}

// The flag is unset but a row marked as seeded exists, and that row alone is enough to skip
// seeding.
TEST_F(IgnoredRuleSeedTest, AStoreSeededBeforeTheFlagExistedIsNotSeededAgain)
{
    {
        auto container = open();
        container->mainContext().insert(
            IgnoredRule::make(QUuid::createUuid(), "[MUSIC]", false, std::nullopt, true, true));
        container->mainContext().save();
    }
    launch();
    std::unique_ptr<ModelContainer> container;
    EXPECT_EQ(stored(container).size(), 1u);
    EXPECT_TRUE(log.contains("IgnoredRule seed skipped: 1 seeded row(s) already present."));
    // Skipping sets the flag too, so later launches no longer depend on the row being there.
    EXPECT_TRUE(defaults->value(TextRulesSettings::ignoredRuleSeedCompleted));
}

// Covers both halves of a failed seed: the flag stays unset so the next launch tries again, and
// the rows are dropped from the context.
TEST_F(IgnoredRuleSeedTest, AFailedSeedLeavesNothingBehindForALaterSaveAndRetriesNextLaunch)
{
    const QString table = ruleTable();
    ASSERT_FALSE(table.isEmpty());
    // RAISE(ABORT) in a BEFORE INSERT trigger makes inserts into this table fail, so the seed's
    // save fails while the store can still be opened and read.
    runSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
               .arg(table));
    {
        auto container = open();
        // Called directly instead of through launch(), because the same container must stay open
        // for the later save.
        IgnoredRuleSeed(*defaults).seedIfNeeded(container->mainContext());
        EXPECT_TRUE(log.contains("IgnoredRule seed failed: "));
        // Tests that the key is absent, which is stricter than reading its value as false.
        EXPECT_FALSE(defaults->contains(TextRulesSettings::ignoredRuleSeedCompleted));
        // Another part of the app saves later: the seed's rows must not ride along.
        runSql(QStringLiteral("DROP TRIGGER refuse"));
        // With the trigger gone this save would succeed in writing rows still pending, so an empty
        // store afterwards proves that the failed seed withdrew them.
        container->mainContext().save();
    }
    std::unique_ptr<ModelContainer> container;
    EXPECT_TRUE(stored(container).empty());
    // Released before the launch and before stored() fills it again.
    container.reset();

    launch();
    EXPECT_EQ(stored(container).size(), 6u);
}

// A row is migrated when its pattern is exactly um or uh and it is seeded, inactive, literal, and
// without language or source. Rows three to seven each break one of these conditions and must stay
// as they were.
TEST_F(IgnoredRuleSeedTest, TheFillerMigrationTouchesOnlyUntouchedSeededRows)
{
    struct Row
    {
        const char *pattern;
        bool regex;
        std::optional<QString> language;
        bool active;
        bool seeded;
        std::optional<RecordingSource> source;
        // after the launch:
        bool activeAfter;
        std::optional<RecordingSource> sourceAfter;
    };
    // The first two rows become active with the dictation source. The last one shows that a source
    // already set, here mixed, is kept and the row stays inactive.
    const std::vector<Row> table = {
        {"um", false, std::nullopt, false, true, std::nullopt, true, RecordingSource::dictation},
        {"uh", false, std::nullopt, false, true, std::nullopt, true, RecordingSource::dictation},
        {"um", false, "de", false, true, std::nullopt, false, std::nullopt},          // the user gave a language
        {"Um", false, std::nullopt, false, true, std::nullopt, false, std::nullopt},  // another pattern
        {"uh", true, std::nullopt, false, true, std::nullopt, false, std::nullopt},   // made an expression
        {"um", false, std::nullopt, false, false, std::nullopt, false, std::nullopt}, // the user's own row
        {"uh", false, std::nullopt, false, true, RecordingSource::mixed, false, RecordingSource::mixed},
    };
    {
        auto container = open();
        // Adds one second per row, so the creation times differ and stored() returns the rows in
        // table order.
        int age = 0;
        for (const Row &r : table)
            container->mainContext().insert(
                IgnoredRule::make(QUuid::createUuid(), r.pattern, r.regex, r.language, r.active, r.seeded,
                                  QDateTime::currentDateTimeUtc().addSecs(age++), r.source));
        container->mainContext().save();
    }
    launch();
    std::unique_ptr<ModelContainer> container;
    const auto rows = stored(container);
    ASSERT_EQ(rows.size(), table.size()); // seeded rows exist: no defaults added
    for (size_t i = 0; i < table.size(); ++i) {
        // Prints the row index with a failure, as several rows share a pattern.
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->active(), table[i].activeAfter);
        EXPECT_EQ(rows[i]->source(), table[i].sourceAfter);
    }
    EXPECT_TRUE(log.contains("IgnoredRule um/uh migration: updated 2 untouched seed row(s)."));

    // Without this the second check could be met by lines from the first launch.
    log.clear();
    container.reset();
    // The two migrated rows now have a source and are active, so they no longer qualify and a
    // repeated run changes nothing.
    launch();
    EXPECT_TRUE(log.contains("IgnoredRule um/uh migration: no untouched rows to update."));
}

// The counterpart of the failed seed, for changes to existing rows: the edit must be undone in the
// context as well as kept out of the file.
TEST_F(IgnoredRuleSeedTest, AFailedMigrationKeepsTheStoredRowsForALaterSave)
{
    {
        auto container = open();
        // Seeded, inactive, with no language or source: exactly the kind of row the migration
        // picks.
        container->mainContext().insert(IgnoredRule::make(QUuid::createUuid(), "um", false, std::nullopt, false, true));
        container->mainContext().save();
    }
    const QString table = ruleTable();
    // Blocks updates but not reads, so the migration finds the row and fails when it writes the
    // change.
    runSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
               .arg(table));
    {
        auto container = open();
        // The migration runs alone so that its failure can be seen without the seed, and the
        // container stays open for the save below.
        IgnoredRuleSeed(*defaults).migrateFillerRules(container->mainContext());
        EXPECT_TRUE(log.contains("IgnoredRule um/uh migration failed: "));
        // Another part of the app saves later: the failed change is not written.
        runSql("DROP TRIGGER refuse");
        // If the row were still marked as changed, this save would now write it, since the trigger
        // is gone.
        container->mainContext().save();
    }
    std::unique_ptr<ModelContainer> container;
    const auto rows = stored(container);
    ASSERT_EQ(rows.size(), 1u);
    // Read through a new container, so this is the state of the file and not of the context that
    // failed.
    EXPECT_FALSE(rows[0]->active());
    EXPECT_EQ(rows[0]->source(), std::nullopt);

    // The next launch migrates it.
    container.reset();
    // The seed step finds the seeded row and adds none, so index 0 below is still this one row.
    launch();
    EXPECT_TRUE(stored(container)[0]->active());
}
