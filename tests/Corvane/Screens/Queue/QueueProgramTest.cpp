// The queue in the real program: two pending recordings, one whose audio is
// gone and one of espeak-ng speech in the recordings folder. Ctrl+2 opens the
// queue; Transcribe on the first shows the audio-unavailable error; on the
// second it runs the real pipeline (whisper.cpp with a test model whose words
// are nonsense), which fills that recording and clears its pending flag, and
// the page switches to the library, which lists it. Screenshots in the light
// scheme.
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include "support/SpeechFixture.h"
#include "support/Screens/QueueProgramPoints.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(QueueProgram, TranscribeRunsTheRealPipelineOnThePendingRecording)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.Queue")});
    ASSERT_TRUE(program.installTestSpeechModel());
    const QString recordings = program.dataFolder() + QStringLiteral("/recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString speech = recordings + QStringLiteral("/pending-memo.wav");
    ASSERT_TRUE(speakToWav(QStringLiteral("Hello from the queue. The budget meeting moves to Friday."), speech));
    program.seed([&](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto waiting = Recording::make(QUuid::createUuid(), now.addSecs(-600), 4.0,
                                       RecordingBookmark::makeBookmark(QUrl::fromLocalFile(speech)),
                                       RecordingSource::microphone, QStringLiteral("Pending memo"));
        waiting->setTranscriptionPending(true);
        context.insert(waiting);
        auto lost = Recording::make(QUuid::createUuid(), now.addSecs(-60), 30.0,
                                    RecordingBookmark::makeBookmark(QUrl::fromLocalFile(recordings + "/gone.wav")),
                                    RecordingSource::microphone, QStringLiteral("Lost memo"));
        lost->setTranscriptionPending(true);
        context.insert(lost);
    });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+2"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected queue")));
    program.screenshot(QStringLiteral("queue-program-light"));

    program.click(kQueueFirstTranscribe);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("could not resolve audio for pending recording")));
    program.screenshot(QStringLiteral("queue-program-unavailable-light"));

    program.click(kQueueSecondTranscribeBelowBanner);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Queue transcribe started")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Queue transcribe completed"), std::chrono::seconds(180)))
        << program.log().toStdString();
    // The library now shows, listing the memo.
    program.screenshot(QStringLiteral("queue-program-library-light"));

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto stored = container.mainContext().fetch<Recording>();
    ASSERT_EQ(stored.size(), 2u) << "the pending recording itself was filled";
    for (const auto &recording : stored) {
        if (recording->title() != QLatin1String("Pending memo")) {
            EXPECT_TRUE(recording->transcriptionPending());
            continue;
        }
        EXPECT_FALSE(recording->transcriptionPending());
        const auto transcript = recording->transcript();
        ASSERT_NE(transcript, nullptr);
        // The test model's words are nonsense; that whisper.cpp ran is enough.
        EXPECT_EQ(transcript->status(), TranscriptStatus::complete);
    }
}
