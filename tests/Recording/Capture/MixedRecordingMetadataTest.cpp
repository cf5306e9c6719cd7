/*
 * Checks the JSON sidecar that describes a two-track meeting, from its exact bytes on disk to the
 * paths of the track files it names. Most tests start from one fixture, change a single field, and
 * pass the result through encoding, writing, reading or path lookup. The first tests work on bytes
 * in memory, while the later ones use a temporary folder with real files, links and special files.
 * Decoding from memory is expected to fail with DecodingError, and the file functions with
 * MixedRecordingMetadataError, whose code and message tell the causes apart.
 */
#include "Platform/AppPaths.h"
#include "Platform/DecodingError.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Both lengths are exact in binary (90.5 and 88.25 end in a half and a quarter), so they print
// briefly and can be compared with plain equality after a round trip. The two differ, so swapped
// tracks would show up.
MixedRecordingMetadata sample()
{
    MixedRecordingMetadata meta;
    // The id is given in lower case on purpose: the expected bytes and file name hold it in upper
    // case, so the tests also pin the letter case that is written.
    meta.id = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4e59-9a3c-1d2e3f405162"));
    // 09:05:00.750: the fraction is dropped on write.
    meta.startedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5, 0, 750), Qt::UTC);
    // The order matters. Tests below change sources[0] as the microphone and sources[1] as the
    // system side, and the encoded list must keep this sequence.
    meta.sources = {
        {AudioSource::microphone, QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.m4a"), 0.0, 90.5},
        {AudioSource::systemAudio, QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002.m4a"), 0.0, 88.25},
    };
    return meta;
}

// Compared byte for byte, so the spacing inside this raw string is part of the test: two-space
// indents, a space on both sides of each colon, keys in alphabetical order, 0.0 written as 0, and
// no newline after the last brace. Reindenting it breaks the test.
const char *kSampleBytes = R"({
  "id" : "6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162",
  "sources" : [
    {
      "audioSource" : "microphone",
      "durationSeconds" : 90.5,
      "fileName" : "AAAAAAAA-0000-0000-0000-000000000001.m4a",
      "startSeconds" : 0
    },
    {
      "audioSource" : "systemAudio",
      "durationSeconds" : 88.25,
      "fileName" : "BBBBBBBB-0000-0000-0000-000000000002.m4a",
      "startSeconds" : 0
    }
  ],
  "startedAt" : "2025-03-04T09:05:00Z"
})";

// Wraps raw track text in a document whose id and startedAt are valid, so a decoding failure comes
// from the track. The text is inserted as it stands, which lets a caller pass broken values or
// several objects joined by commas.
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
    // The whole-second start time is checked here too: 09:05:00.750 must come out as 09:05:00Z,
    // cut down and not rounded up to 09:05:01Z.
    EXPECT_EQ(bytes.toStdString(), std::string(kSampleBytes));
    EXPECT_EQ(meta.fileName(), QStringLiteral("6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162.meta.json"));

    const MixedRecordingMetadata back = MixedRecordingMetadata::decode(bytes);
    EXPECT_EQ(back.id, meta.id);
    // Compared with a fresh whole-second value, because meta.startedAt still carries its 750 ms
    // and would not be equal.
    EXPECT_EQ(back.startedAt, QDateTime(QDate(2025, 3, 4), QTime(9, 5, 0), Qt::UTC));
    EXPECT_EQ(back.sources, meta.sources);
    EXPECT_TRUE(back.hasBothSides());
}

TEST(MixedRecordingMetadata, DecodingAcceptsExtraKeysAndRejectsEveryMalformedField)
{
    // The control for the cases below: the same wrapper with a sound track must decode. Without
    // it, a fault in the wrapper would make each bad track seem correctly refused.
    const QByteArray goodTrack =
        R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1.5,"extra":true})";
    EXPECT_NO_THROW(MixedRecordingMetadata::decode(withTrack(goodTrack)));

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Each entry breaks one thing, so its name says which check failed to refuse it. The lengths
    // probe different limits: 1e29 is still a finite double and needs a range check, while 1e400
    // lies past the largest double, about 1.8e308. The last entry holds 20,001 well-formed tracks
    // of some 85 bytes each, about 1.7 MB, so its size is what sets it apart.
    const Case bad[] = {
        {"not JSON", "{\"id\": "},
        {"missing startSeconds", withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","durationSeconds":1})")},
        {"audioSource in other letter case",
         withTrack(R"({"audioSource":"Microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1})")},
        {"number given as text",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":"0","durationSeconds":1})")},
        {"fraction of a second in startedAt",
         R"({"id":"6F1C2A9E-0B7D-4E59-9A3C-1D2E3F405162","startedAt":"2025-03-04T09:05:00.5Z","sources":[]})"},
        {"id not a UUID", R"({"id":"nope","startedAt":"2025-03-04T09:05:00Z","sources":[]})"},
        // A crafted sidecar must not lead a reader outside the recordings folder.
        {"path in fileName",
         withTrack(
             R"({"audioSource":"microphone","fileName":"../../etc/passwd","startSeconds":0,"durationSeconds":1})")},
        {"absolute fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"/etc/passwd","startSeconds":0,"durationSeconds":1})")},
        {"dot-dot fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"..","startSeconds":0,"durationSeconds":1})")},
        {"dot fileName",
         withTrack(R"({"audioSource":"microphone","fileName":".","startSeconds":0,"durationSeconds":1})")},
        {"empty fileName",
         withTrack(R"({"audioSource":"microphone","fileName":"","startSeconds":0,"durationSeconds":1})")},
        // Offsets and lengths are places on a capture's time line.
        {"negative offset",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":-1,"durationSeconds":1})")},
        {"offset of 1e9 seconds",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":1e9,"durationSeconds":1})")},
        {"length of 1e29 seconds",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1e29})")},
        {"length beyond a double",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1e400})")},
        {"negative length",
         withTrack(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":-0.5})")},
        // Hostile shapes are refused before they cost a stack or memory.
        {"nested 100000 levels deep", QByteArray(100000, '[') + QByteArray(100000, ']')},
        {"a track list over the size limit",
         withTrack(
             QByteArray(R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1},)")
                 .repeated(20000)
             + R"({"audioSource":"microphone","fileName":"a.m4a","startSeconds":0,"durationSeconds":1})")},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.name);
        // Syntax errors, wrong types and out-of-range values must all surface as this one type;
        // another exception fails the case too. EXPECT rather than ASSERT lets the remaining cases
        // run.
        EXPECT_THROW(MixedRecordingMetadata::decode(c.bytes), DecodingError);
    }
}

TEST(MixedRecordingMetadata, TrackPathsStayInsideTheFolderThroughSymbolicLinks)
{
    TempDir dir;
    const QString folder = dir.filePath(QStringLiteral("recordings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // This file really exists, so a refusal of the link to it is due to where it lies and not to a
    // missing target.
    const QString outside = dir.writeFile(QStringLiteral("secret.txt"), "not audio");
    const QString real = dir.writeFile(QStringLiteral("recordings/real.m4a"), "audio");
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath(QStringLiteral("out.m4a"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), QDir(folder).filePath(QStringLiteral("passwd.m4a"))));
    ASSERT_TRUE(QFile::link(real, QDir(folder).filePath(QStringLiteral("alias.m4a"))));
    // The target is never created. QFile::exists follows links and reports false here just as it
    // does for a name with no entry at all, yet the two need different answers: no path for this
    // link, a path for not-yet.m4a.
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("gone")), QDir(folder).filePath(QStringLiteral("dangling.m4a"))));

    struct Case
    {
        const char *fileName;
        std::optional<QString> expected;
    };
    // Existing files are expected in canonical form, since the temporary folder may itself be
    // reached through a link. A track that is not there has nothing to resolve, so its plain
    // joined path is expected.
    const Case cases[] = {
        {"real.m4a", QFileInfo(real).canonicalFilePath()},
        {"alias.m4a", QFileInfo(real).canonicalFilePath()}, // a link within the folder is its target
        {"out.m4a", std::nullopt},
        {"passwd.m4a", std::nullopt},
        {"dangling.m4a", std::nullopt},
        {"not-yet.m4a", QDir(folder).filePath(QStringLiteral("not-yet.m4a"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        MixedRecordingMetadata meta = sample();
        meta.sources[0].fileName = QString::fromLatin1(c.fileName);
        EXPECT_EQ(meta.trackPath(AudioSource::microphone, folder), c.expected);
    }
}

TEST(MixedRecordingMetadata, OneSidedSidecarDecodesButIsNotUsableForTwoTracks)
{
    // A missing side is no decoding error. Callers that need two tracks have to ask
    // hasBothSides(), and the path lookup gives no value for the side that has no entry.
    const auto meta = MixedRecordingMetadata::decode(
        withTrack(R"({"audioSource":"systemAudio","fileName":"s.m4a","startSeconds":0,"durationSeconds":2})"));
    EXPECT_FALSE(meta.hasBothSides());
    EXPECT_FALSE(meta.trackPath(AudioSource::microphone));
    EXPECT_TRUE(meta.trackPath(AudioSource::systemAudio));
}

TEST(MixedRecordingMetadata, WriteReplacesAtomicallyAndTheNamedReaderStaysInItsFolder)
{
    TempDir dir;
    // Neither level of this folder exists yet, so the first write has to create both.
    const QString folder = dir.filePath(QStringLiteral("nested/recordings"));
    MixedRecordingMetadata meta = sample();
    meta.write(folder);
    meta.sources[0].durationSeconds = 12.0;
    // The id is unchanged, so this second write goes to the same file name and must replace the
    // first one: 12.0 is read back below, not 90.5.
    const QString path = meta.write(folder);
    EXPECT_EQ(path, QDir(folder).filePath(meta.fileName()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{meta.fileName()}) << "no temporary file left";

    const auto read = MixedRecordingMetadata::readNamed(meta.fileName(), folder);
    EXPECT_EQ(read.sources[0].durationSeconds, 12.0);
    EXPECT_EQ(read.trackPath(AudioSource::microphone, folder),
              QDir(folder).filePath(QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.m4a")));
    // The default folder is the recordings folder.
    EXPECT_EQ(read.trackPath(AudioSource::systemAudio),
              QDir(AppPaths::recordingsDir()).filePath(QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002.m4a")));

    // A stored sidecar name is a bare file name too: a path is refused
    // before anything is opened, even where the target exists.
    const QString outside = dir.writeFile(QStringLiteral("nested/outside.meta.json"), meta.encode());
    // The first two names lead to the same valid sidecar, one relative and one absolute; the third
    // is the parent folder itself.
    for (const QString &name : {QStringLiteral("../outside.meta.json"), outside, QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        try {
            MixedRecordingMetadata::readNamed(name, folder);
            ADD_FAILURE() << "read a sidecar outside its folder";
        } catch (const MixedRecordingMetadataError &error) {
            EXPECT_EQ(error.code(), MixedRecordingMetadataError::Code::unreadable);
            // The code alone would not prove the point, because a missing file gives unreadable as
            // well. The message shows that the name was the reason.
            EXPECT_TRUE(error.message().contains(QStringLiteral("not a plain file name")))
                << error.message().toStdString();
        }
    }
}

TEST(MixedRecordingMetadata, FailuresAreClearAndLeaveNothingBehind)
{
    using Code = MixedRecordingMetadataError::Code;
    TempDir dir;
    // Returns the error so that its code and message can be checked after the call, or no value
    // when the action succeeds. Exceptions of other types pass through and fail the test.
    const auto failure = [](const auto &action) -> std::optional<MixedRecordingMetadataError> {
        try {
            action();
        } catch (const MixedRecordingMetadataError &error) {
            return error;
        }
        return std::nullopt;
    };
    // The folder cannot be made: a file stands where it should be.
    const QString blocker = dir.writeFile(QStringLiteral("blocker"), "x");
    auto error = failure([&] { sample().write(blocker + QStringLiteral("/recordings")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::folderUnavailable);
    EXPECT_TRUE(error->message().startsWith(QStringLiteral("Failed to create recordings directory: ")))
        << error->message().toStdString();

    // A track name that is a path is never written.
    MixedRecordingMetadata crafted = sample();
    crafted.sources[1].fileName = QStringLiteral("../elsewhere.m4a");
    error = failure([&] { crafted.write(dir.path()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), Code::writeFailed);
    // The file name comes from the id, which is still valid, so this is where a sidecar would have
    // appeared had the track name been checked too late.
    EXPECT_FALSE(QFile::exists(dir.filePath(crafted.fileName())));
    EXPECT_FALSE(crafted.trackPath(AudioSource::systemAudio));

    // Missing, corrupt and oversized files are told apart.
    struct Case
    {
        const char *name;
        QString path;
        Code code;
    };
    // The codes split by stage: unreadable when the file cannot be had, undecodable when it is
    // there but its content is refused. The large file is 4,194,304 bytes of spaces.
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("missing.meta.json")), Code::unreadable},
        {"corrupt", dir.writeFile(QStringLiteral("corrupt.meta.json"), "{\"id\": ["), Code::undecodable},
        {"over the size limit", dir.writeFile(QStringLiteral("huge.meta.json"), QByteArray(4 * 1024 * 1024, ' ')),
         Code::undecodable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        error = failure([&] { MixedRecordingMetadata::read(c.path); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(error->message().contains(dir.path())) << "messages name the file, not its folder";
    }
}

TEST(MixedRecordingMetadata, ASpecialFileInPlaceOfTheSidecarIsRefusedWithoutWaiting)
{
    TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it that way would hang this test instead of failing it.
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".meta.json"))) {
        SCOPED_TRACE(special.kind);
        try {
            MixedRecordingMetadata::read(special.path);
            ADD_FAILURE() << "read a special file";
        } catch (const MixedRecordingMetadataError &error) {
            EXPECT_EQ(error.code(), MixedRecordingMetadataError::Code::unreadable);
            EXPECT_TRUE(error.message().contains(QStringLiteral("not a regular file"))) << error.what();
        }
    }
}

// A track whose name is a folder, a FIFO or a link to a device would block or
// feed for ever whatever decodes it: the sidecar naming it is refused when it
// is read, at once; a track not written yet is fine.
TEST(MixedRecordingMetadata, ASidecarWhoseTrackIsNotARegularFileIsRefused)
{
    TempDir dir;
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".m4a"))) {
        SCOPED_TRACE(special.kind);
        MixedRecordingMetadata meta = sample();
        // Just the bare name goes into the sidecar, which is written to the same folder, so the
        // name leads to the special file on reading.
        meta.sources[1].fileName = QFileInfo(special.path).fileName();
        const QString sidecar = meta.write(dir.path());
        try {
            MixedRecordingMetadata::read(sidecar);
            ADD_FAILURE() << "read a sidecar whose track is " << special.kind;
        } catch (const MixedRecordingMetadataError &error) {
            // The sidecar itself is an ordinary file here and the fault lies in what it names,
            // hence undecodable, where a special file in the sidecar's own place gives unreadable.
            EXPECT_EQ(error.code(), MixedRecordingMetadataError::Code::undecodable);
            EXPECT_TRUE(error.message().contains(QStringLiteral("is not a regular file"))) << error.what();
            EXPECT_TRUE(error.message().contains(meta.sources[1].fileName)) << error.what();
        }
    }
    // Tracks that are files, or not there yet, read as before.
    MixedRecordingMetadata meta = sample();
    // Creates the microphone's track and leaves the system side's absent, so one read covers both
    // permitted states.
    dir.writeFile(meta.sources[0].fileName, "audio");
    EXPECT_EQ(MixedRecordingMetadata::read(meta.write(dir.path())).sources, meta.sources);
}
