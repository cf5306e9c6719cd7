/*
 * Mixes pairs of real audio files and judges the outcome from outside, by probing and decoding the
 * file that was made. The sources are written to one temporary folder while TMPDIR points at
 * another, so the mix can be checked for where it writes and what it leaves behind. The result
 * owns its file, so the file has to be examined while the result is still in scope. Failing mixes
 * are checked by the type and code of the exception and by an empty output folder.
 */
#include "Corvane/Pipeline/Downmix.h"
#include "Corvane/Pipeline/DownmixError.h"
#include "Platform/Media/MediaError.h"
#include "support/AudioProbe.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class DownmixTest : public ::testing::Test
{
protected:
    // The fixture's members are constructed before SetUp runs, so both folders already exist when
    // the variable changes.
    void SetUp() override
    {
        // A temporary folder of this test's own, so the files it finds there
        // are the ones this test made.
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    // The variable belongs to the whole process, so it is removed here, before the folder it names
    // goes away with the fixture.
    void TearDown() override { qunsetenv("TMPDIR"); }

    QStringList downmixFiles() const
    {
        return QDir(tmp.path()).entryList({QStringLiteral("corvane-downmix-*")}, QDir::Files);
    }
    // Hashing the whole content before and after a mix shows a change to any byte of a source,
    // even one that keeps its length.
    static QByteArray digest(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    TempDir dir;
    TempDir tmp;
};

} // namespace

// Each track starts at its own offset: the microphone speaks for 2 s from 0,
// the other side for 1 s from 3 s, with silence in between.
TEST_F(DownmixTest, EachTrackIsPlacedAtItsOffsetAndTheSourcesStayUntouched)
{
    const QString mic = makeTone(dir.filePath(QStringLiteral("mic.wav")), 2.0, 440);
    // AAC in an m4a container against the WAV of the microphone, so the two inputs differ in codec
    // and container as well as in offset.
    const QString system = ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=frequency=880:duration=1"), QStringLiteral("-c:a"),
                                   QStringLiteral("aac")},
                                  dir.filePath(QStringLiteral("system.m4a")));
    ASSERT_FALSE(mic.isEmpty());
    ASSERT_FALSE(system.isEmpty());
    const QByteArray micBefore = digest(mic), systemBefore = digest(system);

    // Declared outside the block so that the path outlives the result and can be looked up once
    // the file should be gone.
    QString path;
    {
        const DownmixResult result = runTask(Downmix::make({mic, 0.0}, {system, 3.0}), std::chrono::seconds(30));
        path = result.file.path();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^corvane-downmix-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.m4a$"))
                .match(QFileInfo(path).fileName())
                .hasMatch())
            << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());

        const auto info = probeAudio(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, QStringLiteral("aac"));
        // The mix lasts until the later end of the two tracks: max(0 + 2, 3 + 1) = 4 s. The
        // tolerance leaves room for the padding an AAC encoder adds.
        EXPECT_NEAR(info->durationSeconds, 4.0, 0.15);
        const auto samples = decodeAudio(path);
        ASSERT_TRUE(samples);
        // The windows stay 0.2 s clear of each start and end, so the blur of a lossy codec at an
        // edge does not count.
        EXPECT_GT(rmsBetween(*samples, 0.2, 1.8), 0.1);  // the microphone
        EXPECT_LT(rmsBetween(*samples, 2.2, 2.8), 0.01); // silence before the other side
        EXPECT_GT(rmsBetween(*samples, 3.2, 3.8), 0.05); // the other side (ffmpeg's tone is quieter), at its offset

        // Each side's loudness on the same time line.
        EXPECT_GT(result.microphone.rms(0.2, 1.8), 0.1);
        // Exactly zero here, where the decoded file above is only held under 0.01: lossy encoding
        // can leave a trace of noise in silence.
        EXPECT_EQ(result.microphone.rms(3.2, 3.8), 0.0);
        EXPECT_GT(result.systemAudio.rms(3.2, 3.8), 0.05);
        EXPECT_EQ(result.systemAudio.rms(0.2, 1.8), 0.0);
    }
    // Gone with its owner.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(downmixFiles().isEmpty());
    EXPECT_EQ(digest(mic), micBefore);
    EXPECT_EQ(digest(system), systemBefore);

    // Two mixes of the same pair never share a file.
    const auto first = Downmix::mix({mic, 0.0}, {system, 0.0});
    // The first result is still alive at this point, so both files have to exist side by side.
    const auto second = Downmix::mix({mic, 0.0}, {system, 0.0});
    EXPECT_NE(first.file.path(), second.file.path());
}

TEST_F(DownmixTest, ASourceWithoutAudioOrThatCannotBeReadFailsAndLeavesNoFile)
{
    const QString tone = makeTone(dir.filePath(QStringLiteral("tone.wav")), 1.0);
    const QString silentVideo = ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=duration=1:size=64x64:rate=5"), QStringLiteral("-an")},
                                       dir.filePath(QStringLiteral("video.mp4")));
    const QString garbage = dir.writeFile(QStringLiteral("broken.m4a"), QByteArray(4096, '\x5a'));
    ASSERT_FALSE(tone.isEmpty());
    ASSERT_FALSE(silentVideo.isEmpty());

    struct Case
    {
        const char *name;
        QString mic, system;
        // Each row fills one of these two codes and leaves the other empty. The filled one also
        // says which exception type is expected.
        std::optional<DownmixErrorCode> downmixCode;
        std::optional<MediaErrorReason> mediaReason;
    };
    const Case cases[] = {
        {"the other side has no audio track", tone, silentVideo, DownmixErrorCode::noAudioTracks, std::nullopt},
        {"the microphone file is not media", garbage, tone, std::nullopt, MediaErrorReason::CannotOpen},
        {"the microphone file is missing", dir.filePath(QStringLiteral("gone.m4a")), tone, std::nullopt,
         MediaErrorReason::CannotOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            runTask(Downmix::make({c.mic, 0.0}, {c.system, 0.0}), std::chrono::seconds(30));
            // Reached only when no exception was thrown. It records the failure without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "the mix succeeded";
        } catch (const DownmixError &error) {
            // An exception of the wrong type finds its code empty. The fatal check then leaves the
            // test before the optional is dereferenced.
            ASSERT_TRUE(c.downmixCode);
            EXPECT_EQ(error.code(), *c.downmixCode);
            EXPECT_EQ(error.message(), QStringLiteral("Source files have no audio tracks"));
        } catch (const MediaError &error) {
            ASSERT_TRUE(c.mediaReason) << error.message().toStdString();
            EXPECT_EQ(error.reason(), *c.mediaReason);
        }
        // Checked after each row, so a partial file left by one failure is blamed on the row that
        // made it.
        EXPECT_TRUE(downmixFiles().isEmpty());
    }
}
