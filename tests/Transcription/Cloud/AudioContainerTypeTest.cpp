#include "Transcription/Cloud/AudioContainerType.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(AudioContainerType, RecognisesTheContainerByItsBytesBeforeItsName)
{
    struct Case {
        QByteArray head;
        QString fileName;
        QString expected;
    };
    const Case cases[] = {
        {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), QStringLiteral("rec.m4a"), QStringLiteral("audio/wav")},
        {QByteArray("\0\0\0\x20" "ftypM4A ", 12), QStringLiteral("rec.wav"), QStringLiteral("audio/m4a")},
        {QByteArray("\0\0\0\x20" "ftypisom", 12), QStringLiteral("clip.mp4"), QStringLiteral("audio/mp4")},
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
