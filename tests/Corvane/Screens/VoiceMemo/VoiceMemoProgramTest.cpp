// A voice memo in the real program: Home's record button opens the memo
// page; a title is typed and recording starts; espeak-ng speech plays into
// the private PulseAudio server's virtual microphone (the default source)
// while a marker and a second take are added from the keyboard;
// Finish shows the ready screen; Transcribe stores the memo with its marks
// and opens its transcript. Screenshots of each screen in the light scheme,
// and the memo page in the dark scheme.
#include "Models/InstalledModel.h"
#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Models/Take.h"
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
#include "support/Screens/ScreenProgram.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Home's record button (see HomeProgramTest.cpp).
const QPoint kRecordButton(-22 - 10 - 40, 52 + 6 + 28);
// The booth's Finish button: the second half of the button row at the
// bottom of the 260-point right rail (16-point margins).
const QPoint kFinishButton(-16 - 55, -16 - 18);

void seedModel(ScreenProgram &program)
{
    EXPECT_FALSE(makeWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
                     .isEmpty());
    program.seed([](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt,
                                            true));
    });
}

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.Home"),
                              QStringLiteral("com.norrik.Corvane.VoiceMemoFlowViewModel")};

} // namespace

TEST(VoiceMemoProgram, RecordsSpeechWithAMarkerAndTwoTakesThenOpensTheTranscript)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(
        speakToWav(QStringLiteral("Hello from the booth. This memo is about the budget for the spring."), speech));

    ScreenProgram program(kCategories);
    seedModel(program);
    ASSERT_TRUE(program.start());

    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    program.screenshot(QStringLiteral("voice-memo-program-new-light"));
    program.type(QStringLiteral("Budget memo"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started")));

    auto player = pulse->play(speech, microphone->feedSinkName);
    ASSERT_NE(player, nullptr);
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.press(QStringLiteral("ctrl+t"));
    ASSERT_TRUE(player->waitForFinished(30000));
    program.screenshot(QStringLiteral("voice-memo-program-booth-light"));

    program.click(kFinishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
    program.screenshot(QStringLiteral("voice-memo-program-ready-light"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo transcribeNow")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Attached pending rows: takes=2 markers=1 notes=0"), 120s))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("voice-memo-program-transcript-light"));

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    ModelContext &stored = container.mainContext();
    const auto recordings = stored.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Budget memo"));
    EXPECT_GT(recordings.front()->durationSeconds(), 2.0) << "the memo holds the spoken sentence";
    EXPECT_EQ(stored.fetch<Transcript>().size(), 1u);
    EXPECT_EQ(stored.fetch<Marker>().size(), 1u);
    EXPECT_EQ(stored.fetch<Take>().size(), 2u);
}

TEST(VoiceMemoProgram, TheMemoPageFollowsTheDarkScheme)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program(kCategories);
    seedModel(program);
    ASSERT_TRUE(program.start());
    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    program.screenshot(QStringLiteral("voice-memo-program-new-dark"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started")));
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.screenshot(QStringLiteral("voice-memo-program-booth-dark"));
    program.click(kFinishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
    program.screenshot(QStringLiteral("voice-memo-program-ready-dark"));
}
