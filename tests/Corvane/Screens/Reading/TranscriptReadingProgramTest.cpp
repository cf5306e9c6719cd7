// The reading page in the real program: a transcript found from the search
// page (Ctrl+5, typed words, Tab to the first hit, Space) opens above it and
// shows its blocks, in the light scheme and, with the desktop preferring
// dark, in the dark one. What the page reports of its reading (the body seen,
// a paragraph's right-click menu used) is read from the program's analytics.
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A paragraph of the body (its text column), measured on the page's
// screenshot, in main-window coordinates.
const QPoint kFirstParagraph(520, 445);

void openFromSearch(ScreenProgram &program, const QString &scheme)
{
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    program.screenshot(QStringLiteral("transcript-program-") + scheme);
}

} // namespace

TEST(TranscriptReadingProgram, ASearchHitOpensTheTranscriptsBody)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    openFromSearch(program, QStringLiteral("light"));
}

TEST(TranscriptReadingProgram, ASearchHitOpensTheTranscriptsBodyInTheDark)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    openFromSearch(program, QStringLiteral("dark"));
}

TEST(TranscriptReadingProgram, TheBodyAndAParagraphsMenuAreReportedToAnalytics)
{
    ProgramAnalytics analytics;
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("recording_redesign_marginalia_viewed")));

    program.click(kFirstParagraph, Qt::RightButton);
    program.screenshot(QStringLiteral("transcript-program-paragraph-menu"));
    // Reassign Speaker, then Favourite.
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Paragraph action favorite over"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("recording_redesign_paragraph_context_menu_action")));
    program.screenshot(QStringLiteral("transcript-program-paragraph-favourite"));
    const QStringList events = ProgramAnalytics::events(program);
    const auto viewed = std::find_if(events.begin(), events.end(), [](const QString &event) {
        return event.startsWith(u"recording_redesign_marginalia_viewed");
    });
    ASSERT_NE(viewed, events.end());
    EXPECT_TRUE(viewed->contains(u"\"has_markers\":true")) << viewed->toStdString();
    EXPECT_EQ(events.filter(QStringLiteral("recording_redesign_marginalia_viewed")).size(), 1)
        << "reported once per page";
    EXPECT_FALSE(events.filter(QStringLiteral(R"("action":"favorite")")).isEmpty())
        << events.join(u'\n').toStdString();
}
