/*
 * Checks how the content type of a recording is chosen: from its bytes if they are recognised,
 * otherwise from the file name's extension, otherwise application/octet-stream. The first test
 * feeds audioContentType short hand-written heads. The second makes one spoken WAV, has ffmpeg
 * encode it into the other formats, and checks both the function on the whole file and the
 * Content-Type of a Deepgram request built from it. The WAV has to come first, as it is the input
 * of every encoding, and ffmpeg must be found by name on the machine.
 */
#include "CloudTestSupport.h"

#include "Transcription/Cloud/AudioContainerType.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "support/SpeechFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Corvane;

// Several rows pair bytes with a name that contradicts them or says nothing, so a pass shows that
// the bytes won: WAVE bytes named rec.m4a must give audio/wav.
TEST(AudioContainerType, RecognisesTheContainerByItsBytesBeforeItsName)
{
    struct Case
    {
        QByteArray head;
        QString fileName;
        QString expected;
    };
    // Lengths are passed because a head with zero bytes would otherwise end at the first one. The
    // ftyp literals are split since "\x20" followed by "f" would be read as one longer hex escape.
    // After ftyp the brand decides: "M4A " gives audio/m4a, "isom" audio/mp4. The bytes ff fb and
    // ff f1 differ only in the second, yet mean MPEG audio and AAC. "RIF" is too short to match
    // and its name has no extension, so it gets the neutral type.
    const Case cases[] = {
        {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), QStringLiteral("rec.m4a"), QStringLiteral("audio/wav")},
        {QByteArray("\0\0\0\x20"
                    "ftypM4A ",
                    12),
         QStringLiteral("rec.wav"), QStringLiteral("audio/m4a")},
        {QByteArray("\0\0\0\x20"
                    "ftypisom",
                    12),
         QStringLiteral("clip.mp4"), QStringLiteral("audio/mp4")},
        {QByteArray("ID3\x04\0\0", 6), QStringLiteral("song"), QStringLiteral("audio/mpeg")},
        {QByteArray("\xff\xfb\x90\x00", 4), QStringLiteral("song"), QStringLiteral("audio/mpeg")},
        {QByteArray("\xff\xf1\x50\x80", 4), QStringLiteral("song"), QStringLiteral("audio/aac")},
        {QByteArray("OggS\0\x02", 6), QStringLiteral("memo.opus"), QStringLiteral("audio/ogg")},
        {QByteArray("fLaC\0\0\0\x22", 8), QStringLiteral("x"), QStringLiteral("audio/flac")},
        {QByteArray("\x1a\x45\xdf\xa3\x01", 5), QStringLiteral("x"), QStringLiteral("audio/webm")},
        {QByteArray("FORM\0\0\0\0AIFF", 12), QStringLiteral("x"), QStringLiteral("audio/aiff")},
        // Unknown bytes: the extension decides, then a neutral type.
        {QByteArray("????"), QStringLiteral("Talk.MP3"), QStringLiteral("audio/mpeg")},
        {QByteArray(), QStringLiteral("talk.m4a"), QStringLiteral("audio/m4a")},
        {QByteArray("????"), QStringLiteral("notes.txt"), QStringLiteral("application/octet-stream")},
        {QByteArray("RIF"), QStringLiteral("short"), QStringLiteral("application/octet-stream")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(audioContentType(c.head, c.fileName), c.expected) << c.fileName.toStdString();
}

// Files as encoders really write them, each sent with its own type whatever
// its name says.
TEST(AudioContainerType, RealEncodedRecordingsAreSentWithTheirOwnType)
{
    QTemporaryDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(Testing::speakToWav(QStringLiteral("one two three"), speech));

    struct Case
    {
        const char *fileName;
        // Empty means that the file is the spoken WAV itself and nothing is encoded.
        QStringList encoderArguments;
        QString expected;
    };
    // bare.mp3 is written without an ID3 tag or Xing header, so it begins with a plain audio frame
    // and has to be recognised by its sync bytes. For renamed.wav the container is forced with -f,
    // because ffmpeg would otherwise choose it from the .wav extension.
    const Case cases[] = {
        {"speech.wav", {}, QStringLiteral("audio/wav")},
        {"memo.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, QStringLiteral("audio/m4a")},
        {"memo.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, QStringLiteral("audio/mpeg")},
        {"bare.mp3",
         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"), QStringLiteral("0"),
          QStringLiteral("-write_xing"), QStringLiteral("0")},
         QStringLiteral("audio/mpeg")},
        {"memo.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, QStringLiteral("audio/ogg")},
        {"memo.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, QStringLiteral("audio/ogg")},
        {"memo.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}, QStringLiteral("audio/flac")},
        {"memo.aac",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("adts")},
         QStringLiteral("audio/aac")},
        {"memo.webm", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, QStringLiteral("audio/webm")},
        // A recording renamed by hand keeps the type of what it holds.
        {"renamed.wav",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("ipod")},
         QStringLiteral("audio/m4a")},
    };
    const DeepgramNovaAdapter deepgram;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        if (!c.encoderArguments.isEmpty()) {
            QProcess ffmpeg;
            // The output path comes last, after the row's encoder options, as ffmpeg applies
            // options to the file that follows them.
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                     QStringLiteral("-i"), speech}
                             + c.encoderArguments + QStringList{path});
            // False both when ffmpeg cannot be started and when it takes over 30 seconds, so the
            // exit code below is read only after a finished run.
            ASSERT_TRUE(ffmpeg.waitForFinished(30000));
            ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(audioContentType(file.readAll(), QString::fromLatin1(c.fileName)), c.expected);

        // The adapter reads the file from disk by itself, so this shows that the detected type
        // really reaches the header.
        const HttpRequest request = CloudTest::blockingAwait(
            deepgram.buildRequest(QUrl::fromLocalFile(path), QStringLiteral("k"), std::nullopt));
        EXPECT_EQ(request.header("Content-Type"), c.expected.toUtf8());
    }
}
