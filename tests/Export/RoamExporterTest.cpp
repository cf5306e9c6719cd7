/*
 * Checks how a transcript record becomes a Roam page: a tree of blocks that is then written as
 * JSON. Most tests compare the tree from makeBundle directly, with leaf and body keeping the
 * expected values short. The file test goes the whole way, from export through Python's JSON
 * reader and back through decodeBundle. Attribute blocks come first on a page, followed by speaker
 * turns, takes, markers and notes in time order.
 */
#include "Export/RoamExporter.h"
#include "ExportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::ExportTest::seg;

namespace {

// Decodes as UTF-8 because expected texts contain characters such as the dash in a take's time
// range.
RoamBlock leaf(const char *text)
{
    return RoamBlock{QString::fromUtf8(text), {}};
}

// Works on a copy without model name and tags, so the created block is the only attribute left and
// removing the first child leaves just the events.
QList<RoamBlock> body(const TranscriptExportDTO &record)
{
    TranscriptExportDTO r = record;
    r.modelName.clear();
    r.tags.clear();
    QList<RoamBlock> blocks = RoamExporter::makeBundle(r).pages.front().children;
    blocks.removeFirst(); // created::
    return blocks;
}

} // namespace

TEST(RoamExporter, AttributeBlocks)
{
    ExportTest::setTimeZone("UTC");
    TranscriptExportDTO r = ExportTest::fixture(QStringLiteral("empty"));
    EXPECT_EQ(RoamExporter::makeBundle(r).pages.front().children, QList<RoamBlock>{leaf("created:: 2025-03-01")});
    // A model name of blanks gives no block at all. Tags are joined by a space.
    r.modelName = QStringLiteral("  ");
    r.tags = {QStringLiteral("corvane"), QStringLiteral("transcript")};
    EXPECT_EQ(RoamExporter::makeBundle(r).pages.front().children,
              (QList<RoamBlock>{leaf("created:: 2025-03-01"), leaf("tags:: #corvane #transcript")}));
}

TEST(RoamExporter, TurnsTakesMarkersAndNotes)
{
    TranscriptExportDTO r = ExportTest::fixture(QStringLiteral("empty"));
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    // Neighbouring segments of one speaker share a turn, headed by the time of the first. When A
    // speaks again after B a new turn opens, so there are three turns for two speakers.
    r.segments = {seg(1, "1", a), seg(2, "2", a), seg(3, "3", b), seg(4, "4", a)};
    EXPECT_EQ(body(r),
              (QList<RoamBlock>{{QStringLiteral("**A** · 00:00:01"), {leaf("1"), leaf("2")}},
                                {QStringLiteral("**B** · 00:00:03"), {leaf("3")}},
                                {QStringLiteral("**A** · 00:00:04"), {leaf("4")}}}));

    r.segments = {seg(60, "x", a), seg(70, "y", a)};
    // The marker at 10 comes before any turn and stays at the top level. The one at 65 falls
    // between the segments at 60 and 70, so it sits between them inside the open turn.
    r.markers = QList<MarkerExportDTO>{{10, QStringLiteral("Before")}, {65, QStringLiteral("Intro")}};
    EXPECT_EQ(body(r),
              (QList<RoamBlock>{
                  leaf("#marker 00:00:10 Before"),
                  {QStringLiteral("**A** · 00:01:00"), {leaf("x"), leaf("#marker 00:01:05 Intro"), leaf("y")}}}));

    // Same second: take block first, then marker and note inside it, then the turn.
    r.segments = {seg(59.9, "before", a), seg(120, "s", a)};
    r.markers = QList<MarkerExportDTO>{{120, QStringLiteral("M")}};
    r.notes = QList<NoteExportDTO>{{120, QStringLiteral("n1\n\nn2\r\nn3")}};
    // The values are number, start and length: take 2 starts at 120 and runs 30 seconds, so it
    // ends at 00:02:30. Take 12 starts at 200 and stands before take 7 at 300, so numbers don't
    // decide the order.
    r.takes = QList<TakeExportDTO>{{2, 120, 30}, {12, 200, 1}, {7, 300, 1}};
    EXPECT_EQ(body(r),
              (QList<RoamBlock>{
                  {QStringLiteral("**A** · 00:00:59"), {leaf("before")}},
                  {QStringLiteral("Take 02 · 00:02:00–00:02:30"),
                   {leaf("#marker 00:02:00 M"),
                    leaf("#note 00:02:00 n1  n2\r n3"),
                    {QStringLiteral("**A** · 00:02:00"), {leaf("s")}}}},
                  leaf("Take 12 · 00:03:20–00:03:21"),
                  leaf("Take 07 · 00:05:00–00:05:01"),
              }));
}

// Python's json module reads the file; leaves carry no "children" key and
// pages always do.
TEST(RoamExporter, FileReadsBackAsJson)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.json"));
    const TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    ExportTest::runExport(RoamExporter(), record, path);
    // The script walks the tree and fails on a block whose "children" list is present but empty. A
    // failed assert ends Python with a nonzero exit code, which the check below turns into a test
    // failure.
    const auto result = ExportTest::runTool(QStringLiteral("python3"),
                                            {QStringLiteral("-c"),
                                             QStringLiteral("import json, sys\n"
                                                            "pages = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                                            "def walk(b):\n"
                                                            "    assert 'children' not in b or b['children'], b\n"
                                                            "    for c in b.get('children', []): walk(c)\n"
                                                            "for p in pages:\n"
                                                            "    assert 'children' in p\n"
                                                            "    for b in p['children']: walk(b)\n"
                                                            "print(len(pages), pages[0]['title'])"),
                                             path});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.output).trimmed(), QStringLiteral("1 ") + record.title);
    // Decoding must give back the very tree that was encoded, so a field added to only one of the
    // two directions would show up here.
    EXPECT_EQ(RoamExporter::decodeBundle(ExportTest::readFile(path)), RoamExporter::makeBundle(record));
}

TEST(RoamExporter, DecodingRejectsWhatIsNotABundle)
{
    // In order: an object instead of a list, a page without children, an empty object as a block,
    // cut off JSON, and a number in place of a page. An empty list is still valid and decodes to
    // an empty bundle.
    for (const char *bad : {"{}", "[{\"title\": \"t\"}]", "[{\"title\": \"t\", \"children\": [{}]}]", "[", "[1]"})
        EXPECT_THROW(RoamExporter::decodeBundle(bad), std::invalid_argument) << bad;
    EXPECT_EQ(RoamExporter::decodeBundle("[]"), RoamJSONBundle{});
}
