#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Recording/MixedRecordingMetadata.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

MixedRecordingMetadata sample()
{
    MixedRecordingMetadata meta;
    meta.id = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4e59-9a3c-1d2e3f405162"));
    // 09:05:00.750: the fraction is dropped on write.
    meta.startedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5, 0, 750), Qt::UTC);
    meta.sources = {
        {AudioSource::microphone, QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.m4a"), 0.0, 90.5},
        {AudioSource::systemAudio, QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002.m4a"), 0.0, 88.25},
    };
    return meta;
}

const char *kSampleBytes = R"({
  "id" : "6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162",
  "sources" : [
    {
      "audioSource" : "microphone",
      "durationSeconds" : 90.5,
      "fileName" : "AAAAAAAA-0000-0000-0000-000000000001.m4a",
      "startSeconds" : 0.0
    },
    {
      "audioSource" : "systemAudio",
      "durationSeconds" : 88.25,
      "fileName" : "BBBBBBBB-0000-0000-0000-000000000002.m4a",
      "startSeconds" : 0.0
    }
  ],
  "startedAt" : "2025-03-04T09:05:00Z"
})";

QByteArray withTrack(const QByteArray &track)
{
    return QByteArray(R"({"id":"6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162","startedAt":"2025-03-04T09:05:00Z","sources":[)")
        + track + "]}";
}

} // namespace

TEST(MixedRecordingMetadata, EncodesTheSortedPrettyLayoutAndReadsItBack)
{
    const MixedRecordingMetadata meta = sample();
    const QByteArray bytes = meta.encode();
    EXPECT_EQ(bytes.toStdString(), std::string(kSampleBytes));
    EXPECT_EQ(meta.fileName(), QStringLiteral("6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162.meta.json"));

    const MixedRecordingMetadata back = MixedRecordingMetadata::decode(bytes);
    EXPECT_EQ(back.id, meta.id);
    EXPECT_EQ(back.startedAt, QDateTime(QDate(2025, 3, 4), QTime(9, 5, 0), Qt::UTC));
    EXPECT_EQ(back.sources, meta.sources);
    EXPECT_TRUE(back.hasBothSides());
}

TEST(MixedRecordingMetadata, DecodingAcceptsExtraKeysAndRejectsEveryMalformedField)
{
    const QByteArray goodTrack
        = R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1.5,"extra":true})";
    EXPECT_NO_THROW(MixedRecordingMetadata::decode(withTrack(goodTrack)));

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case bad[] = {
        {"not JSON", "{\"id\": "},
        {"missing startSeconds",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","durationSeconds":1})")},
        {"audioSource in other letter case",
         withTrack(R"({"audioSource":"Microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1})")},
        {"number given as text",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":"0","durationSeconds":1})")},
        {"fraction of a second in startedAt",
         R"({"id":"6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162","startedAt":"2025-03-04T09:05:00.5Z","sources":[]})"},
        {"id not a UUID", R"({"id":"nope","startedAt":"2025-03-04T09:05:00Z","sources":[]})"},
        // A crafted sidecar must not lead a reader outside the recordings folder.
        {"path in fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"../../etc/passwd","startSeconds":0,"durationSeconds":1})")},
        {"absolute fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"/etc/passwd","startSeconds":0,"durationSeconds":1})")},
        {"dot-dot fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"..","startSeconds":0,"durationSeconds":1})")},
        {"dot fileName",
         withTrack(R"({"audioSource":"microphone","fileName":".","startSeconds":0,"durationSeconds":1})")},
        {"empty fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"","startSeconds":0,"durationSeconds":1})")},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(MixedRecordingMetadata::decode(c.bytes), DecodingError);
    }
}

TEST(MixedRecordingMetadata, OneSidedSidecarDecodesButIsNotUsableForTwoTracks)
{
    const auto meta = MixedRecordingMetadata::decode(
        withTrack(R"({"audioSource":"systemAudio","fileName":"s.m4a","startSeconds":0,"durationSeconds":2})"));
    EXPECT_FALSE(meta.hasBothSides());
    EXPECT_FALSE(meta.trackPath(AudioSource::microphone));
    EXPECT_TRUE(meta.trackPath(AudioSource::systemAudio));
}

TEST(MixedRecordingMetadata, WriteReplacesAtomicallyAndTheNamedReaderStaysInItsFolder)
{
    TempDir dir;
    const QString folder = dir.filePath(QStringLiteral("nested/recordings"));
    MixedRecordingMetadata meta = sample();
    QString error;
    ASSERT_TRUE(meta.write(folder, &error)) << error.toStdString();
    meta.sources[0].durationSeconds = 12.0;
    const auto path = meta.write(folder, &error);
    ASSERT_TRUE(path) << error.toStdString();
    EXPECT_EQ(*path, QDir(folder).filePath(meta.fileName()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{meta.fileName()}) << "no temporary file left";

    const auto read = MixedRecordingMetadata::readNamed(meta.fileName(), &error, folder);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->sources[0].durationSeconds, 12.0);
    EXPECT_EQ(read->trackPath(AudioSource::microphone, folder),
              QDir(folder).filePath(QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.m4a")));
    // The default folder is the recordings folder.
    EXPECT_EQ(read->trackPath(AudioSource::systemAudio),
              QDir(AppPaths::recordingsDir()).filePath(QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002.m4a")));

    // A stored sidecar name is a bare file name too: a path is refused
    // before anything is opened, even where the target exists.
    const QString outside = dir.writeFile(QStringLiteral("nested/outside.meta.json"), meta.encode());
    for (const QString &name : {QStringLiteral("../outside.meta.json"), outside, QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        error.clear();
        EXPECT_FALSE(MixedRecordingMetadata::readNamed(name, &error, folder));
        EXPECT_TRUE(error.contains(QStringLiteral("not a plain file name"))) << error.toStdString();
    }
}

TEST(MixedRecordingMetadata, FailuresAreClearAndLeaveNothingBehind)
{
    TempDir dir;
    QString error;
    // The folder cannot be made: a file stands where it should be.
    const QString blocker = dir.writeFile(QStringLiteral("blocker"), "x");
    EXPECT_FALSE(sample().write(blocker + QStringLiteral("/recordings"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to create recordings directory: "))) << error.toStdString();

    // A track name that is a path is never written.
    MixedRecordingMetadata crafted = sample();
    crafted.sources[1].fileName = QStringLiteral("../elsewhere.m4a");
    EXPECT_FALSE(crafted.write(dir.path(), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(crafted.fileName())));
    EXPECT_FALSE(crafted.trackPath(AudioSource::systemAudio));

    // Missing and corrupt files are reported, not thrown.
    EXPECT_FALSE(MixedRecordingMetadata::read(dir.filePath(QStringLiteral("missing.meta.json")), &error));
    EXPECT_FALSE(error.isEmpty());
    const QString corrupt = dir.writeFile(QStringLiteral("corrupt.meta.json"), "{\"id\": [");
    error.clear();
    EXPECT_FALSE(MixedRecordingMetadata::read(corrupt, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is not valid"))) << error.toStdString();
}

TEST(MixedRecordingMetadata, ASpecialFileInPlaceOfTheSidecarIsRefusedWithoutWaiting)
{
    TempDir dir;
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".meta.json"))) {
        SCOPED_TRACE(special.kind);
        QString error;
        EXPECT_FALSE(MixedRecordingMetadata::read(special.path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    }
}
