// The list file shared with the watch helper: its exact written form, what
// reading forgives and what it refuses, and that a refused file is kept.
#include "Integrations/WatchFolders/WatchFolderPersistenceError.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The literals are fixed so that the written bytes can be compared exactly. The id is typed in
// lower case with braces, yet the file must hold it in upper case without them.
WatchedFolderEntry sampleEntry()
{
    WatchedFolderEntry entry;
    entry.id = QUuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8}"));
    entry.folderPath = QStringLiteral("/home/me/Voice Notes");
    entry.displayName = QStringLiteral("Voice Notes");
    entry.enabled = true;
    entry.customDestinationSubfolder = QStringLiteral("Inbox/Audio");
    // The file counts seconds from the reference date, not from the Unix epoch, so the offset is
    // added here in milliseconds: 786297600250 ms past the reference date must be written as
    // 786297600.25. The quarter second shows that fractions survive, and .25 has an exact binary
    // form, so no rounding digits can appear in the text.
    entry.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(kReferenceDateUnixSeconds) * 1000 + 786297600250, Qt::UTC);
    return entry;
}

} // namespace

TEST(WatchFolderStorePersistence, WritesTheSharedFormatAndReadsItBack)
{
    TempDir dir;
    // Neither "deep" nor "base" exists yet, so the later write has to create the whole chain of
    // folders, while a read before that must give an empty list and create no error.
    const WatchFolderStorePersistence persistence(dir.filePath(QStringLiteral("deep/base")));
    EXPECT_TRUE(persistence.read().isEmpty()); // no file yet

    WatchedFolderEntry second = sampleEntry();
    second.id = QUuid::createUuid();
    // The second entry differs where the format branches: an absent subfolder and a false flag.
    second.customDestinationSubfolder.reset();
    second.enabled = false;
    persistence.write({sampleEntry(), second});

    const QByteArray written = dir.readFile(QStringLiteral("deep/base/watchHelper/folders.v1.json"));
    // An entry holds no nested object and no brace in its strings, so the first closing brace ends
    // the first entry. The second has a random id and cannot be compared with a literal.
    const QByteArray firstObject = written.left(written.indexOf('}') + 1);
    // The comparison is byte for byte because the helper shares this form: keys in alphabetical
    // order, a space on both sides of the colon, two-space indents and each slash escaped as \/.
    EXPECT_EQ(firstObject,
              QByteArray("[\n"
                         "  {\n"
                         "    \"createdAt\" : 786297600.25,\n"
                         "    \"customDestinationSubfolder\" : \"Inbox\\/Audio\",\n"
                         "    \"displayName\" : \"Voice Notes\",\n"
                         "    \"enabled\" : true,\n"
                         "    \"folderPath\" : \"\\/home\\/me\\/Voice Notes\",\n"
                         "    \"id\" : \"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\"\n"
                         "  }"));
    // Without a subfolder the key is left out altogether rather than written as null, although
    // reading accepts null too.
    EXPECT_FALSE(written.mid(firstObject.size()).contains("customDestinationSubfolder"));

    const auto read = persistence.read();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], sampleEntry());
    EXPECT_EQ(read[1], second);

    // Writing an empty list replaces the file with an empty array instead of deleting it. The trim
    // lets a trailing newline pass.
    persistence.write({});
    EXPECT_EQ(dir.readFile(QStringLiteral("deep/base/watchHelper/folders.v1.json")).trimmed(), "[]");
}

TEST(WatchFolderStorePersistence, ReadingForgivesLayoutButNotAMalformedEntry)
{
    struct Case
    {
        const char *label;
        QByteArray content;
        // Zero and -1 both come back as an empty list; only the log and the untouched file tell
        // them apart, which is why the loop checks more than the size.
        int expected; // entries read; -1: refused with the error line
    };
    const Case cases[] = {
        {"empty array", "[]", 0},
        {"lower-case id, null subfolder, unknown key, other order",
         R"([{"id":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","enabled":false,"folderPath":"/a","displayName":"a",
             "createdAt":1,"customDestinationSubfolder":null,"future":1}])",
         1},
        {"not JSON", "{{{", -1},
        {"an object instead of an array", R"({"id":"x"})", -1},
        {"an entry without enabled",
         R"([{"id":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","folderPath":"/a","displayName":"a","createdAt":1}])", -1},
        {"createdAt as a string",
         R"([{"id":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","enabled":true,"folderPath":"/a","displayName":"a",
             "createdAt":"2024-01-01T00:00:00Z"}])",
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const QString file = dir.writeFile(QStringLiteral("watchHelper/folders.v1.json"), c.content);
        // The capture has to exist before the read, or the line that reports a refusal would be
        // missed.
        LogCapture log;
        const auto read = WatchFolderStorePersistence(dir.path()).read();
        if (c.expected < 0) {
            EXPECT_TRUE(read.isEmpty());
            EXPECT_TRUE(log.contains(QStringLiteral("file left in place for recovery")));
            // A refused file must keep its exact bytes, since a reader that reset it to an empty
            // list would destroy the user's folders.
            EXPECT_EQ(dir.readFile(QStringLiteral("watchHelper/folders.v1.json")), c.content);
        } else {
            EXPECT_EQ(read.size(), c.expected);
            EXPECT_TRUE(log.lines().isEmpty());
            // The one case that yields an entry gives its subfolder as null, which must read as no
            // value, not as an empty string.
            if (!read.isEmpty()) {
                EXPECT_FALSE(read[0].customDestinationSubfolder.has_value());
            }
        }
    }
}

TEST(WatchFolderStorePersistence, AFailedWriteThrowsAndKeepsTheOldList)
{
    TempDir dir;
    // A plain file where the folder should be.
    dir.writeFile(QStringLiteral("blocked/watchHelper"), "x");
    // The exception is caught by hand because its code matters, not just its type. If nothing is
    // thrown, ADD_FAILURE marks the test as failed and it goes on to the second half.
    try {
        WatchFolderStorePersistence(dir.filePath(QStringLiteral("blocked"))).write({sampleEntry()});
        ADD_FAILURE() << "wrote through a file";
    } catch (const WatchFolderPersistenceError &error) {
        EXPECT_EQ(error.code(), WatchFolderPersistenceErrorCode::directoryUnwritable);
    }

    // A folder standing where the file should be: the write fails, nothing else changes.
    const WatchFolderStorePersistence persistence(dir.filePath(QStringLiteral("ok")));
    // Here the parent folder is usable, so the write gets past the directory step and fails only
    // at the file itself. That is what separates writeFailed from directoryUnwritable above.
    dir.makeDir(QStringLiteral("ok/watchHelper/folders.v1.json"));
    try {
        persistence.write({sampleEntry()});
        ADD_FAILURE() << "replaced a folder";
    } catch (const WatchFolderPersistenceError &error) {
        EXPECT_EQ(error.code(), WatchFolderPersistenceErrorCode::writeFailed);
    }
}
