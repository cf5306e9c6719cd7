// The search screen in the real program: Ctrl+5 opens it over a library the
// program opened from disk, typing goes into its field, and the hits of the
// typed words are published and drawn.
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VaultSearchProgramPoints.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Types `words` into the page's field and returns how many hits the page
// published for them (by meaning and by words); -1 when it published none.
int searchFor(ScreenProgram &program, const QString &words)
{
    program.type(words);
    if (!program.waitForLog(QStringLiteral("Published ")))
        return -1;
    const auto published = QRegularExpression(QStringLiteral("Published (\\d+) hits by meaning and (\\d+) by words"))
                               .match(program.log());
    EXPECT_TRUE(published.hasMatch()) << program.log().toStdString();
    return published.hasMatch() ? published.captured(1).toInt() + published.captured(2).toInt() : -1;
}

} // namespace

TEST(SearchProgram, CtrlFiveOpensTheSearchAndTypedWordsFindTheirTranscripts)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.SearchViewModel")});
    program.seed([](ModelContext &context) {
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("We agreed on the roadmap and the budget for the next quarter."),
                       QStringLiteral("The budget review moves to Friday.")});
        addTranscript(context, QStringLiteral("Interview with Maya"),
                      {QStringLiteral("She talked about her first years as a designer.")});
    });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.screenshot(QStringLiteral("search-program-empty-light"));

    // The page's field has the focus: the typed words are searched, and both
    // segments that say them are found (by meaning or by words).
    EXPECT_GE(searchFor(program, QStringLiteral("budget")), 2);
    program.screenshot(QStringLiteral("search-program-results-light"));
}

// The words are compared without their accents, so "resume" typed finds the
// segment that says "résumé"; a click on the hit opens its transcript. Drawn
// in the dark scheme.
TEST(SearchProgram, AnUnaccentedWordFindsItsAccentedFormAndAHitOpensItsTranscript)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    if (!program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.seed([](ModelContext &context) {
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("We agreed on the roadmap and the budget for the next quarter.")});
        addTranscript(context, QStringLiteral("Hiring sync"),
                      {QStringLiteral("Her résumé arrived on Monday."),
                       QStringLiteral("We meet the candidate next week.")});
    });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));

    EXPECT_GE(searchFor(program, QStringLiteral("resume")), 1);
    program.screenshot(QStringLiteral("search-program-accent-dark"));

    program.click(kFirstHit);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Built 1 blocks from 2 segments"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("search-program-opened-dark"));
}
