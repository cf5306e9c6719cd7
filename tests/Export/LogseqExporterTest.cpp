/*
 * Checks the Logseq outline text built from a transcript record: the whole page, its event blocks,
 * the timecodes and the page name. The tests call static functions and compare the returned
 * strings, so no file is written. A page is a run of "key:: value" properties, then an empty line
 * and the outline blocks when the record has events. Tests that expect a created date first set
 * the time zone to UTC, because the fixture's moment, 23:30:09Z on 2025-03-01, falls on the next
 * day in zones further east.
 */
#include "Export/LogseqExporter.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::ExportTest::seg;

namespace {

// Starts from the "empty" fixture, so the segments are the only events and a case adds just what
// it is about.
TranscriptExportDTO record(QList<SegmentExportDTO> segments)
{
    TranscriptExportDTO r = ExportTest::fixture(QStringLiteral("empty"));
    r.segments = std::move(segments);
    return r;
}

} // namespace

TEST(LogseqExporter, PropertiesOnlyWithoutEvents)
{
    ExportTest::setTimeZone("UTC");
    TranscriptExportDTO r = record({});
    // A title of blanks yields no title property, and the model name is trimmed. Without events
    // the page ends right after the last property, with no line feed.
    r.title = QStringLiteral("   ");
    r.modelName = QStringLiteral(" base \n");
    r.tags = {QStringLiteral("a b"), QStringLiteral("c")};
    EXPECT_EQ(LogseqExporter::page(r), QStringLiteral("created:: 2025-03-01\nmodel:: base\ntags:: #a b, #c"));
}

TEST(LogseqExporter, OutlineCases)
{
    struct Case
    {
        const char *name;
        TranscriptExportDTO record;
        const char *blocks;
    };
    // The lists are given in the order segments, markers, takes, notes; an empty list leaves that
    // kind of event out.
    auto withEvents = [](QList<SegmentExportDTO> s, QList<MarkerExportDTO> m, QList<TakeExportDTO> t,
                         QList<NoteExportDTO> n) {
        TranscriptExportDTO r = record(std::move(s));
        r.markers = m;
        r.takes = t;
        r.notes = n;
        return r;
    };
    // Seconds are cut, not rounded: 75.9 gives 01:15. A marker at 1 comes before the segment at 5
    // and stays at the top level, while one at 6 is indented under the speaker already open.
    const Case cases[] = {
        {"same speaker twice", record({seg(1, "a"), seg(2, "b")}), "- @Ann\n\t- 00:01 — a\n\t- 00:02 — b"},
        {"take break reopens the speaker", withEvents({seg(1, "a"), seg(3, "b")}, {}, {{2, 2, 1}}, {}),
         "- @Ann\n\t- 00:01 — a\n---\n- @Ann\n\t- 00:03 — b"},
        {"marker before and after a segment",
         withEvents({seg(5, "a")}, {{1, QStringLiteral("Top")}, {6, QStringLiteral("In")}}, {}, {}),
         "- #marker 00:01 Top\n- @Ann\n\t- 00:05 — a\n\t- #marker 00:06 In"},
        {"same second: take, marker, note, segment",
         withEvents({seg(9, "a")}, {{9, QStringLiteral("M")}}, {{2, 9, 1}}, {{9, QStringLiteral("one\ntwo\nthree")}}),
         "---\n- #marker 00:09 M\n- #note 00:09 one two three\n- @Ann\n\t- 00:09 — a"},
        {"no speaker name", record({seg(75.9, "x", std::nullopt)}), "- @Speaker\n\t- 01:15 — x"},
        {"case matters", record({seg(1, "a", QStringLiteral("alice")), seg(2, "b", QStringLiteral("Alice"))}),
         "- @alice\n\t- 00:01 — a\n- @Alice\n\t- 00:02 — b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LogseqExporter::blocks(c.record), QString::fromUtf8(c.blocks)) << c.name;
}

TEST(LogseqExporter, PageEndsWithOneLineFeedAfterTheOutline)
{
    const QString page = LogseqExporter::page(record({seg(1, "a")}));
    EXPECT_TRUE(page.endsWith(QStringLiteral("\n\n- @Ann\n\t- 00:01 — a\n")));
}

TEST(LogseqExporter, Timecodes)
{
    // Minutes are not folded into hours: 3725 is 62 * 60 + 5, hence 62:05. Negative times become
    // zero.
    const std::pair<double, const char *> rows[] = {{75.9, "01:15"}, {3725, "62:05"}, {-3, "00:00"}, {0, "00:00"}};
    for (const auto &[seconds, text] : rows)
        EXPECT_EQ(LogseqExporter::timecode(seconds), QLatin1String(text)) << seconds;
}

TEST(LogseqExporter, SanitizedPageName)
{
    // Separators and blanks collapse into one space and trailing blanks go, but the blank behind a
    // leading dot stays. A name made only of separators ends up empty, so callers must expect
    // that.
    const std::pair<const char *, const char *> rows[] = {
        {". Team/Sync:  Notes ", " Team Sync Notes"},
        {"/:\\ \t\n", ""},
        {"..hidden", "hidden"},
        {"a\\b", "a b"},
        {"Café ☕", "Café ☕"},
    };
    for (const auto &[input, expected] : rows)
        EXPECT_EQ(LogseqExporter::sanitizedPageName(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

// Every kind of line break would start a new outline line (or, with a tab
// after it, a block of its own); controls are unprintable. Each property and
// block stays on one line.
TEST(LogseqExporter, EveryPropertyAndBlockStaysOnOneLine)
{
    ExportTest::setTimeZone("UTC");
    // A CR LF pair counts as one break and gives one space, whereas U+0000 and U+0001 vanish
    // without a space, which is why j, k and l end up joined.
    const QString breaks = ExportTest::text(u"a\u000bb\u000cc\rd\u0085e\u2028f\u2029g\nh\r\ni\tj\u0000k\u0001l");
    TranscriptExportDTO r = record({SegmentExportDTO{0, 1, breaks, breaks}});
    r.title = breaks;
    r.modelName = breaks;
    r.tags = {breaks};
    // The marker at 0.5 and the note at 0.7 fall after the segment's start at 0, so both nest
    // under its speaker.
    r.markers = QList<MarkerExportDTO>{{0.5, breaks}};
    r.notes = QList<NoteExportDTO>{{0.7, breaks}};
    const QString flat = QStringLiteral("a b c d e f g h i jkl");
    EXPECT_EQ(LogseqExporter::page(r),
              QStringLiteral("title:: %1\ncreated:: 2025-03-01\nmodel:: %1\ntags:: #%1\n\n"
                             "- @%1\n\t- 00:00 — %1\n\t- #marker 00:00 %1\n"
                             "\t- #note 00:00 %1\n")
                  .arg(flat));
}
