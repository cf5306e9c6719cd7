// A movie or an .m4a whose media data was cut (a download or copy broken
// off) still opens and decodes its first part; every reader of the media
// layer refuses it with the lengths, instead of handing on a third of the
// file as if it were all of it. The app's own fragmented recordings, cut off
// by a kill between or in the middle of fragments, read up to the cut.
#include "Platform/Media/AacFileWriter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioTrackExporter.h"
#include "Platform/Media/EarlyEndProbe.h"
#include "Platform/Speech/SpeechAudioFile.h"
#include "Platform/Speech/SpeechError.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// A 3.1 s file made by ffmpeg, by default with its index in front (as
// downloads are), so that cutting its bytes leaves a header declaring the
// whole length.
QString makeWhole(const TempDir &dir, const QString &name, const QStringList &inputsAndCodecs,
                  const QStringList &layout = args({"-movflags", "+faststart"}))
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        args({"-v", "error", "-y"}) + inputsAndCodecs + args({"-t", "3.1"}) + layout
                            + QStringList{path}));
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
std::variant<double, MediaError> decodedSeconds(const QString &path,
                                                MediaOrigin origin = MediaOrigin::ownRecording)
{
    try {
        return double(AudioDecoder::decodeAllFloat(path, 16000, origin).size()) / 16000.0;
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

namespace {

// The stage's failure text, or an empty text when it took the file.
QString failureOf(const std::function<void()> &stage)
{
    try {
        stage();
    } catch (const MediaError &error) {
        return error.detail();
    } catch (const SpeechError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Each way an import reads a file, over an .m4a and a movie whose media data
// was cut: none takes the first part for the whole file, each says how much
// it could read of how much the file declares.
TEST(TruncatedMedia, EveryReaderOfAnImportRefusesAFileCutShortWithBothLengths)
{
    TempDir dir;
    const struct
    {
        const char *name;
        QStringList inputsAndCodecs;
    } files[] = {
        {"memo.m4a", args({"-f", "lavfi", "-i", "sine=frequency=300:duration=4", "-c:a", "aac"})},
        {"call.mp4",
         args({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=4", "-f", "lavfi", "-i",
               "sine=frequency=300:duration=4", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"})},
    };
    const struct
    {
        const char *name;
        std::function<void(const QString &path)> read;
    } stages[] = {
        // The diarizer's whole read.
        {"whole decode", [](const QString &path) { AudioDecoder::decodeAllFloat(path, 16000); }},
        // The waveform's and the diarizer's read, a block at a time.
        {"block by block decode",
         [](const QString &path) {
             AudioDecoder decoder(path);
             std::vector<int16_t> block;
             while (decoder.readInt16(block))
                 block.clear();
         }},
        // A video import's sound track, and an audio export.
        {"sound track export",
         [&dir](const QString &path) {
             const QString out = dir.filePath(QStringLiteral("track-") + QFileInfo(path).completeBaseName() + ".m4a");
             AudioTrackExporter::exportM4a(path, out);
             QFile::remove(out);
         }},
        // The on-device speech engine: a short file whole, a long one in blocks.
        {"speech engine whole", [](const QString &path) { SpeechAudioFile::read(path); }},
        {"speech engine blocks",
         [](const QString &path) { SpeechAudioFile::forEachBlock(path, [](std::span<const float>) {}); }},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString whole = makeWhole(dir, QString::fromLatin1(file.name), file.inputsAndCodecs);
        // About 1.2 s of the 3.1 s are left.
        const QString cut = cutTo(dir, whole, 0.4);
        for (const auto &stage : stages) {
            SCOPED_TRACE(stage.name);
            EXPECT_EQ(failureOf([&] { stage.read(whole); }), QString()) << "the whole file";
            const QString refusal = failureOf([&] { stage.read(cut); });
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("The audio file ends early: only "))
                        && refusal.endsWith(QStringLiteral(" of its 3.1 s could be read.")))
                << "the first part taken for the whole file: \"" << refusal.toStdString() << '"';
        }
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

namespace {

// Where each top-level box of an MP4 file starts, with its four-letter type.
QList<std::pair<qsizetype, QByteArray>> topLevelBoxes(const QByteArray &bytes)
{
    QList<std::pair<qsizetype, QByteArray>> boxes;
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const quint32 size = (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
            | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
        boxes.append({at, bytes.mid(at + 4, 4)});
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

} // namespace

// A kill can come while a fragment is being written: the file then ends in
// the middle of the fragment's header or of its audio. The track's length
// in the fragments read so far is not a length the file declared up front;
// what reached the disk reads, up to the cut, and is never refused.
TEST(TruncatedMedia, ARecordingKilledInTheMiddleOfAFragmentReadsWhatReachedTheDisk)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.m4a"));
    {
        AacFileWriter writer;
        ASSERT_TRUE(writer.open(path)) << writer.errorString().toStdString();
        std::vector<float> samples(std::size_t(44100 * 3.1));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(0.4 * std::sin(2 * M_PI * 300 * double(i) / 44100.0));
        // A tenth of a second at a time, as a capture hands its audio over.
        for (std::size_t from = 0; from < samples.size(); from += 4410)
            ASSERT_TRUE(writer.write(samples.data() + from, std::min<std::size_t>(4410, samples.size() - from)));
        ASSERT_TRUE(writer.finish()) << writer.errorString().toStdString();
    }
    const QByteArray bytes = bytesOf(path);
    const auto boxes = topLevelBoxes(bytes);
    // The third fragment: two whole ones (1.0 s) came before it.
    QList<qsizetype> fragments;
    for (const auto &[at, type] : boxes) {
        if (type == "moof")
            fragments << at;
    }
    ASSERT_GE(fragments.size(), 4) << "the writer cuts a fragment every half second";
    const qsizetype third = fragments[2];
    const qsizetype fourth = fragments[3];
    qsizetype thirdData = -1;
    for (const auto &[at, type] : boxes) {
        if (type == "mdat" && at > third && at < fourth)
            thirdData = at;
    }
    ASSERT_GT(thirdData, third);

    // What a kill between two fragments leaves reads whole (see above): the
    // lengths of the first two fragments, and of the first three.
    const auto cleanCut = [&](qsizetype at) {
        const auto read = decodedSeconds(dir.writeFile(QStringLiteral("between.m4a"), bytes.left(at)));
        EXPECT_TRUE(std::holds_alternative<double>(read));
        return std::holds_alternative<double>(read) ? std::get<double>(read) : 0.0;
    };
    const double throughTwo = cleanCut(third);
    const double throughThree = cleanCut(fourth);
    ASSERT_GT(throughThree, throughTwo + 0.4);

    const struct
    {
        const char *label;
        qsizetype cutAt;
        double atLeast; // seconds that must read
    } cases[] = {
        {"cut as the fragment's audio began", thirdData + 16, throughTwo},
        {"cut in the middle of the fragment's audio", thirdData + (fourth - thirdData) / 2, throughTwo},
        {"cut in the fragment's header", third + (thirdData - third) / 2, throughTwo},
        {"cut in the next fragment's first bytes", fourth + 4, throughThree},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString killed = dir.writeFile(QStringLiteral("killed.m4a"), bytes.left(c.cutAt));
        const auto read = decodedSeconds(killed);
        ASSERT_TRUE(std::holds_alternative<double>(read)) << std::get<MediaError>(read).detail().toStdString();
        EXPECT_GE(std::get<double>(read), c.atLeast - 0.03);
        EXPECT_LE(std::get<double>(read), throughThree + 0.03);
    }
}

// A fragmented MP4 states no length up front, so a cut in the middle of one
// of its fragments shows only in that fragment's boxes, whose sizes run past
// the end of the file. Imported, such a file was cut on its way here and
// every reader refuses it; read as one of the app's own recordings (a kill
// cuts those the same way), it reads up to the cut. A cut exactly between two
// fragments leaves a file nothing tells from a whole one.
TEST(TruncatedMedia, AFragmentedFileCutInAFragmentIsRefusedWhenImportedAndReadToTheCutAsARecording)
{
    TempDir dir;
    const QStringList tone = args({"-f", "lavfi", "-i", "sine=frequency=300:duration=4", "-c:a", "aac"});
    // Half-second fragments, as a recording's; without an index at the end.
    const QString byKeyframe = makeWhole(dir, QStringLiteral("keyframes.m4a"), tone,
                                         args({"-frag_duration", "500000", "-movflags", "+frag_keyframe+empty_moov"}));
    const QString custom = makeWhole(dir, QStringLiteral("custom.m4a"), tone,
                                     args({"-frag_duration", "500000", "-movflags", "+frag_custom+empty_moov"}));
    const QString plain = makeWhole(dir, QStringLiteral("plain.m4a"), tone);

    const QByteArray fragmentedBytes = bytesOf(byKeyframe);
    qsizetype boundary = -1; // where the fragment nearest the middle begins
    for (const auto &[at, type] : topLevelBoxes(fragmentedBytes)) {
        if (type == "moof" && (boundary < 0 || qAbs(at - fragmentedBytes.size() / 2) < qAbs(boundary - fragmentedBytes.size() / 2)))
            boundary = at;
    }
    ASSERT_GT(boundary, fragmentedBytes.size() / 4) << "ffmpeg wrote no fragments in the middle";
    const QString atBoundary =
        dir.writeFile(QStringLiteral("boundary-keyframes.m4a"), fragmentedBytes.left(boundary));

    enum class Expect { whole, readsToTheCut, refusedInItsData, refusedShortOfItsLength };
    const struct
    {
        const char *label;
        QString path;
        MediaOrigin origin;
        Expect expect;
    } cases[] = {
        {"whole fragmented file, imported", byKeyframe, MediaOrigin::imported, Expect::whole},
        {"whole fragmented file, a recording", byKeyframe, MediaOrigin::ownRecording, Expect::whole},
        {"cut in half, imported", cutTo(dir, byKeyframe, 0.5), MediaOrigin::imported, Expect::refusedInItsData},
        {"cut in half, a recording", cutTo(dir, byKeyframe, 0.5), MediaOrigin::ownRecording, Expect::readsToTheCut},
        {"custom fragments cut in half, imported", cutTo(dir, custom, 0.5), MediaOrigin::imported,
         Expect::refusedInItsData},
        {"custom fragments cut in half, a recording", cutTo(dir, custom, 0.5), MediaOrigin::ownRecording,
         Expect::readsToTheCut},
        {"cut between two fragments, imported", atBoundary, MediaOrigin::imported, Expect::readsToTheCut},
        // A file with its index declares its length, wherever it came from.
        {"whole plain file, imported", plain, MediaOrigin::imported, Expect::whole},
        {"plain file cut in half, imported", cutTo(dir, plain, 0.5), MediaOrigin::imported,
         Expect::refusedShortOfItsLength},
        {"plain file cut in half, a recording", cutTo(dir, plain, 0.5), MediaOrigin::ownRecording,
         Expect::refusedShortOfItsLength},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = decodedSeconds(c.path, c.origin);
        const std::optional<EarlyEnd> end = EarlyEndProbe::find(c.path, {}, c.origin);
        const QString exported = dir.filePath(QStringLiteral("track.m4a"));
        QString exportFailure;
        try {
            AudioTrackExporter::exportM4a(c.path, exported, c.origin);
        } catch (const MediaError &error) {
            exportFailure = error.detail();
        }
        QFile::remove(exported);
        switch (c.expect) {
        case Expect::whole:
        case Expect::readsToTheCut: {
            ASSERT_TRUE(std::holds_alternative<double>(read)) << std::get<MediaError>(read).detail().toStdString();
            const double seconds = std::get<double>(read);
            if (c.expect == Expect::whole)
                EXPECT_NEAR(seconds, kDeclaredSeconds, 0.15);
            else
                EXPECT_TRUE(seconds > 1.0 && seconds < kDeclaredSeconds - 0.5) << seconds << " s read";
            EXPECT_FALSE(end) << end->describe().toStdString();
            EXPECT_EQ(exportFailure, QString());
            break;
        }
        case Expect::refusedInItsData:
        case Expect::refusedShortOfItsLength: {
            ASSERT_TRUE(std::holds_alternative<MediaError>(read))
                << "decoded " << std::get<double>(read) << " s and called it the whole file";
            const MediaError &error = std::get<MediaError>(read);
            EXPECT_EQ(error.reason(), MediaError::Reason::EndsEarly);
            const QString expectedStart = c.expect == Expect::refusedInItsData
                ? QStringLiteral("The audio file ends early, in the middle of its data: ")
                : QStringLiteral("The audio file ends early: only ");
            EXPECT_TRUE(error.detail().startsWith(expectedStart)) << error.detail().toStdString();
            ASSERT_TRUE(end);
            // The probe tells the same as the decoder.
            EXPECT_TRUE(end->describe().startsWith(expectedStart)) << end->describe().toStdString();
            EXPECT_EQ(end->declaredSeconds.has_value(), c.expect == Expect::refusedShortOfItsLength);
            EXPECT_EQ(end->insideAFragment, c.expect == Expect::refusedInItsData);
            EXPECT_GT(end->readableSeconds, 1.0);
            EXPECT_LT(end->readableSeconds, kDeclaredSeconds - 0.5);
            EXPECT_TRUE(exportFailure.startsWith(expectedStart)) << exportFailure.toStdString();
            break;
        }
        }
    }
}
