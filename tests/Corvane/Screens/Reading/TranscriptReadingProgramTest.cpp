// The reading page in the real program: a transcript found from the search
// page (Ctrl+5, typed words, Tab to the first hit, Space) opens above it and
// shows its blocks, in the light scheme and, with the desktop preferring
// dark, in the dark one.
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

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
