// Files cut short (a copy or download broken off, a disk that filled up)
// still decode their first part; the probe tells them from whole files, for
// every container that declares its length, and for a cut in the middle of
// the last piece of data where none is declared.
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/EarlyEndProbe.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::runTool;
using Corvane::Testing::TempDir;

namespace {

constexpr double kSeconds = 6.0;

QString makeTone(const TempDir &dir, const QString &name, const QStringList &codec)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:duration=6")}
                            + codec + QStringList{path}));
    return path;
}

// The first `fraction` of a file's bytes, as `head -c` would leave them.
QString cutShort(const TempDir &dir, const QString &path, double fraction)
{
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    return dir.writeFile(QStringLiteral("cut-") + QFileInfo(path).fileName(),
                         bytes.left(qsizetype(double(bytes.size()) * fraction)));
}

// How much of the file decodes: the decoder hands out the first part, then
// refuses a file cut short of the length it declares once it reaches the cut.
double decodedSeconds(const QString &path, bool &refused)
{
    AudioDecoder decoder(path, 16000);
    std::vector<float> samples;
    refused = false;
    try {
        while (decoder.readFloat(samples)) {}
    } catch (const MediaError &error) {
        EXPECT_EQ(error.reason(), MediaError::Reason::EndsEarly) << error.detail().toStdString();
        refused = true;
    }
    return double(samples.size()) / 16000.0;
}

} // namespace

TEST(EarlyEndProbe, TellsFilesCutShortFromWholeOnes)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        QStringList codec;
    };
    const Case cases[] = {
        {"tone.wav", {QStringLiteral("-ar"), QStringLiteral("16000")}},
        {"tone.m4a",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart")}},
        {"tone.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        {"tone.flac", {}},
        {"tone.caf", {}},
        {"tone.aiff", {}},
        {"tone.mkv", {QStringLiteral("-c:a"), QStringLiteral("flac")}},
        // Formats that declare no length: the cut shows in the last frame or
        // page.
        {"tone-without-frame-count.mp3",
         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-write_xing"), QStringLiteral("0")}},
        {"tone.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {"tone.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"tone.aac", {QStringLiteral("-c:a"), QStringLiteral("aac")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = makeTone(dir, QString::fromLatin1(c.name), c.codec);
        EXPECT_EQ(EarlyEndProbe::find(whole), std::nullopt);

        const QString cut = cutShort(dir, whole, 0.5);
        // What is there decodes: the first part, never more.
        bool refused = false;
        const double decoded = decodedSeconds(cut, refused);
        EXPECT_GT(decoded, 1.0);
        EXPECT_LT(decoded, kSeconds - 1.0);
        const std::optional<EarlyEnd> end = EarlyEndProbe::find(cut);
        ASSERT_TRUE(end);
        EXPECT_NEAR(end->readableSeconds, decoded, 0.5);
        // The decoder refuses what the probe finds short of a declared length.
        EXPECT_EQ(refused, end->declaredSeconds.has_value());
        if (end->declaredSeconds) {
            EXPECT_NEAR(*end->declaredSeconds, kSeconds, 0.2);
        }
        EXPECT_TRUE(end->describe().startsWith(QStringLiteral("The audio file ends early")))
            << end->describe().toStdString();
    }
}

TEST(EarlyEndProbe, SaysHowMuchOfTheDeclaredLengthIsThere)
{
    EXPECT_EQ((EarlyEnd{4.94, 10.0}).describe(),
              QStringLiteral("The audio file ends early: only 4.9 s of its 10.0 s could be read."));
    EXPECT_EQ((EarlyEnd{2.25, std::nullopt}).describe(),
              QStringLiteral("The audio file ends early, in the middle of its data: 2.3 s could be read."));
}

TEST(EarlyEndProbe, FilesThatAreNoAudioAreTheDecodersErrors)
{
    TempDir dir;
    EXPECT_THROW(EarlyEndProbe::find(dir.writeFile(QStringLiteral("notes.wav"), "meeting notes\n")), MediaError);
    EXPECT_THROW(EarlyEndProbe::find(dir.filePath(QStringLiteral("gone.wav"))), MediaError);
    EXPECT_THROW(EarlyEndProbe::find(dir.makeFifo(QStringLiteral("pipe.wav"))), MediaError);
}

// A long file that misses more than a few seconds of its declared length is
// cut short, however small that share of it is.
TEST(EarlyEndProbe, ALongFileMissingHalfAMinuteIsCutShort)
{
    constexpr double threeHours = 3 * 3600.0;
    EXPECT_TRUE(EarlyEnd::fallsShort(threeHours - 32, threeHours));
    EXPECT_TRUE(EarlyEnd::fallsShort(threeHours - 10, threeHours));
    EXPECT_FALSE(EarlyEnd::fallsShort(threeHours - 0.3, threeHours));
    EXPECT_FALSE(EarlyEnd::fallsShort(9.6, 10.0));
    EXPECT_TRUE(EarlyEnd::fallsShort(9.0, 10.0));
}
