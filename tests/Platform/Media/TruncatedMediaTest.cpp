// A movie or an .m4a whose media data was cut (a download or copy broken
// off) still opens and decodes its first part; every reader of the media
// layer refuses it with the lengths, instead of handing on a third of the
// file as if it were all of it. The app's own fragmented recordings, cut off
// by a kill in the middle of a fragment, declare no length and still read up
// to their last fragment.
#include "Platform/Media/AacFileWriter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioTrackExporter.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

using namespace Corvane;
using Corvane::Testing::runTool;
using Corvane::Testing::TempDir;

namespace {

constexpr double kDeclaredSeconds = 3.1;

QStringList args(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromLatin1(item);
    return list;
}

// A 3.1 s file made by ffmpeg with its index in front (as downloads are), so
// that cutting its bytes leaves a header declaring the whole length.
QString makeWhole(const TempDir &dir, const QString &name, const QStringList &inputsAndCodecs)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        args({"-v", "error", "-y"}) + inputsAndCodecs
                            + args({"-t", "3.1", "-movflags", "+faststart"}) + QStringList{path}));
    return path;
}

QByteArray bytesOf(const QString &path)
{
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

// The file's first bytes, as `head -c` would leave them.
QString cutTo(const TempDir &dir, const QString &path, double fraction)
{
    const QByteArray bytes = bytesOf(path);
    return dir.writeFile(QStringLiteral("cut-") + QFileInfo(path).fileName(),
                         bytes.left(qsizetype(double(bytes.size()) * fraction)));
}

// The decoder's whole read, or the media error it ends with.
std::variant<double, MediaError> decodedSeconds(const QString &path)
{
    try {
        return double(AudioDecoder::decodeAllFloat(path, 16000).size()) / 16000.0;
    } catch (const MediaError &error) {
        return error;
    }
}

} // namespace

TEST(TruncatedMedia, AFileCutShortOfItsDeclaredLengthIsRefusedByTheDecoderAndTheExport)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        QStringList inputsAndCodecs;
    };
    const Case cases[] = {
        {"speech.m4a", args({"-f", "lavfi", "-i", "sine=frequency=300:duration=4", "-c:a", "aac"})},
        // A movie: its audio is copied by the export, not decoded.
        {"call.mp4",
         args({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=4", "-f", "lavfi", "-i",
               "sine=frequency=300:duration=4", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"})},
        // Not AAC: the export decodes and encodes it.
        {"speech.mov", args({"-f", "lavfi", "-i", "sine=frequency=300:duration=4", "-c:a", "pcm_s16le"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = makeWhole(dir, QString::fromLatin1(c.name), c.inputsAndCodecs);
        const auto wholeRead = decodedSeconds(whole);
        ASSERT_TRUE(std::holds_alternative<double>(wholeRead)) << std::get<MediaError>(wholeRead).detail().toStdString();
        EXPECT_NEAR(std::get<double>(wholeRead), kDeclaredSeconds, 0.15);
        const QString exported = dir.filePath(QStringLiteral("whole-") + QString::fromLatin1(c.name) + ".m4a");
        EXPECT_NO_THROW(AudioTrackExporter::exportM4a(whole, exported));

        // About 1.2 s of the 3.1 s are left.
        const QString cut = cutTo(dir, whole, 0.4);
        const auto cutRead = decodedSeconds(cut);
        ASSERT_TRUE(std::holds_alternative<MediaError>(cutRead))
            << "decoded " << std::get<double>(cutRead) << " s and called it the whole file";
        const MediaError &error = std::get<MediaError>(cutRead);
        EXPECT_EQ(error.reason(), MediaError::Reason::EndsEarly);
        EXPECT_TRUE(error.detail().startsWith(QStringLiteral("The audio file ends early: only ")))
            << error.detail().toStdString();
        EXPECT_TRUE(error.detail().endsWith(QStringLiteral(" of its 3.1 s could be read.")))
            << error.detail().toStdString();

        const QString partial = dir.filePath(QStringLiteral("cut-") + QString::fromLatin1(c.name) + ".m4a");
        try {
            AudioTrackExporter::exportM4a(cut, partial);
            ADD_FAILURE() << "exported a cut file as a whole track";
        } catch (const MediaError &exportError) {
            EXPECT_EQ(exportError.reason(), MediaError::Reason::EndsEarly) << exportError.detail().toStdString();
        }
        EXPECT_FALSE(QFile::exists(partial)) << "nothing is left of a refused export";
    }
}

// A capture killed while it records leaves its flushed fragments without the
// index the writer adds when it finishes: that file reads up to its last
// fragment, never refused.
TEST(TruncatedMedia, ARecordingCutOffByAKillStillReadsToItsLastFragment)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.m4a"));
    QByteArray killed;
    {
        AacFileWriter writer;
        ASSERT_TRUE(writer.open(path)) << writer.errorString().toStdString();
        std::vector<float> samples(std::size_t(44100 * 3.1));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(0.4 * std::sin(2 * M_PI * 300 * double(i) / 44100.0));
        ASSERT_TRUE(writer.write(samples.data(), samples.size()));
        // What a kill leaves on disk: the fragments flushed so far, no more.
        killed = bytesOf(path);
        ASSERT_TRUE(writer.finish()) << writer.errorString().toStdString();
    }
    const auto whole = decodedSeconds(path);
    ASSERT_TRUE(std::holds_alternative<double>(whole)) << std::get<MediaError>(whole).detail().toStdString();
    EXPECT_NEAR(std::get<double>(whole), kDeclaredSeconds, 0.15);

    const QString cut = dir.writeFile(QStringLiteral("killed.m4a"), killed);
    const auto read = decodedSeconds(cut);
    ASSERT_TRUE(std::holds_alternative<double>(read)) << std::get<MediaError>(read).detail().toStdString();
    EXPECT_GT(std::get<double>(read), kDeclaredSeconds - 1.0);
    EXPECT_LT(std::get<double>(read), kDeclaredSeconds + 0.15);
}
