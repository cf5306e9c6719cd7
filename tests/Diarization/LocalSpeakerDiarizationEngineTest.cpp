/*
 * Runs the local engine from file URL to clusters and assignments, first on a synthesized
 * two-voice conversation and then on inputs it has to refuse. Decoding problems must surface from
 * runTask as MediaError, with a reason and detail that tell the cases apart. Two tests need no
 * audio file: one passes the engine its own block source, the other calls resultFromTurns
 * directly.
 */
#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "Platform/Media/MediaError.h"

#include "TwoVoiceRecording.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(LocalSpeakerDiarizationEngine, DiarizesARecordingFileIntoClustersWithSeedBias)
{
    TempDir dir;
    SpokenConversation talk;
    ASSERT_TRUE(speakConversation(dir.path(), {kLowMaleVoice, kHighFemaleVoice}, kMeetingTurns, talk));
    const QString wav = dir.filePath(QStringLiteral("meeting.wav"));
    ASSERT_TRUE(writeSamplesAsWav(wav, talk.samples));

    // The first voice was captured by the microphone, the second came from
    // the system audio.
    std::vector<AudioSourceSeed> seeds;
    for (std::size_t i = 0; i < talk.joinSeconds.size(); ++i) {
        // The last turn has no following join, so it ends where the samples end, at their count
        // divided by 16000.
        const double end = i + 1 < talk.joinSeconds.size() ? talk.joinSeconds[i + 1] : talk.samples.size() / 16000.0;
        seeds.push_back(
            {talk.joinSeconds[i], end, talk.voiceOfTurn[i] == 0 ? AudioSource::microphone : AudioSource::systemAudio});
    }

    // The capture starts before the engine is built, so messages from its construction count too.
    // The optional lets reset() destroy it ahead of the assertions, which is why the lines are
    // copied out first.
    std::optional<LogCapture> log;
    log.emplace();
    LocalSpeakerDiarizationEngine engine;
    const auto result = runTask(engine.diarize(QUrl::fromLocalFile(wav), seeds, DiarizationHint::single),
                                std::chrono::seconds(60));
    // The second run uses the same engine with no seeds and the other hint. It serves both the
    // comparison of assignments and the count of pipeline loads below.
    const auto unseeded = runTask(engine.diarize(QUrl::fromLocalFile(wav), {}, DiarizationHint::multi),
                                  std::chrono::seconds(60));
    const QStringList lines = log->lines();
    log.reset();

    ASSERT_EQ(result.clusters.size(), 2u); // the single hint does not merge speakers
    EXPECT_EQ(result.clusters[0].id, 0);
    EXPECT_EQ(result.clusters[1].id, 1);
    EXPECT_EQ(result.clusters[0].seedBias, AudioSource::microphone);
    EXPECT_EQ(result.clusters[1].seedBias, AudioSource::systemAudio);
    EXPECT_TRUE(result.clusters[0].fingerprint.isEmpty());
    // Assignments in time order; every change of cluster within half a second
    // of the join between two turns.
    std::vector<double> changes;
    for (std::size_t i = 1; i < result.assignments.size(); ++i) {
        EXPECT_LE(result.assignments[i - 1].startSeconds, result.assignments[i].startSeconds);
        if (result.assignments[i].clusterID != result.assignments[i - 1].clusterID)
            changes.push_back(result.assignments[i].startSeconds);
    }
    // Four turns give four joins, the first at 0.0 where the recording starts, so three changes
    // are expected and change i belongs to join i + 1. The count must match before the loop pairs
    // them by index.
    ASSERT_EQ(changes.size(), talk.joinSeconds.size() - 1);
    for (std::size_t i = 0; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i], talk.joinSeconds[i + 1], 0.5) << "change " << i;

    // Seeds colour the clusters but never change them.
    EXPECT_EQ(unseeded.assignments, result.assignments);
    ASSERT_EQ(unseeded.clusters.size(), 2u);
    EXPECT_EQ(unseeded.clusters[0].seedBias, std::nullopt);

    // Two runs on one engine log a single load, so the pipeline has to be kept between calls,
    // while the cluster count is logged once per run.
    EXPECT_EQ(lines.filter(QStringLiteral("Loading the diarization pipeline")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Diarization pipeline produced 2 clusters")).size(), 2);
}

TEST(LocalSpeakerDiarizationEngine, UnreadableAudioFailsWithTheDecoderError)
{
    TempDir dir;
    const QString corrupt = dir.writeFile(QStringLiteral("corrupt.m4a"), QByteArray("this is not audio at all"));
    LocalSpeakerDiarizationEngine engine;
    EXPECT_THROW(runTask(engine.diarize(QUrl::fromLocalFile(corrupt), {}, DiarizationHint::multi)), MediaError);
    EXPECT_THROW(runTask(engine.diarize(QUrl::fromLocalFile(dir.filePath("missing.wav")), {}, DiarizationHint::multi)),
                 MediaError);
    EXPECT_TRUE(QFile::exists(corrupt)); // the input is left alone
}

TEST(LocalSpeakerDiarizationEngine, ADeclaredFormatThatIsNotAudioIsRefused)
{
    // 200 000 samples declaring 1 Hz would decode to 3.2 billion samples at
    // 16 kHz (12.8 GB): refused with the decoder's error, nothing allocated.
    TempDir dir;
    const QString oneHertz = dir.filePath(QStringLiteral("one-hertz.wav"));
    ASSERT_TRUE(writeWav(oneHertz, std::vector<int16_t>(200000, 1000), 1));
    LocalSpeakerDiarizationEngine engine;
    // A try block instead of EXPECT_THROW, because the reason and detail of the error are checked
    // as well. FAIL is reached only if nothing was thrown.
    try {
        runTask(engine.diarize(QUrl::fromLocalFile(oneHertz), {}, DiarizationHint::multi));
        FAIL() << "diarized a file declaring 1 Hz";
    } catch (const MediaError &error) {
        EXPECT_EQ(error.reason(), MediaError::Reason::DecoderUnavailable);
        EXPECT_TRUE(error.detail().contains(QStringLiteral("sample rate of 1 Hz"))) << error.detail().toStdString();
    }
}

TEST(LocalSpeakerDiarizationEngine, SilenceGivesAnEmptyResult)
{
    // The second constructor argument supplies the samples in place of a decoder. It ignores the
    // path and delivers four blocks of zeros, each one second long at the rate the engine asks
    // for. The microphone seed covers those four seconds, yet no cluster may come from it: here
    // clusters need speech, unlike in the fake engine.
    LocalSpeakerDiarizationEngine engine({}, [](const QString &, int rate, const auto &onBlock) {
        const std::vector<float> second(std::size_t(rate), 0.0f);
        for (int i = 0; i < 4; ++i)
            onBlock(second);
    });
    const auto result = runTask(
        engine.diarize(QUrl::fromLocalFile("/any.wav"), {{0, 4, AudioSource::microphone}}, DiarizationHint::single));
    EXPECT_TRUE(result.clusters.empty());
    EXPECT_TRUE(result.assignments.empty());
}

TEST(LocalSpeakerDiarizationEngine, TurnsBecomeClustersAndAssignments)
{
    // Speaker 1 talks first, yet the clusters are expected in order of id, and the assignments
    // keep the order of the turns. The seed from 0 to 1 s overlaps only the first turn, so speaker
    // 1 becomes system audio and speaker 0 has no bias.
    const std::vector<SpeakerTurn> turns{{0.0, 2.0, 1}, {2.5, 4.0, 0}, {4.0, 6.0, 1}};
    const auto result = LocalSpeakerDiarizationEngine::resultFromTurns(turns, {{0, 1, AudioSource::systemAudio}});
    EXPECT_EQ(result.clusters,
              (std::vector<DiarizationCluster>{{0, {}, std::nullopt}, {1, {}, AudioSource::systemAudio}}));
    EXPECT_EQ(result.assignments, (std::vector<DiarizationAssignment>{{0.0, 2.0, 1}, {2.5, 4.0, 0}, {4.0, 6.0, 1}}));
}

TEST(LocalSpeakerDiarizationEngine, SpecialFilesFailAtOnceInsteadOfHanging)
{
    TempDir dir;
    LocalSpeakerDiarizationEngine engine;
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".wav"))) {
        SCOPED_TRACE(special.kind);
        try {
            runTask(engine.diarize(QUrl::fromLocalFile(special.path), {}, DiarizationHint::multi));
            // Non-fatal, so the remaining kinds of special file are still tried.
            ADD_FAILURE() << "diarized";
        } catch (const MediaError &e) {
            EXPECT_EQ(e.reason(), MediaError::Reason::CannotOpen);
            EXPECT_TRUE(e.detail().contains(QStringLiteral("not a regular file"))) << e.what();
        }
    }
}
