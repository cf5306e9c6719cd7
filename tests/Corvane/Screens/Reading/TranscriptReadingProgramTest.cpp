// The reading page in the real program: a transcript found from the search
// page (Ctrl+5, typed words, Tab to the first hit, Space) opens above it and
// shows its blocks, in the light scheme and, with the desktop preferring
// dark, in the dark one. What the page reports of its reading (the body seen,
// a paragraph's right-click menu used, the outline's take and marker tapped)
// is read from the program's analytics.
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The toolbar's Speakers button, and the name field of "You" in the popover
// it opens (the speakers by name: Ben, then You), measured on the page's
// screenshot, in main-window coordinates. What lies below the page's header
// is clicked where it stands: a paragraph's text, the outline rail's first
// marker ("Budget") and its takes, which are listed this far apart.
const QPoint kSpeakersButton(862, 26);
const QPoint kYouSpeakerField(980, 134);
const QString kParagraphText = QStringLiteral("paragraphBody");
const QString kOutlineMarker = QStringLiteral("outlineRow");
const QString kOutlineTake = QStringLiteral("takeRow");
constexpr int kTakeRowSpacing = 6;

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
    program.markFirstFrames({kParagraphText, kOutlineMarker, kOutlineTake});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("recording_redesign_marginalia_viewed")));
    const QRect firstTake = program.placeOf(kOutlineTake);
    ASSERT_FALSE(firstTake.isEmpty());

    program.clickOn(kParagraphText, Qt::RightButton);
    program.screenshot(QStringLiteral("transcript-program-paragraph-menu"));
    // Reassign Speaker, then Favourite.
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Paragraph action favorite over"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("recording_redesign_paragraph_context_menu_action")));
    program.screenshot(QStringLiteral("transcript-program-paragraph-favourite"));

    // The outline's rows scroll the body to their place; each tap is reported.
    program.click(firstTake.center() + QPoint(0, firstTake.height() + kTakeRowSpacing)); // the second take
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Scroll to take"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("recording_redesign_outline_take_tapped")));
    program.clickOn(kOutlineMarker);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Scroll to marker"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral(R"(recording_redesign_outline_marker_tapped {"from_inline":false})")));
    program.screenshot(QStringLiteral("transcript-program-outline-marker"));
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

// The speaker the automatic labelling took for the user ("You") renamed in
// the speakers popover: the rename and the correction are both reported.
TEST(TranscriptReadingProgram, RenamingTheYouSpeakerIsReportedAsACorrection)
{
    ProgramAnalytics analytics;
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    program.seed([](ModelContext &context) {
        const ReadingSeed seed = addReadingTranscript(context);
        seed.ada->setName(QStringLiteral("You"));
        seed.ada->setRole(QStringLiteral("user"));
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));

    program.click(kSpeakersButton);
    program.screenshot(QStringLiteral("transcript-program-speakers"));
    program.click(kYouSpeakerField);
    program.press(QStringLiteral("ctrl+a"));
    program.type(QStringLiteral("Ada"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("You speaker corrected"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("you_speaker_corrected")));
    program.screenshot(QStringLiteral("transcript-program-speaker-renamed"));
    const QStringList events = ProgramAnalytics::events(program);
    EXPECT_TRUE(events.contains(QStringLiteral(R"(recording_redesign_speakers_rename_completed {"had_prior_name":true})")))
        << events.join(u'\n').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral(R"(you_speaker_corrected {"cluster_count":2,"had_prior_name":false})")))
        << events.join(u'\n').toStdString();
}
