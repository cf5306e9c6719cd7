/*
 * Runs the video importer on real movies and checks the pair of files it leaves in the recordings
 * folder: an unchanged copy of the video and an AAC sound track. The fixture records one spoken
 * sentence, movie() wraps it in a container, and each test either imports the result or passes a
 * spoiled file to importFails(). Failure tests check the error code, the wording and that the
 * folder holds no leftovers. The counts of recordings rely on that folder being empty when a test
 * starts.
 */
#include "Integrations/Media/VideoImporter.h"

#include "MediaFixtures.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// An unreadable file gives an empty array, which can't equal a real 32-byte digest.
QByteArray sha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A folder that doesn't exist also gives an empty list, so the "nothing left" checks hold whether
// or not the importer got as far as creating it.
QStringList recordings()
{
    return QDir(VideoImporter::recordingsFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

class VideoImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        speech = dir.filePath(QStringLiteral("speech.wav"));
        ASSERT_TRUE(speakToWav(QStringLiteral("Importing a video keeps its voice."), speech));
    }

    // EXPECT is used because ASSERT can't return from a function with a result. The path comes
    // back even if ffmpeg failed, with the failure already recorded.
    QString movie(const QString &name, const QStringList &audioCodec = {QStringLiteral("-c:a"), QStringLiteral("aac")})
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(makeMovie(path, speech, audioCodec));
        return path;
    }

    // Returns the error so that callers can check its code and message. If the import succeeds,
    // the failure is recorded and a stand-by error with an empty message is returned, which lets
    // the calling test run on.
    VideoImportError importFails(const QString &path)
    {
        try {
            runTask(importer.importVideo(QUrl::fromLocalFile(path)), 60s);
        } catch (const VideoImportError &e) {
            return e;
        }
        ADD_FAILURE() << "import of " << qPrintable(path) << " succeeded";
        return VideoImportError(VideoImportErrorCode::copyFailed, {}, ErrorDomain::storage);
    }

    QTemporaryDir dir;
    QString speech;
    VideoImporter importer;
};

} // namespace

TEST_F(VideoImporterTest, ImportsMoviesAsACopyAndItsSoundTrack)
{
    struct Case
    {
        QString name;
        QStringList audioCodec;
        QString videoExtension;
    };
    // "Clip.MOV" expects the suffix "mov", so the copy's extension is put in lower case.
    const Case cases[] = {
        {QStringLiteral("Clip.MOV"), {QStringLiteral("-c:a"), QStringLiteral("aac")}, QStringLiteral("mov")},
        {QStringLiteral("talk.mp4"), {QStringLiteral("-c:a"), QStringLiteral("aac")}, QStringLiteral("mp4")},
        // Not AAC: the sound is encoded rather than copied.
        {QStringLiteral("pcm.mov"), {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}, QStringLiteral("mov")},
    };
    const double speechSeconds = probeDuration(speech);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString source = movie(c.name, c.audioCodec);
        // Taken before the import, this digest serves for two checks: the copy must match it, and
        // so must the source afterwards.
        const QByteArray before = sha256(source);
        LogCapture log;

        const auto bundle = runTask(importer.importVideo(QUrl::fromLocalFile(source)), 60s);
        const QFileInfo audio(bundle.audioURL.toLocalFile());
        const QFileInfo video(bundle.videoURL.toLocalFile());
        EXPECT_EQ(audio.absolutePath(), QDir(VideoImporter::recordingsFolder()).absolutePath());
        EXPECT_EQ(video.absolutePath(), audio.absolutePath());
        // The shared base name is what ties the sound file to its video. It must also equal its
        // own upper-case form.
        EXPECT_EQ(audio.completeBaseName(), video.completeBaseName());
        EXPECT_EQ(audio.completeBaseName(), audio.completeBaseName().toUpper());
        EXPECT_EQ(video.suffix(), c.videoExtension);
        EXPECT_EQ(audio.suffix(), QStringLiteral("m4a"));
        EXPECT_EQ(sha256(video.filePath()), before);
        EXPECT_EQ(sha256(source), before) << "the source must stay untouched";
        EXPECT_EQ(probeAudioCodec(audio.filePath()), QStringLiteral("aac"));
        // AAC stores sound in whole frames, so the length can't match the recording exactly; 0.15
        // s leaves room for that.
        EXPECT_NEAR(probeDuration(audio.filePath()), speechSeconds, 0.15);
        EXPECT_TRUE(log.contains(QStringLiteral("Copied source video to")));
        EXPECT_TRUE(log.contains(QStringLiteral("Extracted audio to")));
    }
}

TEST_F(VideoImporterTest, TheSameSourceTwiceGivesTwoBundles)
{
    const QString source = movie(QStringLiteral("twice.mp4"));
    const auto first = runTask(importer.importVideo(QUrl::fromLocalFile(source)), 60s);
    const auto second = runTask(importer.importVideo(QUrl::fromLocalFile(source)), 60s);
    EXPECT_NE(first.audioURL, second.audioURL);
    EXPECT_NE(first.videoURL, second.videoURL);
    // Two imports with two files each, a video and its sound track.
    EXPECT_EQ(recordings().size(), 4);
}

TEST_F(VideoImporterTest, UnsupportedExtensionsFailBeforeWritingAnything)
{
    // "clip" has no suffix, so its message ends right after "unsupported extension: ". The files
    // hold plain text, yet the error names the extension, which shows that the name is judged
    // before the content.
    for (const QString &name : {QStringLiteral("clip.m4v"), QStringLiteral("clip.avi"), QStringLiteral("clip")}) {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not inspected");
        f.close();
        const auto e = importFails(path);
        EXPECT_EQ(e.code(), VideoImportErrorCode::unsupportedFormat);
        EXPECT_EQ(e.message(), QStringLiteral("unsupported extension: ") + QFileInfo(name).suffix());
    }
    EXPECT_TRUE(recordings().isEmpty());
}

TEST_F(VideoImporterTest, FailedImportsLeaveNothingBehind)
{
    // A movie without a sound track is a valid file, but there is nothing to extract from it.
    const QString silent = dir.filePath(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(makeMovie(silent, {}, {}));

    const QString full = movie(QStringLiteral("full.mov"));
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // ffmpeg writes the index of a .mov at its end by default, so the first third lacks it and the
    // file can't be opened as a movie.
    const QByteArray head = in.read(in.size() / 3);
    const QString truncated = dir.filePath(QStringLiteral("truncated.mov"));
    QFile out(truncated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(head);
    out.close();

    for (const QString &path : {silent, truncated, dir.filePath(QStringLiteral("missing.mov"))}) {
        SCOPED_TRACE(path.toStdString());
        const auto e = importFails(path);
        // A missing source already fails while being copied. The other two can be read as files
        // and fail only at extraction, so the empty folder also shows that no video copy stays
        // behind.
        if (path.endsWith(QLatin1String("missing.mov")))
            EXPECT_EQ(e.code(), VideoImportErrorCode::copyFailed);
        else
            EXPECT_EQ(e.code(), VideoImportErrorCode::extractionFailed);
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(recordings().isEmpty()) << recordings().join(u',').toStdString();
    }
}

// A movie whose index sits in front (as downloads are) and whose media data
// was cut still opens and holds its first part: the import refuses it with
// the lengths instead of keeping a third of the sound as the whole. A
// fragmented movie (no index, no length up front) cut in the middle of a
// fragment is refused with where it broke off.
TEST_F(VideoImporterTest, AMovieWhoseMediaDataIsCutIsRefusedWithItsLengths)
{
    // keptShare is the part of the file's bytes that is kept: 0.4 of a 1000-byte file leaves 400.
    // refusal holds only the fixed start of the message, because the lengths after it depend on
    // the recording.
    const struct
    {
        const char *name;
        const char *layout;
        double keptShare;
        QString refusal;
    } cases[] = {
        {"download.mp4", "+faststart", 0.4, QStringLiteral("The audio file ends early: only ")},
        {"stream.mp4", "+frag_keyframe+empty_moov", 0.5,
         QStringLiteral("The audio file ends early, in the middle of its data: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // makeMovie passes the codec list to ffmpeg unchanged, so the list can also carry the
        // -movflags option that picks the layout.
        const QString whole = movie(QString::fromLatin1(c.name),
                                    {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"),
                                     QString::fromLatin1(c.layout)});
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray head = in.read(qint64(double(in.size()) * c.keptShare));
        const QString cut = dir.filePath(QStringLiteral("cut-") + QString::fromLatin1(c.name));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(head);
        out.close();

        const auto e = importFails(cut);
        EXPECT_EQ(e.code(), VideoImportErrorCode::extractionFailed);
        EXPECT_TRUE(e.message().contains(c.refusal)) << e.message().toStdString();
        EXPECT_TRUE(recordings().isEmpty()) << recordings().join(u',').toStdString();
    }
}

TEST_F(VideoImporterTest, AFileInPlaceOfTheRecordingsFolderIsReported)
{
    // Only the parent is created, because opening a file for writing doesn't create folders. The
    // recordings folder itself must not exist yet, or the blocker couldn't be opened in its place.
    QDir().mkpath(QFileInfo(VideoImporter::recordingsFolder()).absolutePath());
    QFile blocker(VideoImporter::recordingsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto e = importFails(movie(QStringLiteral("blocked.mp4")));
    EXPECT_EQ(e.code(), VideoImportErrorCode::copyFailed);
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("create folder failed: ")));
}

TEST_F(VideoImporterTest, ReadsOnlyRegularFilesAndNeverWaitsOnOthers)
{
    TempDir specials;
    // The .mov suffix gets these files past the extension check, so the refusal has to come from
    // what kind of file they are.
    for (const auto &special : specials.makeSpecialFiles(QStringLiteral(".mov"))) {
        SCOPED_TRACE(special.kind);
        const auto e = importFails(special.path);
        EXPECT_EQ(e.code(), VideoImportErrorCode::copyFailed);
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a regular file"))) << e.what();
        EXPECT_TRUE(recordings().isEmpty()) << recordings().join(u',').toStdString();
    }
}

TEST_F(VideoImporterTest, AConcatenationScriptNamedLikeAMovieReadsNoOtherFile)
{
    // The script would splice in the speech recording from beside it.
    const QString script = dir.filePath(QStringLiteral("script.mov"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An ffconcat script is a text file that tells ffmpeg which other files to join. Were it
    // followed, the speech file, which does exist, would supply valid sound and the import could
    // succeed.
    f.write("ffconcat version 1.0\nfile '" + QFile::encodeName(speech) + "'\n");
    f.close();
    const auto e = importFails(script);
    EXPECT_EQ(e.code(), VideoImportErrorCode::extractionFailed);
    EXPECT_TRUE(e.message().contains(QStringLiteral("not a supported audio or video format"))) << e.what();
    EXPECT_TRUE(recordings().isEmpty());
}

TEST_F(VideoImporterTest, AMovieWhoseNameIsNotUtf8IsImported)
{
    const QString made = movie(QStringLiteral("made.mov"));
    // In UTF-8 a lone E9 byte is incomplete and FF never occurs, so a QString can't carry this
    // name. The movie is therefore made under a plain name and renamed with the raw bytes.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9 \xFF.mov";
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), name.constData()), 0);
    // The URL keeps the bytes percent-encoded, E9 as %E9 and the space as %20; fromLocalFile would
    // need the name as a QString.
    const QUrl url = QUrl::fromEncoded("file://" + QFile::encodeName(dir.path()) + "/caf%E9%20%FF.mov");
    const auto bundle = runTask(importer.importVideo(url), 60s);
    EXPECT_EQ(probeAudioCodec(bundle.audioURL.toLocalFile()), QStringLiteral("aac"));
    EXPECT_EQ(recordings().size(), 2);
    ::unlink(name.constData()); // the temporary folder's clean-up cannot see this name
}
