/*
 * Checks that 16-bit audio is reduced to one peak byte per bucket, scaled so that the loudest
 * bucket becomes 255. The same samples are reduced directly in memory and through files that the
 * extractor has to decode, and both ways must give equal bytes. Failures pass through one helper
 * that turns a thrown error into its message, so a test can compare plain text. Files are built in
 * a temporary directory that lasts as long as its test, some of them with outside tools such as
 * ffmpeg.
 */
#include "Integrations/Media/WaveformExtractor.h"
#include "Integrations/Media/WaveformPeakAccumulator.h"
#include "Platform/Media/AudioDecoder.h"

#include "MediaFixtures.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// QByteArray holds plain char, where a peak of 255 reads as -1 on platforms with signed char. The
// copy to uint8_t lets peaks be compared and printed as 0 to 255.
std::vector<uint8_t> bytes(const QByteArray &b)
{
    return {b.begin(), b.end()};
}

// Each call with the default name overwrites the same file, so a returned path stands for its
// samples only until the next call. The write is checked with EXPECT because ASSERT cannot be used
// in a function that returns a value.
QString wavOf(QTemporaryDir &dir, const std::vector<int16_t> &samples, const char *name = "known.wav")
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(writeWav(path, samples, 8000));
    return path;
}

// Returns the text of a WaveformError and checks its code on the way. Other exception types pass
// through and fail the test, and the marker returned when nothing was thrown equals none of the
// expected messages.
std::string messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const WaveformError &e) {
        EXPECT_EQ(e.code(), WaveformErrorCode::extractionFailed);
        return e.message().toStdString();
    }
    return "<no error>";
}

} // namespace

TEST(WaveformExtractor, ReducesKnownSamplesToExactBytes)
{
    struct Case
    {
        const char *name;
        std::vector<int16_t> samples;
        int count;
        std::vector<uint8_t> expected;
    };
    // A byte is peak * 255 / loudest peak, rounded down: with 400 as the loudest, 100 gives 63 and
    // 200 gives 127. In the tail case 20 of 60 gives 85, while letting 32000 in would push the
    // others to 0. Were -32768 counted as 32768, the 32767 beside it would come out as 254 instead
    // of 255. Silence has a loudest peak of 0 and must not lead to a division by it.
    std::vector<Case> cases = {
        {"one sample per bucket", {100, -200, 400, 0}, 4, {63, 127, 255, 0}},
        // B = 7/3 = 2: buckets [0,2) [2,4) [4,6); sample 6 is never looked at.
        {"tail beyond N*B ignored", {10, 20, 30, 40, 50, 60, 32000}, 3, {85, 170, 255}},
        {"most negative counts as 32767", {-32768, 32767, 16383}, 3, {255, 255, 127}},
        {"silent file gives zeros", {0, 0, 0, 0}, 2, {0, 0}},
        {"level one stays below divisor two", {1, 0}, 2, {255, 0}},
    };
    // Fewer samples than buckets: one each, the rest zero.
    std::vector<int16_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 1000};
    // 10 / 1024 is 0 in whole numbers, so the bucket size has to be raised to one sample for the
    // first ten buckets to be filled.
    std::vector<uint8_t> tenExpected(1024, 0);
    // Quiet samples also round down to zero: 3 * 255 / 1000 is 0, 4 gives 1, 9 gives 2 and 1000
    // gives 255.
    for (int i = 0; i < 10; ++i)
        tenExpected[size_t(i)] = uint8_t(ten[size_t(i)] * 255 / 1000);
    cases.push_back({"ten samples, 1024 buckets", ten, 1024, tenExpected});

    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytes(WaveformPeakAccumulator::reduce(c.samples, c.count)), c.expected);
        // The file way must not differ from the reduction above, including for a file with fewer
        // samples than buckets.
        EXPECT_EQ(bytes(WaveformExtractor::extractPeaksBlocking(wavOf(dir, c.samples), c.count)), c.expected);
    }
}

TEST(WaveformExtractor, OneThousandSamplesInThreeHundredBuckets)
{
    // 1000 / 300 is 3 samples per bucket, so the buckets cover 900 samples and bucket 299 holds
    // 897 to 899. Its peak of 200 is the loudest, which makes the 100 in bucket 0 come out as 127.
    // Had sample 900 counted, that byte would be 5.
    std::vector<int16_t> samples(1000, 100);
    samples[899] = 200;  // last sample of bucket 299: counts
    samples[900] = 5000; // first ignored sample
    const auto peaks = bytes(WaveformPeakAccumulator::reduce(samples, 300));
    ASSERT_EQ(peaks.size(), 300u);
    EXPECT_EQ(peaks[299], 255);
    EXPECT_EQ(peaks[0], 127);
}

TEST(WaveformExtractor, RejectsNonPositiveCountsBeforeOpeningTheFile)
{
    // The path does not exist, so getting the message about the count proves that the count is
    // checked before the file is touched.
    WaveformExtractor extractor;
    for (int count : {0, -5}) {
        const auto message = messageOf(
            [&] { runTask(extractor.extractPeaks(QStringLiteral("/nonexistent.m4a"), count)); });
        EXPECT_EQ(message, "sampleCount must be positive (got " + std::to_string(count) + ")");
    }
}

TEST(WaveformExtractor, ReportsFilesItCannotRead)
{
    QTemporaryDir dir;
    // The message holds only the file name, not the temporary directory in front of it.
    const QString silentVideo = dir.filePath(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(makeMovie(silentVideo, {}, {}));
    const QString garbage = dir.filePath(QStringLiteral("garbage.m4a"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'x'));
    // QFile buffers what is written. Closing it puts the bytes on disk before the extractor opens
    // the same path.
    f.close();
    // This file does have an audio track, but one without samples, and so it needs another message
    // than the silent video.
    const QString empty = dir.filePath(QStringLiteral("empty.wav"));
    ASSERT_TRUE(writeWav(empty, {}, 8000));

    WaveformExtractor extractor;
    EXPECT_EQ(messageOf([&] { runTask(extractor.extractPeaks(silentVideo, 16)); }), "no audio track in silent.mp4");
    // rfind with position 0 matches only at the start of the string. The wording after the prefix
    // is left open.
    EXPECT_EQ(messageOf([&] { runTask(extractor.extractPeaks(garbage, 16)); }).rfind("loadTracks failed: ", 0), 0u);
    EXPECT_EQ(messageOf([&] { runTask(extractor.extractPeaks(empty, 16)); }), "audio decoded to zero samples");

    // Index in front, media data cut: the peaks of the first part are never
    // handed on as the whole file's.
    const QString tone = dir.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=300:duration=3.1"), QStringLiteral("-c:a"),
                         QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), tone}));
    QFile whole(tone);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The first two fifths hold the index and part of the media data, so the copy still opens as
    // audio and the loss shows only while decoding.
    const QByteArray head = whole.read(whole.size() * 2 / 5);
    const QString cut = dir.filePath(QStringLiteral("cut.m4a"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(head);
    out.close();
    // The whole tone must succeed first. Otherwise the failure of the cut copy could come from the
    // format instead of from the missing data.
    EXPECT_NO_THROW(runTask(extractor.extractPeaks(tone, 16)));
    EXPECT_EQ(messageOf([&] { runTask(extractor.extractPeaks(cut, 16)); }).rfind("The audio file ends early: only ", 0), 0u);
}

TEST(WaveformExtractor, CompressedAndVideoFilesMatchTheInMemoryReduction)
{
    QTemporaryDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("The waveform of a spoken sentence."), speech));
    const QString movie = dir.filePath(QStringLiteral("talk.mov"));
    // AAC is lossy, so the expected peaks are taken from each file's own decoded samples and not
    // from the speech file.
    ASSERT_TRUE(makeMovie(movie, speech, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // A raw ADTS stream has no exact duration in its container: the first
    // guess of the bucket size can miss and a second pass must still be exact.
    const QString adts = dir.filePath(QStringLiteral("talk.aac"));
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), speech,
                         QStringLiteral("-c:a"), QStringLiteral("aac"), adts}));

    WaveformExtractor extractor;
    for (const QString &path : {speech, movie, adts}) {
        SCOPED_TRACE(path.toStdString());
        AudioDecoder decoder(path);
        std::vector<int16_t> all;
        // Gathers the whole file before reducing it, which gives the exact sample count that the
        // extractor can only estimate in advance.
        while (decoder.readInt16(all)) {}
        const QByteArray expected = WaveformPeakAccumulator::reduce(all, 1024);
        const QByteArray peaks = runTask(extractor.extractPeaks(path, 1024));
        ASSERT_EQ(peaks.size(), 1024);
        EXPECT_EQ(peaks, expected);
        const auto levels = bytes(peaks);
        // A file that is not silent always has a bucket at 255. Without this check, two all-zero
        // results would also count as equal.
        EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 255);
    }
}

TEST(WaveformPeakAccumulator, AWrongDurationGuessAsksForASecondPass)
{
    std::vector<int16_t> samples(10000, 7);
    // The guess makes buckets of 50000 / 100 = 500 samples where the real length needs 100. Five
    // true buckets are then merged into one and cannot be separated again, so the result stays
    // empty and the samples have to be read once more.
    WaveformPeakAccumulator far(100, 50000); // the container claimed five times the length
    far.add(samples.data(), samples.size());
    EXPECT_FALSE(far.result().has_value());

    WaveformPeakAccumulator near(100, 10150); // off by 150 samples: B 101 vs 100, inside the window
    near.add(samples.data(), samples.size());
    ASSERT_TRUE(near.result().has_value());
    EXPECT_EQ(*near.result(), WaveformPeakAccumulator::reduce(samples, 100));
}

TEST(WaveformExtractor, RefusesSpecialFilesWithoutWaiting)
{
    TempDir dir;
    WaveformExtractor extractor;
    // The names end like an audio file, so the refusal must come from the kind of file. Opening a
    // named pipe for reading can block until a writer appears, which is why such a path must be
    // turned away without waiting on it.
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".m4a"))) {
        SCOPED_TRACE(special.kind);
        const std::string message = messageOf([&] { runTask(extractor.extractPeaks(special.path, 16)); });
        EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    }
}
