// Recording bookmarks over real folders: a recordings folder that moves with
// its data home, and the one-time backfill over a real SQLite store.
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"
#include "Recording/RecordingBookmarkBackfill.h"
#include "Recording/RecordingSettings.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

// A bookmark outlives a moved data home through the end of its path: once
// old-home/Corvane/recordings/A1.m4a is gone, A1.m4a is looked up in the current recordings
// folder.
TEST(RecordingBookmarkTest, ABookmarkMovedWithTheRecordingsFolderResolvesAgain)
{
    TempDir dir;
    LogCapture log;
    const QString audio = dir.writeFile("old-home/Corvane/recordings/A1.m4a", "audio");
    const auto bookmark = RecordingBookmark::makeBookmark(fileURL(audio));
    ASSERT_TRUE(bookmark);

    // While the file is where the bookmark says, it resolves there.
    const QUrl current = fileURL(dir.makeDir("new-home/Corvane/recordings"));
    // The folder passed as current exists but is still empty; the stored path wins as long as its
    // file is there.
    EXPECT_EQ(RecordingBookmark::resolveBookmark(*bookmark, current), fileURL(audio));

    // The data home moves: the file now lives only in the new folder.
    ASSERT_TRUE(QFile::rename(audio, dir.filePath("new-home/Corvane/recordings/A1.m4a")));
    ASSERT_TRUE(QDir(dir.filePath("old-home")).removeRecursively());
    EXPECT_EQ(RecordingBookmark::resolveBookmark(*bookmark, current),
              fileURL(dir.filePath("new-home/Corvane/recordings/A1.m4a")));
    EXPECT_TRUE(log.contains("into the current container's recordings directory"));
}

TEST(RecordingBookmarkTest, OnlyTheCanonicalFolderShapeIsRemapped)
{
    TempDir dir;
    const QUrl current = fileURL(dir.makeDir("now/Corvane/recordings"));
    dir.writeFile("now/Corvane/recordings/take.m4a", "audio");
    struct Case
    {
        const char *goneFile;
        bool remapped;
    };
    // Of the files involved, only take.m4a in the current folder exists. The first row has the
    // parent folders Corvane and recordings, spelled exactly so, and a file name found in the
    // current folder, so it becomes now/Corvane/recordings/take.m4a. Each other row breaks one of
    // these conditions.
    const std::vector<Case> cases = {
        {"gone/Corvane/recordings/take.m4a", true},
        {"gone/corvane/recordings/take.m4a", false}, // letter case counts
        {"gone/Corvane/Recordings/take.m4a", false},
        {"gone/Corvane/exports/take.m4a", false},
        {"gone/Other/recordings/take.m4a", false},
        {"gone/Corvane/recordings/other.m4a", false}, // no such file in the current folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goneFile);
        const QUrl gone = fileURL(dir.filePath(c.goneFile));
        // Making a bookmark does not need the file to exist, as none of these do.
        const auto bookmark = RecordingBookmark::makeBookmark(gone);
        ASSERT_TRUE(bookmark);
        const auto resolved = RecordingBookmark::resolveBookmark(*bookmark, current);
        // Without a remap the stored path comes back as it is, although its file is missing,
        // rather than nullopt.
        EXPECT_EQ(resolved, c.remapped ? fileURL(dir.filePath("now/Corvane/recordings/take.m4a")) : gone);
    }
}

TEST(RecordingBookmarkTest, BookmarksThatCannotBeMadeOrReadGiveNothing)
{
    LogCapture log;
    // A bookmark needs an absolute local path, so a web address and a relative URL are both
    // refused.
    EXPECT_EQ(RecordingBookmark::makeBookmark(QUrl("https://example.org/a.m4a")), std::nullopt);
    EXPECT_EQ(RecordingBookmark::makeBookmark(QUrl("relative.m4a")), std::nullopt);
    EXPECT_TRUE(log.contains("makeBookmark failed for "));
    const QUrl folder = fileURL("/tmp");
    // Three unreadable forms: no bytes, a path that is not absolute, and bytes that are not UTF-8,
    // in which 0xff cannot occur.
    for (const QByteArray &bad : {QByteArray(), QByteArray("relative/a.m4a"), QByteArray("\xff\xfe/a", 4)})
        EXPECT_EQ(RecordingBookmark::resolveBookmark(bad, folder), std::nullopt);
    EXPECT_TRUE(log.contains("resolveBookmark failed: "));
}

namespace {

// Runs the backfill over a real store file, recordings folder and settings. A test ends a
// container's scope and calls open() again to play a new launch of the app, while the files,
// settings and log last as long as the fixture.
class RecordingBookmarkBackfillTest : public ::testing::Test
{
protected:
    // Declared first because the two paths below are built from it, and members are initialized in
    // declaration order.
    TempDir dir;
    QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    QString recordings = dir.makeDir(QStringLiteral("Corvane/recordings"));
    TestUserDefaults defaults;
    LogCapture log;
    int bookmarksMade = 0;

    // Every call makes a new container over the same file, so the rows it reads have been through
    // the store.
    std::unique_ptr<ModelContainer> open()
    {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    // Wraps the real makeBookmark() to count its calls, which lets a test tell that a pass made
    // none. The lambda holds `this`, so the result must not outlive the fixture.
    RecordingBookmarkBackfill backfill()
    {
        return RecordingBookmarkBackfill{*defaults, fileURL(recordings), [this](const QUrl &url) {
                                             ++bookmarksMade;
                                             return RecordingBookmark::makeBookmark(url);
                                         }};
    }

    // Only inserts the row; the caller has to save the context. Without a sidecar name the
    // backfill falls back to the recording's id plus .meta.json, as the meeting row below shows.
    std::shared_ptr<Recording> add(ModelContext &context, const QString &title, RecordingSource source,
                                   std::optional<QByteArray> bookmark = std::nullopt,
                                   std::optional<QString> sidecarName = std::nullopt)
    {
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::move(bookmark),
                                         source, title);
        recording->setMixedSidecarFileName(sidecarName);
        context.insert(recording);
        return recording;
    }

    // The name is joined to the folder as given, so ../outside.meta.json lands in Corvane, one
    // level above recordings, which one case needs.
    void writeSidecar(const QString &name, std::vector<std::pair<AudioSource, QString>> tracks)
    {
        MixedRecordingMetadata metadata;
        metadata.id = QUuid::createUuid();
        metadata.startedAt = QDateTime::fromSecsSinceEpoch(1'765'000'000, Qt::UTC);
        for (const auto &[side, file] : tracks)
            metadata.sources.push_back({side, file, 0, 1});
        dir.writeFile("Corvane/recordings/" + name, metadata.encode());
    }

    // title → the path the stored bookmark names (empty: no bookmark).
    std::map<QString, QString> bookmarksByTitle()
    {
        // A container of its own sees only what has been saved, so pending changes in the test's
        // context cannot make a check pass. Titles are the map's keys and must be unique within a
        // test: a repeated one would replace the earlier entry.
        auto container = open();
        std::map<QString, QString> result;
        for (const auto &recording : container->mainContext().fetch<Recording>())
            result[recording->title()] = recording->audioFileURL() ? QString::fromUtf8(*recording->audioFileURL())
                                                                   : QString();
        return result;
    }

    // Changes the store through a separate SQLite connection, past the model layer, to set up
    // failures in it. A failed ASSERT leaves only this helper, not the calling test.
    void runSql(const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath.toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // sqlite3_exec allocates the error text, so it is released here; on success the pointer is
        // null and the call does nothing.
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // Looks the table's name up in the store rather than assuming it. Where several names contain
    // Recording the shortest is taken, and no match gives an empty string.
    QString recordingTable()
    {
        sqlite3 *db = nullptr;
        sqlite3_open(storePath.toUtf8().constData(), &db);
        sqlite3_stmt *statement = nullptr;
        QString name;
        // If preparing fails, the statement stays null: stepping it does not yield SQLITE_ROW and
        // finalizing it does nothing, so the name stays empty.
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE '%Recording%' "
                           "ORDER BY length(name) LIMIT 1",
                           -1, &statement, nullptr);
        // The column text belongs to the statement, so it is copied into a QString before the
        // statement is finalized.
        if (sqlite3_step(statement) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return name;
    }
};

} // namespace

TEST_F(RecordingBookmarkBackfillTest, GivesEachRecordingWithAFileItsBookmarkOnce)
{
    const auto in = [&](const QString &name) { return QDir(recordings).filePath(name); };
    {
        auto container = open();
        ModelContext &context = container->mainContext();
        const auto memo = add(context, "memo", RecordingSource::microphone);
        dir.writeFile("Corvane/recordings/" + uuidText(memo->id()) + ".m4a", "audio");
        add(context, "memo without file", RecordingSource::microphone);
        add(context, "already bookmarked", RecordingSource::imported, QByteArray("/elsewhere/kept.m4a"));

        const auto meeting = add(context, "meeting", RecordingSource::mixed);
        // The system track is passed over although it is listed first; the bookmark goes to
        // mic-1.m4a, the first microphone track and the only one of the three with a file.
        writeSidecar(uuidText(meeting->id()) + ".meta.json",
                     {{AudioSource::systemAudio, "sys.m4a"},
                      {AudioSource::microphone, "mic-1.m4a"},
                      {AudioSource::microphone, "mic-2.m4a"}});
        dir.writeFile("Corvane/recordings/mic-1.m4a", "mic");

        add(context, "named sidecar", RecordingSource::mixed, std::nullopt, QStringLiteral("custom.meta.json"));
        writeSidecar("custom.meta.json", {{AudioSource::microphone, "named-mic.m4a"}});
        dir.writeFile("Corvane/recordings/named-mic.m4a", "mic");

        add(context, "system audio only", RecordingSource::mixed, std::nullopt, QStringLiteral("sys.meta.json"));
        // The audio file exists, yet a mix without a microphone track gets no bookmark.
        writeSidecar("sys.meta.json", {{AudioSource::systemAudio, "sys-only.m4a"}});
        dir.writeFile("Corvane/recordings/sys-only.m4a", "sys");

        add(context, "garbled sidecar", RecordingSource::mixed, std::nullopt, QStringLiteral("bad.meta.json"));
        // Unreadable JSON costs only this row its bookmark: the failure is logged and the pass
        // still completes.
        dir.writeFile("Corvane/recordings/bad.meta.json", "{not json");

        add(context, "sidecar name leaves the folder", RecordingSource::mixed, std::nullopt,
            QStringLiteral("../outside.meta.json"));
        // This sidecar and mic-1.m4a both exist, so the empty result expected below comes from the
        // name leaving the folder, not from a missing file.
        writeSidecar("../outside.meta.json", {{AudioSource::microphone, "mic-1.m4a"}});

        const auto trashed = add(context, "in the trash", RecordingSource::dictation);
        // A deletion date does not take a row out of the pass: this one is expected to get its
        // bookmark like the memo.
        trashed->setDeletedAt(QDateTime::currentDateTimeUtc());
        dir.writeFile("Corvane/recordings/" + uuidText(trashed->id()) + ".m4a", "audio");
        context.save();

        runTask(backfill().run(context));
        const std::map<QString, QString> expected = {
            {"memo", in(uuidText(memo->id()) + ".m4a")},
            {"memo without file", ""},
            {"already bookmarked", "/elsewhere/kept.m4a"},
            {"meeting", in("mic-1.m4a")},
            {"named sidecar", in("named-mic.m4a")},
            {"system audio only", ""},
            {"garbled sidecar", ""},
            {"sidecar name leaves the folder", ""},
            {"in the trash", in(uuidText(trashed->id()) + ".m4a")},
        };
        EXPECT_EQ(bookmarksByTitle(), expected);
    }
    // Nine rows less the one already bookmarked make 8 candidates. The 4 are memo, meeting, named
    // sidecar and in the trash; the other four stay empty and do not keep the flag from being set.
    EXPECT_TRUE(log.contains("QTX-843 backfill: Backfilled 4 of 8 Recording rows"));
    EXPECT_TRUE(log.contains("QTX-843 backfill: sidecar decode failed for "));
    EXPECT_TRUE(defaults->value(RecordingSettings::bookmarkBackfillCompleted));

    // A second launch does not even fetch: a store that fails every read goes unnoticed.
    runSql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"Gone\"").arg(recordingTable()));
    log.clear();
    bookmarksMade = 0;
    auto container = open();
    runTask(backfill().run(container->mainContext()));
    // A fetch from the renamed table would log a failure, so silence shows that the flag is looked
    // at first.
    EXPECT_TRUE(log.lines().filter("QTX-843").isEmpty());
    EXPECT_EQ(bookmarksMade, 0);
}

TEST_F(RecordingBookmarkBackfillTest, NothingToDoStillSetsTheFlagWithoutSaving)
{
    auto container = open();
    // A row that already has a bookmark is no candidate, whatever path it names, hence 0 of 0 in
    // the log.
    add(container->mainContext(), "bookmarked", RecordingSource::microphone, QByteArray("/x/y.m4a"));
    container->mainContext().save();
    runTask(backfill().run(container->mainContext()));
    EXPECT_TRUE(log.contains("QTX-843 backfill: Backfilled 0 of 0 Recording rows"));
    EXPECT_TRUE(defaults->value(RecordingSettings::bookmarkBackfillCompleted));
    EXPECT_FALSE(container->mainContext().hasChanges());
}

TEST_F(RecordingBookmarkBackfillTest, FailedFetchOrSaveLeavesTheFlagUnsetAndTheRowsAsStored)
{
    {
        auto container = open();
        const auto memo = add(container->mainContext(), "memo", RecordingSource::microphone);
        dir.writeFile("Corvane/recordings/" + uuidText(memo->id()) + ".m4a", "audio");
        container->mainContext().save();
    }
    // The table exists only once a container has created the store, so its name cannot be looked
    // up earlier.
    const QString table = recordingTable();
    ASSERT_FALSE(table.isEmpty());
    // The trigger lets reads and inserts through but aborts updates, so the pass can fetch the
    // memo and give it a bookmark, and fails only when it saves.
    runSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
               .arg(table));
    {
        auto container = open();
        runTask(backfill().run(container->mainContext()));
        EXPECT_TRUE(log.contains("QTX-843 backfill: save failed ("));
        // The missing flag is what makes the next launch try again.
        EXPECT_FALSE(defaults->contains(RecordingSettings::bookmarkBackfillCompleted));
        // Nothing of the failed pass is written by a later save elsewhere.
        runSql("DROP TRIGGER refuse");
        container->mainContext().save();
    }
    EXPECT_EQ(bookmarksByTitle().at("memo"), QString());

    // The next launch completes the pass.
    {
        auto container = open();
        runTask(backfill().run(container->mainContext()));
    }
    EXPECT_FALSE(bookmarksByTitle().at("memo").isEmpty());
    EXPECT_TRUE(defaults->value(RecordingSettings::bookmarkBackfillCompleted));

    // A store whose recordings cannot be read.
    defaults->reset(RecordingSettings::bookmarkBackfillCompleted);
    // The flag was reset just before this, as run() would otherwise return without fetching and
    // never meet the renamed table.
    runSql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"Gone\"").arg(table));
    log.clear();
    {
        auto container = open();
        runTask(backfill().run(container->mainContext()));
    }
    EXPECT_TRUE(log.contains("QTX-843 backfill: fetch failed ("));
    EXPECT_FALSE(defaults->contains(RecordingSettings::bookmarkBackfillCompleted));
}
