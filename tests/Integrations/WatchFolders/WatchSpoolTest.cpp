// The spool between the watch helper and the application: the written form,
// entries that cannot be read stay put, consuming is idempotent.
#include "Integrations/WatchFolders/WatchSpoolError.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The path holds a space and an accented letter to exercise percent encoding, and the time is in
// UTC with whole seconds, the only precision the written form carries.
WatchSpoolEntry sampleSpoolEntry()
{
    return WatchSpoolEntry{QUuid(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}")),
                           QUuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8}")),
                           QUrl::fromLocalFile(QStringLiteral("/home/me/Voice Notes/mémo 1.m4a")),
                           QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7), Qt::UTC)};
}

} // namespace

TEST(WatchSpool, WritesOneFilePerEntryInTheSharedForm)
{
    TempDir dir;
    const QString spool = dir.filePath(QStringLiteral("Corvane/WatchSpool"));
    WatchSpoolWriter writer(spool);
    writer.write(sampleSpoolEntry());

    // The file is named after the entry's id, in upper case and without braces. This is what makes
    // a second write with the same id land on the same file.
    const QByteArray written = dir.readFile(
        QStringLiteral("Corvane/WatchSpool/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.json"));
    // The path is encoded as UTF-8 first, so é becomes %C3%A9 and the space %20, and then each
    // slash is escaped for JSON. No newline follows the closing brace.
    EXPECT_EQ(written,
              QByteArray("{\n"
                         "  \"detectedAt\" : \"2026-03-04T09:05:07Z\",\n"
                         "  \"fileURL\" : \"file:\\/\\/\\/home\\/me\\/Voice%20Notes\\/m%C3%A9mo%201.m4a\",\n"
                         "  \"folderID\" : \"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\",\n"
                         "  \"id\" : \"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\"\n"
                         "}"));

    WatchSpoolReader reader(spool);
    EXPECT_EQ(reader.list(), QList<WatchSpoolEntry>{sampleSpoolEntry()});
    EXPECT_EQ(reader.pendingCount(), 1);

    // The same id again replaces the entry.
    WatchSpoolEntry again = sampleSpoolEntry();
    again.fileURL = QUrl::fromLocalFile(QStringLiteral("/x/second.wav"));
    writer.write(again);
    EXPECT_EQ(reader.list(), QList<WatchSpoolEntry>{again});

    reader.consume(again);
    reader.consume(again); // already gone: fine
    EXPECT_TRUE(reader.list().isEmpty());
    EXPECT_EQ(reader.pendingCount(), 0);
}

TEST(WatchSpool, UnreadableEntriesAreLoggedAndLeftInPlace)
{
    TempDir dir;
    WatchSpoolWriter(dir.path()).write(sampleSpoolEntry());
    // The broken samples start from the writer's real output, so each differs from a valid entry
    // in one detail and is refused for that reason alone.
    const QByteArray good = dir.readFile(QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.json"));
    struct Bad
    {
        const char *name;
        QByteArray content;
    };
    // replace() changes the array it is called on, hence a fresh copy of the good bytes for each
    // sample.
    const Bad bad[] = {
        {"fraction.json", QByteArray(good).replace("09:05:07Z", "09:05:07.5Z")},
        {"missing-key.json", QByteArray(good).replace("\"folderID\"", "\"folder\"")},
        {"not-json.json", "garbage"},
        {"not-a-file-url.json", QByteArray(good).replace("file:", "https:")},
    };
    for (const Bad &b : bad)
        dir.writeFile(QString::fromUtf8(b.name), b.content);
    // A folder whose name ends in .json is picked up as a candidate and then fails to decode, so
    // it counts among the logged failures.
    dir.makeDir(QStringLiteral("folder.json"));
    // Hidden files and files in subfolders are never looked at. Both hold valid content, so they
    // would raise the number of entries if they were.
    dir.writeFile(QStringLiteral(".hidden.json"), good);
    dir.writeFile(QStringLiteral("sub/inner.json"), good);
    dir.writeFile(QStringLiteral("UPPER.JSON"), good); // listed: the extension test ignores case

    LogCapture log;
    WatchSpoolReader reader(dir.path());
    const auto entries = reader.list();
    // The two are the original entry and UPPER.JSON. They carry the same id, so the reader does
    // not merge entries by id.
    EXPECT_EQ(entries.size(), 2);
    // Four broken files and the folder make five lines.
    EXPECT_EQ(log.linesContaining(QStringLiteral("Spool decode failed for")).size(), 5);
    for (const Bad &b : bad)
        EXPECT_EQ(dir.readFile(QString::fromUtf8(b.name)), b.content);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder.json"))).isDir());
}

// Reading and writing differ here: the reader treats a plain file or a missing folder as an empty
// spool, while the writer throws, because an entry it could not store would otherwise be lost
// silently.
TEST(WatchSpool, APlainFileWhereTheFolderShouldBe)
{
    TempDir dir;
    const QString blocked = dir.writeFile(QStringLiteral("WatchSpool"), "x");
    EXPECT_TRUE(WatchSpoolReader(blocked).list().isEmpty());
    EXPECT_EQ(WatchSpoolReader(dir.filePath(QStringLiteral("missing"))).pendingCount(), 0);
    try {
        WatchSpoolWriter(blocked).write(sampleSpoolEntry());
        ADD_FAILURE() << "wrote through a file";
    } catch (const WatchSpoolWriteError &error) {
        EXPECT_EQ(error.code(), WatchSpoolWriteErrorCode::directoryUnwritable);
    }
}
