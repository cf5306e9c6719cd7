// The search pane in the real program over a library of 1 200 segments with
// no embeddings: Ctrl+, opens the settings at the pane, which counts none of
// them indexed. Rebuild Index while every write to the library fails (a full
// disk) stores nothing and says how many segments could not be indexed; once
// the disk takes writes again, Rebuild Index embeds every segment, ignored
// ones included, and the pane counts them all. What the program stored is
// read through a read-only connection of the test's own. Drawn in both
// schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/SegmentEmbedding.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/StoreWriteBlock.h"
#include "support/TestDisplay.h"

#include <QDir>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Rebuild Index, from the settings window's top-left corner (measured on the
// program's screenshots of the 900×600 window); the button is back in the
// same place once a rebuild has ended.
constexpr QPoint kRebuildButton{325, 261};

constexpr int kSegments = 1200;

// Three transcripts of 520, 430 and 250 segments (six chunks of 200), every
// 40th segment ignored, none embedded.
void seedSearchLibrary(ModelContext &context)
{
    const QStringList lines{
        QStringLiteral("The budget review moves to Friday."),
        QStringLiteral("We agreed on the roadmap for the next quarter."),
        QStringLiteral("She talked about her first years as a designer."),
        QStringLiteral("The café by the river opens in spring."),
        QStringLiteral("Let's send the notes after the call."),
    };
    const auto texts = [&](const QString &topic, int count) {
        QStringList made;
        for (int i = 0; i < count; ++i)
            made << QStringLiteral("%1 %2 (%3)").arg(topic, lines.at(i % lines.size())).arg(i);
        return made;
    };
    int index = 0;
    for (const auto &[title, count] :
         {std::pair{QStringLiteral("Quarterly planning"), 520}, std::pair{QStringLiteral("Interview with Maya"), 430},
          std::pair{QString(), 250}}) {
        const auto transcript = addTranscript(context, title,
                                              texts(title.isNull() ? QStringLiteral("Untitled") : title, count));
        for (const auto &segment : transcript->segments())
            segment->setIsIgnored(index++ % 40 == 0);
    }
}

// What the program stored, read as the file is now through a read-only
// connection: every segment's text with its embedding of `version` (empty
// when it has none) and whether it is ignored.
struct StoredSegment
{
    QString text;
    QByteArray vector;
    bool ignored = false;
};

std::vector<StoredSegment> storedSegments(const QString &path, const QString &version)
{
    std::vector<StoredSegment> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *query = nullptr;
    const char *sql = R"(SELECT s."text", s."isIgnored", e."vector" FROM "Segment" s
                         LEFT JOIN "SegmentEmbedding" e ON e."segmentID" = s."id" AND e."modelVersion" = ?)";
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
    } else {
        const QByteArray versionText = version.toUtf8();
        sqlite3_bind_text(query, 1, versionText.constData(), int(versionText.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(query) == SQLITE_ROW) {
            StoredSegment row;
            row.text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)),
                                         sqlite3_column_bytes(query, 0));
            row.ignored = sqlite3_column_int(query, 1) != 0;
            row.vector = QByteArray(static_cast<const char *>(sqlite3_column_blob(query, 2)),
                                    sqlite3_column_bytes(query, 2));
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

int embeddedCount(const std::vector<StoredSegment> &rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const StoredSegment &row) { return !row.vector.isEmpty(); }));
}

// The pointer off the window, so the screenshots show the pane at rest
// rather than the button under the pointer.
void movePointerAway()
{
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
}

void clickRebuild(ScreenProgram &program, const QString &window)
{
    program.click(window, kRebuildButton);
    movePointerAway();
}

void rebuildAfterAFullDisk(const QString &scheme)
{
    const QString version = HashedNgramEmbeddingProvider::version();
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.SearchSettingsViewModel")});
    if (scheme == QLatin1String("dark") && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.seed(seedSearchLibrary);
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("search")); });
    const QString library = QDir(program.dataFolder()).filePath(QStringLiteral("Corvane.sqlite"));
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_EQ(storedSegments(library, version).size(), std::size_t(kSegments));
    EXPECT_EQ(embeddedCount(storedSegments(library, version)), 0) << "nothing is indexed before the rebuild";
    movePointerAway();
    program.screenshot(QStringLiteral("search-settings-program-before-") + scheme, window);

    // Every write fails: nothing is stored, and the pane says so.
    {
        StoreWriteBlock fullDisk(library);
        clickRebuild(program, window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Reindex left %1 segment(s) unindexed").arg(kSegments)));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Reindex ended with 0 of %1 segments indexed").arg(kSegments)));
        program.screenshot(QStringLiteral("search-settings-program-full-disk-") + scheme, window);
    }
    EXPECT_EQ(embeddedCount(storedSegments(library, version)), 0);

    clickRebuild(program, window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Reindex ended with %1 of %1 segments indexed").arg(kSegments)));
    program.screenshot(QStringLiteral("search-settings-program-rebuilt-") + scheme, window);

    // Each segment, ignored ones too (the pane counts them all), has the
    // embedding of its own text, once.
    const auto rows = storedSegments(library, version);
    ASSERT_EQ(rows.size(), std::size_t(kSegments));
    int ignored = 0;
    for (const StoredSegment &row : rows) {
        ignored += row.ignored ? 1 : 0;
        EXPECT_EQ(row.vector, SegmentEmbedding::encodeVector(HashedNgramEmbeddingProvider::vectorOf(row.text)))
            << row.text.toStdString();
    }
    EXPECT_EQ(ignored, kSegments / 40);
}

} // namespace

TEST(SearchSettingsProgram, RebuildIndexEmbedsEverySegmentAfterAFullDiskKeptThemOutLight)
{
    rebuildAfterAFullDisk(QStringLiteral("light"));
}

TEST(SearchSettingsProgram, RebuildIndexEmbedsEverySegmentAfterAFullDiskKeptThemOutDark)
{
    rebuildAfterAFullDisk(QStringLiteral("dark"));
}
