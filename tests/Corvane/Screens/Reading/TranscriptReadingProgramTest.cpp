// The reading page in the real program: a transcript found from the search
// page (Ctrl+5, typed words, Tab to the first hit, Space) opens above it and
// shows its blocks, in the light scheme and, with the desktop preferring
// dark, in the dark one.
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void openFromSearch(ScreenProgram &program, const QString &scheme)
{
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(QStringLiteral("barista"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Published ")));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    // The 12 segments (one ignored) make 13 blocks: paragraphs, two markers,
    // two take breaks.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Built 13 blocks from 12 segments"))) << program.log().toStdString();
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
