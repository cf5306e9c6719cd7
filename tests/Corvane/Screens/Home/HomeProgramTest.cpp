// The Home page in the real program: it is the page the main window opens
// on; its record button records the default microphone (a private PulseAudio
// server whose virtual microphone hears espeak-ng speech), a second click
// stops it, and the memo is transcribed into the library and shown among the
// recent transcripts. Screenshots in the light and the dark scheme.
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The record button: at the trailing end of the record bar, which sits at the
// top of the page (below the 52-point header, 22 from the trailing edge).
const QPoint kRecordButton(-22 - 10 - 40, 52 + 6 + 28);

// The whisper test model installed as the default, and one older transcript.
void seedLibrary(ScreenProgram &program)
{
    EXPECT_FALSE(makeWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
                     .isEmpty());
    program.seed([](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt,
                                            true));
        auto older = addTranscript(context, QStringLiteral("Weekly planning"), {QStringLiteral("The roadmap.")});
        older->setCreatedAt(QDateTime::currentDateTimeUtc().addDays(-1));
        older->setLanguage(QStringLiteral("en"));
        older->recording()->setDurationSeconds(754);
    });
}

// The lengths of the stored voice memos (read while the store is open).
std::vector<double> voiceMemoLengths(const QString &dataFolder)
{
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    std::vector<double> lengths;
    for (const auto &transcript : container.mainContext().fetch<Transcript>()) {
        const auto recording = transcript->recording();
        if (recording && recording->title().startsWith(QStringLiteral("Voice Memo at ")))
            lengths.push_back(recording->durationSeconds());
    }
    return lengths;
}

} // namespace

TEST(HomeProgram, TheRecordButtonRecordsTheMicrophoneIntoAStoredTranscript)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Hello from the home page. This memo is about the budget."), speech));

    // Made after the sound server, so the program talks to it.
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Home")});
    seedLibrary(program);
    ASSERT_TRUE(program.start());
    program.screenshot(QStringLiteral("home-program-light"));

    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice memo state: recording")));
    ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
    program.screenshot(QStringLiteral("home-program-recording-light"));
    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice memo state: transcribing")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice memo state: idle"), std::chrono::seconds(120)));
    EXPECT_FALSE(program.log().contains(QStringLiteral("Voice memo failed"))) << program.log().toStdString();

    const auto memos = voiceMemoLengths(program.dataFolder());
    ASSERT_EQ(memos.size(), 1u) << program.log().toStdString();
    EXPECT_GT(memos.front(), 2.0) << "the memo holds the spoken sentence";
    program.screenshot(QStringLiteral("home-program-recorded-light"));
}

TEST(HomeProgram, FollowsTheDarkScheme)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Home")});
    seedLibrary(program);
    ASSERT_TRUE(program.start());
    program.screenshot(QStringLiteral("home-program-dark"));
}
