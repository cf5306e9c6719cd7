// The transcript page's AI tabs in the real program, with a loopback
// OpenAI-compatible server set up as the transcript's own summary provider:
// the transcript opens from the search page, its Highlights tab is chosen
// from the tab strip, Generate asks the server, and the summary is stored
// and shown, in the light scheme and, with the desktop preferring dark, in
// the dark one.
#include "Models/ProviderConfig.h"
#include "Models/Transcript.h"

#include "InsightsTestKit.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Where the empty state's Generate button is drawn in the Highlights tab.
const QPoint generateButton(616, 384);

void generateSummary(const QString &scheme)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 openAIArtefact({{"summary", "The interview covers the **budget** and the new barista."},
                                 {"highlights", {"Budget review on Friday", "Ben joins the café"}}}));
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                           QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                           QStringLiteral("com.norrik.Corvane.TranscriptSummary")});
    program.seed([&](ModelContext &context) {
        const ReadingSeed seed = addReadingTranscript(context);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto config = ProviderConfig::make(QUuid::createUuid(), ProviderKind::lmStudio, QStringLiteral("Loopback"),
                                           QString(), QStringLiteral("test-model"),
                                           server.url(QStringLiteral("/v1")).toString(), std::nullopt, true, 0,
                                           std::nullopt, now, now, std::nullopt);
        context.insert(config);
        seed.transcript->setSummaryProviderConfigID(config->id());
        context.save();
    });
    program.markFirstFrames({kTabStripTrack});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    program.screenshot(QStringLiteral("transcript-tabs-program-") + scheme);
    const QRect track = program.placeOf(kTabStripTrack);
    ASSERT_FALSE(track.isEmpty());

    program.click(transcriptTab(track, TranscriptTabSegment::highlights, 5));
    program.screenshot(QStringLiteral("transcript-highlights-empty-program-") + scheme);
    program.click(inTabContent(track, generateButton));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved: generateSummary transcript"))) << program.log().toStdString();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requestCount(), 1);
    program.screenshot(QStringLiteral("transcript-highlights-program-") + scheme);
}

} // namespace

TEST(TranscriptInsightsProgram, GenerateWritesTheSummaryFromTheTranscriptsProvider)
{
    generateSummary(QStringLiteral("light"));
}

TEST(TranscriptInsightsProgram, GenerateWritesTheSummaryFromTheTranscriptsProviderInTheDark)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    generateSummary(QStringLiteral("dark"));
}
