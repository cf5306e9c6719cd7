// Find-and-replace rules over real multi-line UTF-8 transcript text.
#include "Integrations/TextRules/FindReplaceEngine.h"
#include "Models/FindReplaceRule.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A fixed instant keeps rule ages and the appliedAt stamps the same from run to run, so whole
// results can be compared with ==.
const QDateTime kBase = QDateTime::fromSecsSinceEpoch(1'765'000'000, Qt::UTC);

// The order of the fields matters twice: positional lists such as {"jon", "x", false, false, true,
// true, 3} fill them from the top, and designated initialisers must name them in this order too.
struct RuleSpec
{
    QString pattern;
    QString replacement;
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regex = false;
    bool active = true;
    // Higher numbers run earlier: 5 goes before the default 0.
    qint64 priority = 0;
    // Subtracted from kBase to give the creation time, so 2 is created a day before 1 and runs
    // ahead of it at equal priority.
    int ageDays = 0; // older rules have more days
};

// Each call draws a new UUID, so a test has to keep the returned pointer if it wants to compare
// ids later.
std::shared_ptr<FindReplaceRule> rule(const RuleSpec &s)
{
    return FindReplaceRule::make(QUuid::createUuid(), s.pattern, s.replacement, s.caseSensitive, s.wholeWord, s.regex,
                                 s.active, FindReplaceScope::allTranscripts, s.priority, kBase.addDays(-s.ageDays));
}

// A transcript paragraph as the recogniser writes it: several lines, accents,
// an emoji, punctuation glued to words.
const QString kTranscript = QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                                              "Jon from Zürich joins us — jon, can you hear?\n"
                                              "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                                              "jonathan will send the notes to Jon.");

} // namespace

// The cases share one transcript, and each expects the full text back, so a change on a line the
// rule should not touch fails as well as a wrong replacement.
TEST(FindReplaceEngineTest, EachKindOfRuleOverMultiLineText)
{
    struct Case
    {
        const char *name;
        RuleSpec spec;
        QString expected;
        // Matches replaced in the whole text. For "jon" in any case that is Jon, jon, the start of
        // jonathan and the last Jon, so 4; exact case leaves the two capitalised ones, and whole
        // word drops jonathan to give 3.
        qint64 count;
    };
    // Replacements of regex and whole-word rules are templates: in "$2's $1" the groups are Jon
    // and Zürich, which gives "Zürich's Jon", and $0 is the whole match. The "^Jon" case finds
    // nothing because Jon starts the second line, not the text.
    const std::vector<Case> cases = {
        {"literal, any case, inside words too",
         {"jon", "John"},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "John from Zürich joins us — John, can you hear?\n"
                           "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                           "Johnathan will send the notes to John."),
         4},
        {"literal, exact case",
         {"Jon", "John", true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "John from Zürich joins us — jon, can you hear?\n"
                           "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                           "jonathan will send the notes to John."),
         2},
        {"whole word leaves longer words alone",
         {"jon", "John", false, true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "John from Zürich joins us — John, can you hear?\n"
                           "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                           "jonathan will send the notes to John."),
         3},
        {"regex with a capture template across lines",
         {R"((\w+) from (\w+))", "$2's $1", false, false, true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "Zürich's Jon joins us — jon, can you hear?\n"
                           "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                           "jonathan will send the notes to Jon."),
         1},
        {"whole word with metacharacters matches them literally",
         {"1.5k", "1,500", false, true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "Jon from Zürich joins us — jon, can you hear?\n"
                           "The café budget is 1,500. Crème brûlée for all 🎉\n"
                           "jonathan will send the notes to Jon."),
         1},
        {"whole-word replacement is a template too",
         {"café", "[$0]", false, true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "Jon from Zürich joins us — jon, can you hear?\n"
                           "The [café] budget is 1.5k. Crème brûlée for all 🎉\n"
                           "jonathan will send the notes to Jon."),
         1},
        {"a decomposed literal finds the composed word",
         {QString::fromUtf8("bru\u0302le\u0301e"), "flan"},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "Jon from Zürich joins us — jon, can you hear?\n"
                           "The café budget is 1.5k. Crème flan for all 🎉\n"
                           "jonathan will send the notes to Jon."),
         1},
        {"regex anchors only at the ends of the whole text", {"^Jon", "X", false, false, true}, kTranscript, 0},
        {"regex ignores wholeWord",
         {"jon", "J", false, true, true},
         QString::fromUtf8("Welcome to the Q3 review, everyone.\n"
                           "J from Zürich joins us — J, can you hear?\n"
                           "The café budget is 1.5k. Crème brûlée for all 🎉\n"
                           "Jathan will send the notes to J."),
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Held in a variable because the expected application below needs this rule's id.
        const auto r = rule(c.spec);
        // The last argument is the time stamped on the applications.
        const FindReplaceResult result = FindReplaceEngine().apply({r}, kTranscript, kBase);
        EXPECT_EQ(result.text, c.expected);
        // A rule without a match leaves no application at all, rather than one with a count of 0.
        if (c.count == 0) {
            EXPECT_TRUE(result.applications.empty());
            continue;
        }
        // The application carries the pattern and replacement as the rule states them, so the
        // template "$2's $1" is expected here and not its expanded text.
        EXPECT_EQ(result.applications,
                  (std::vector<FindReplaceApplication>{{r->id(), r->pattern(), r->replacement(), kBase, c.count}}));
    }
}

// The first run shows priority beating age, the second shows age deciding among equal priorities
// and each rule reading what the one before it wrote.
TEST(FindReplaceEngineTest, RulesRunByPriorityThenAgeEachOnThePreviousOutput)
{
    const auto older = rule({.pattern = "cat", .replacement = "dog", .ageDays = 2});
    const auto younger = rule({.pattern = "dog", .replacement = "wolf", .ageDays = 1}); // sees the older rule's output
    const auto urgent = rule({.pattern = "cat", .replacement = "lion", .priority = 5}); // runs first, whatever its age
    const auto inactive = rule({.pattern = "lion", .replacement = "mouse", .active = false, .priority = 9});
    // With no age given it is the youngest of the rules at priority 0, so it runs last.
    const auto same = rule({.pattern = "wolf", .replacement = "wolf"}); // replacing a word with itself still counts

    // The rules are handed over out of order, so the engine has to sort them itself. The inactive
    // one is skipped despite priority 9; then urgent turns the three cats into lions, and the
    // others find no cat, dog or wolf.
    const FindReplaceResult result = FindReplaceEngine().apply({same, younger, inactive, older, urgent}, "cat cat\ncat",
                                                               kBase);
    EXPECT_EQ(result.text, "lion lion\nlion");
    std::vector<QUuid> order;
    for (const auto &application : result.applications) {
        order.push_back(application.ruleID);
        EXPECT_EQ(application.appliedAt, kBase);
    }
    // A single id is expected, as rules that matched nothing are not listed.
    EXPECT_EQ(order, (std::vector<QUuid>{urgent->id()}));

    // Without the urgent rule, "cat and dog" becomes "dog and dog", then "wolf and wolf", and the
    // last rule replaces wolf with itself.
    const FindReplaceResult second = FindReplaceEngine().apply({same, younger, older}, "cat and dog", kBase);
    EXPECT_EQ(second.text, "wolf and wolf");
    // An assertion that stops the test, because the lines below index up to 2.
    ASSERT_EQ(second.applications.size(), 3u);
    EXPECT_EQ(second.applications[0].ruleID, older->id());
    EXPECT_EQ(second.applications[1].ruleID, younger->id());
    // Two matches, although the input held one dog: the other was written by the older rule.
    EXPECT_EQ(second.applications[1].matchCount, 2);
    EXPECT_EQ(second.applications[2].ruleID, same->id());
    EXPECT_EQ(second.applications[2].matchCount, 2);
}

// Three ways to be broken: a pattern that does not compile, a template naming a group the pattern
// lacks, and an empty pattern.
TEST(FindReplaceEngineTest, ABrokenRuleIsSkippedWithALogLineAndTheRestStillRun)
{
    LogCapture log;
    // Priorities 3, 2 and 1 put the broken rules before the good one at 0, so the good result
    // proves the run went on after them.
    const auto unclosed = rule({"(jon", "x", false, false, true, true, 3});
    const auto missingGroup = rule({"jon", "$3", false, false, true, true, 2});
    const auto empty = rule({.pattern = "", .replacement = "x", .priority = 1});
    const auto good = rule({"Zürich", "Basel"});
    const FindReplaceResult result = FindReplaceEngine().apply({unclosed, missingGroup, empty, good}, kTranscript);
    // The expected text is made from a copy, because QString::replace changes the string it is
    // called on. Jon and jon must be intact, so the failed "$3" rule may not leave half a
    // replacement behind.
    EXPECT_EQ(result.text, QString(kTranscript).replace(QString::fromUtf8("Zürich"), "Basel"));
    ASSERT_EQ(result.applications.size(), 1u);
    EXPECT_EQ(result.applications[0].ruleID, good->id());
    EXPECT_TRUE(log.contains("Skipping regex rule — compile failed: (jon — U_REGEX_MISMATCHED_PAREN"));
    EXPECT_TRUE(log.contains("Skipping regex rule — replace failed: jon"));

    // Nothing to do: the text comes back as it was.
    EXPECT_EQ(FindReplaceEngine().apply({}, kTranscript), (FindReplaceResult{kTranscript, {}}));
    // Even a rule that works yields no application on empty text.
    EXPECT_EQ(FindReplaceEngine().apply({good}, QString()), (FindReplaceResult{QString(), {}}));
}
