/*
 * Checks AudioDecoder against files made on the spot, either WAVs with known samples or clips
 * produced by the ffmpeg tool. Good input is decoded to 16-bit or float mono and compared by
 * sample values, length or peak, some of it resampled to 16 kHz. Bad input must end in a
 * MediaError whose reason tells the cases apart, thrown on opening or, for some files, while
 * reading. The helpers turn these two outcomes into plain values: one collects all samples,
 * another returns the error of a failed open.
 */
#include "Platform/Media/AudioDecoder.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::runTool;
using Corvane::Testing::TempDir;
using Corvane::Testing::writeWav;

namespace {

// Calls readInt16 until it returns false, gathering the blocks in one vector. A rate of 0 keeps
// the file's own rate. A MediaError passes through to the caller, and the samples read so far are
// lost with it.
std::vector<int16_t> decodeAllInt16(const QString &path, int rate = 0)
{
    AudioDecoder decoder(path, rate);
    std::vector<int16_t> out;
    while (decoder.readInt16(out)) {}
    return out;
}

} // namespace

TEST(AudioDecoder, DecodesAWavSampleForSample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("known.wav"));
    // Includes both ends of the 16-bit range and the smallest steps around zero, so scaling,
    // clipping or dither would change at least one value.
    const std::vector<int16_t> samples{0, 1, -1, 32767, -32768, 1234, -4321, 7};
    ASSERT_TRUE(writeWav(path, samples, 8000));

    AudioDecoder decoder(path);
    // No rate was asked for, so the output keeps the 8000 Hz of the file.
    EXPECT_EQ(decoder.outputSampleRate(), 8000);
    EXPECT_EQ(decoder.sourceChannels(), 1);
    EXPECT_EQ(decodeAllInt16(path), samples);
}

TEST(AudioDecoder, MixesStereoDownAndResamples)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stereo.wav"));
    // One second of a tone in the left channel only, at 44.1 kHz.
    const auto tone = Corvane::Testing::sineTone(1.0, 44100);
    // Samples are interleaved left, right, so each tone sample is followed by a zero for the
    // silent right channel.
    std::vector<int16_t> stereo;
    for (int16_t s : tone) {
        stereo.push_back(s);
        stereo.push_back(0);
    }
    ASSERT_TRUE(writeWav(path, stereo, 44100, 2));

    const auto mono16k = AudioDecoder::decodeAllFloat(path, 16000);
    // 44100 frames at 44.1 kHz last one second and become 16000 samples; 32 samples (2 ms) are
    // allowed for the resampler's edges.
    EXPECT_NEAR(double(mono16k.size()), 16000.0, 32.0);
    float peak = 0;
    for (float s : mono16k)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f); // the left channel is not lost in the mix
}

TEST(AudioDecoder, DecodesCompressedAudioInsideAVideo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    // The clip has a video track beside the sound, so the decoder has to pick out the audio
    // stream.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=300:duration=2"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x64:d=2"),
                         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                         QStringLiteral("-shortest"), path}));
    AudioDecoder decoder(path);
    EXPECT_EQ(decoder.codecName(), QStringLiteral("aac"));
    EXPECT_NEAR(decoder.durationSeconds(), 2.0, 0.1);
    const auto samples = decodeAllInt16(path);
    // Dividing by the output rate gives seconds whatever rate ffmpeg chose for the tone.
    EXPECT_NEAR(double(samples.size()) / decoder.outputSampleRate(), 2.0, 0.1);
}

TEST(AudioDecoder, ReportsWhyAFileCannotBeDecoded)
{
    QTemporaryDir dir;
    // The name promises audio, but the content is one repeated byte that matches no container.
    const QString garbage = dir.filePath(QStringLiteral("garbage.m4a"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    // A valid video without sound: it opens as a container, so the reason must be NoAudioTrack
    // rather than CannotOpen.
    const QString silentVideo = dir.filePath(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x64:d=1"), QStringLiteral("-c:v"),
                         QStringLiteral("mpeg4"), silentVideo}));

    struct Case
    {
        QString path;
        MediaError::Reason reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.wav")), MediaError::Reason::CannotOpen},
        {garbage, MediaError::Reason::CannotOpen},
        {silentVideo, MediaError::Reason::NoAudioTrack},
    };
    for (const auto &c : cases) {
        try {
            AudioDecoder decoder(c.path);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "opened " << qPrintable(c.path);
        } catch (const MediaError &e) {
            EXPECT_EQ(e.reason(), c.reason) << qPrintable(c.path) << ": " << e.what();
        }
    }
}

TEST(AudioDecoder, TruncatedFileYieldsWhatWasThereOrAnError)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.m4a"));
    // The fragmented layout spreads the index through the file, so the first half can still be
    // opened and partly decoded. An ordinary MP4 with its index at the end would already fail on
    // opening.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=300:duration=3"), QStringLiteral("-c:a"),
                         QStringLiteral("aac"), QStringLiteral("-movflags"),
                         QStringLiteral("+frag_keyframe+empty_moov"), full}));
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.m4a"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    out.close();

    // A finished fragmented file declares its length: cut in half, it
    // decodes up to the cut, never more, and is then refused as ending early.
    try {
        decodeAllInt16(cut);
        ADD_FAILURE() << "a file cut in half decoded as whole";
    } catch (const MediaError &error) {
        EXPECT_EQ(error.reason(), MediaError::Reason::EndsEarly) << error.detail().toStdString();
        // Only the end of the message is fixed, because how many seconds could be read depends on
        // where the cut falls.
        EXPECT_TRUE(error.detail().endsWith(QStringLiteral(" of its 3.0 s could be read."))) << error.detail().toStdString();
    }
}

TEST(AudioDecoder, MixesChannelsAsTheirMean)
{
    // A mono mix at the channels' mean keeps a sound in both channels at its
    // level and halves a sound in one; it never comes out louder.
    struct Case
    {
        const char *name;
        double left, right;
        double expectedPeak;
    };
    // The mean is (left + right) / 2: 0.5 and 0 give 0.25, two equal 0.5 stay 0.5, and 0.5 with
    // -0.5 cancel to 0.
    const Case cases[] = {
        {"left only", 0.5, 0.0, 0.25},
        {"both alike", 0.5, 0.5, 0.5},
        {"opposite phase", 0.5, -0.5, 0.0},
    };
    QTemporaryDir dir;
    // A full-scale tone, so the peak after mixing equals the expected factor directly.
    const auto tone = Corvane::Testing::sineTone(0.5, 16000, 440.0, 1.0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> stereo;
        for (int16_t s : tone) {
            // lround rounds halves away from zero on both sides, so factors 0.5 and -0.5 give
            // exact opposites and the last case really cancels.
            stereo.push_back(int16_t(std::lround(s * c.left)));
            stereo.push_back(int16_t(std::lround(s * c.right)));
        }
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wav"));
        ASSERT_TRUE(writeWav(path, stereo, 16000, 2));
        // Asks for the file's own rate, so nothing is resampled and the sample counts must match
        // exactly.
        const auto mono = AudioDecoder::decodeAllFloat(path, 16000);
        ASSERT_EQ(mono.size(), tone.size());
        float peak = 0;
        for (float s : mono)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, c.expectedPeak, 0.01);
    }
}

TEST(AudioDecoder, RefusesDeclaredFormatsThatAreNotAudio)
{
    // A few bytes of samples declaring 1 Hz would resample into billions of
    // samples at 16 kHz; such a file is refused on the first read with a
    // clear error, and nothing tries to allocate for it.
    struct Case
    {
        const char *name;
        int rate;
        int channels;
    };
    // Rates far below, somewhat below and far above those of real audio, the middle one in stereo.
    const Case cases[] = {{"one hertz", 1, 1}, {"ninety hertz", 90, 2}, {"hundred megahertz", 100000000, 1}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wav"));
        // Each file holds 20000 frames whatever its channel count. At 1 Hz they would last 20000
        // s, which is 320 million samples at 16 kHz.
        ASSERT_TRUE(writeWav(path, std::vector<int16_t>(std::size_t(20000 * c.channels), 1000), c.rate, c.channels));
        try {
            const auto samples = AudioDecoder::decodeAllFloat(path, 16000);
            ADD_FAILURE() << "decoded " << samples.size() << " samples";
        } catch (const MediaError &error) {
            // Opening may already refuse it; a read must.
            EXPECT_TRUE(error.reason() == MediaError::Reason::DecoderUnavailable
                        || error.reason() == MediaError::Reason::CannotOpen)
                << error.detail().toStdString();
        }
    }
}

TEST(AudioDecoder, EstimatesTheSampleCountFromTheDuration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three-seconds.wav"));
    // Three seconds are 66150 samples at 22050 Hz and should come out as 48000 at 16 kHz.
    ASSERT_TRUE(writeWav(path, Corvane::Testing::sineTone(3.0, 22050), 22050));
    AudioDecoder decoder(path, 16000);
    // Asked before anything is read, so it can rest only on the declared duration. It may be up to
    // 1600 samples (0.1 s) too high but never below 48000.
    const auto estimate = decoder.estimatedSampleCount();
    EXPECT_GE(estimate, std::size_t(48000));
    EXPECT_LE(estimate, std::size_t(48000 + 1600));
    EXPECT_NEAR(double(AudioDecoder::decodeAllFloat(path, 16000).size()), 48000.0, 32.0);
}

namespace {

// Encodes a one-second 440 Hz tone. The codec options stand between input and output, so ffmpeg
// applies them to the output; an empty list lets it choose by the file name. EXPECT is used
// because a fatal ASSERT cannot return from a function that has a value to return.
QString makeWithFfmpeg(const QTemporaryDir &dir, const QString &name, const QStringList &codec)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:duration=1")}
                            + codec + QStringList{path}));
    return path;
}

// Opens the file expecting failure and hands back the error, so that callers can check its reason
// and text.
MediaError openFailure(const QString &path)
{
    try {
        AudioDecoder decoder(path);
    } catch (const MediaError &e) {
        return e;
    }
    ADD_FAILURE() << "opened " << qPrintable(path);
    // Needed only to return something after an unexpected success. No caller expects EncodeFailed,
    // so their own reason checks fail too.
    return MediaError(MediaError::Reason::EncodeFailed, {});
}

} // namespace

// Every container the app imports or records opens, whatever its name says.
TEST(AudioDecoder, OpensEverySupportedContainer)
{
    QTemporaryDir dir;
    const std::pair<const char *, QStringList> cases[] = {
        {"a.wav", {}},
        {"a.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        {"a.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"a.aac", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {"a.flac", {}},
        {"a.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {"a.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"a.webm", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"a.mkv", {QStringLiteral("-c:a"), QStringLiteral("flac")}},
        {"a.aiff", {}},
        {"a.caf", {}},
        {"a.mov", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}},
        // The bytes decide, not the name.
        {"wav-named.m4a", {QStringLiteral("-f"), QStringLiteral("wav")}},
    };
    for (const auto &[name, codec] : cases) {
        SCOPED_TRACE(name);
        const QString path = makeWithFfmpeg(dir, QString::fromLatin1(name), codec);
        const auto samples = AudioDecoder::decodeAllFloat(path, 16000);
        // Some codecs pad the start or end of the sound, so 1200 samples (75 ms) of difference are
        // allowed.
        EXPECT_NEAR(double(samples.size()), 16000.0, 1200.0);
    }
}

// A FIFO, a link to a device or a folder would block the decoder or feed it
// for ever: each is refused at once with a clear reason.
TEST(AudioDecoder, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    TempDir dir;
    // The .wav suffix makes the names look like audio, so a refusal has to come from the kind of
    // file.
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".wav"))) {
        SCOPED_TRACE(special.kind);
        const MediaError e = openFailure(special.path);
        EXPECT_EQ(e.reason(), MediaError::Reason::CannotOpen);
        // CannotOpen also covers garbage and missing files; the text shows that the file type was
        // the cause.
        EXPECT_TRUE(e.detail().contains(QStringLiteral("not a regular file"))) << e.what();
    }
}

// A playlist or a concatenation script would make the demuxer read other
// files (or URLs): only audio and video containers are accepted, and nothing
// the file names is ever opened.
TEST(AudioDecoder, PlaylistsAndScriptsNeverReadOtherFiles)
{
    QTemporaryDir dir;
    // A real, decodable recording: if the decoder followed a reference to it, opening would
    // succeed and openFailure would report that.
    const QString secret = makeWithFfmpeg(dir, QStringLiteral("secret.wav"), {});
    const QByteArray secretName = QFile::encodeName(secret);
    // Three text formats that point to another file, each under an audio name and each holding the
    // full path of the recording.
    const std::pair<const char *, QByteArray> cases[] = {
        {"concat.wav", "ffconcat version 1.0\nfile '" + secretName + "'\n"},
        {"playlist.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile://" + secretName + "\n#EXT-X-ENDLIST\n"},
        {"redirect.wav", "[Reference]\nRef1=file://" + secretName + "\n"},
    };
    for (const auto &[name, contents] : cases) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        // Closing flushes the text, so the decoder sees the whole script and not an empty file.
        f.close();
        const MediaError e = openFailure(path);
        EXPECT_EQ(e.reason(), MediaError::Reason::CannotOpen) << e.what();
    }
}
