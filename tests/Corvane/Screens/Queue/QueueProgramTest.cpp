// The queue in the real program: two pending recordings, one whose audio is
// gone and one of piper speech in the recordings folder. Ctrl+2 opens the
// queue; Transcribe on the first shows the audio-unavailable error; on the
// second it runs the real pipeline (whisper.cpp with the real tiny model),
// which fills that recording with the words that were said and clears its
// pending flag, and the page switches to the library, which lists it.
// Screenshots in the light scheme.
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include "support/SpeechFixture.h"
#include "support/SpeechTestModel.h"
#include "support/WordErrorRate.h"
#include "support/Screens/QueueProgramPoints.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(QueueProgram, TranscribeRunsTheRealPipelineOnThePendingRecording)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.Queue")});
    ASSERT_TRUE(program.installRealSpeechModel());
    const QString recordings = program.dataFolder() + QStringLiteral("/recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString speech = recordings + QStringLiteral("/pending-memo.wav");
    // Two held-out sentences, one in each voice.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    ASSERT_GT(heldOut.size(), 135);
    const QList<HeldOutUtterance> said{heldOut[11], heldOut[135]};
    ASSERT_TRUE(speakUtterancesToWav(said, speech, 1.0));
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
        EXPECT_EQ(transcript->status(), TranscriptStatus::complete);
        auto segments = transcript->segments();
        std::sort(segments.begin(), segments.end(),
                  [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
        QStringList heard;
        for (const auto &segment : segments)
            heard << segment->text();
        const QString reference = said[0].text + QLatin1Char(' ') + said[1].text;
        const WordErrorRate wer = WordErrorRate::of(reference, heard.join(QLatin1Char(' ')));
        // Measured with the committed test model: 3 of 21 words (14 %).
        EXPECT_LE(wer.rate(), 0.25) << wer.summary().toStdString() << ": "
                                    << WordErrorRate::alignment(reference, heard.join(QLatin1Char(' '))).toStdString();
    }
}
