// The block builder and the outline and timeline builders over plain values:
// ordering ties, the offset shift, paragraph grouping, blank bodies, the
// current paragraph, and the rows and marks with their clamps. Then the
// builder over a stored transcript read back from a real store file.
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <QLocale>

#include <limits>

using namespace Corvane;

namespace {

// Writes n as twelve zero-padded decimal digits in the last group, so uuid(50) ends in
// 000000000050. Decimal digits are valid hex, so the text parses, and different non-negative
// numbers give different ids. That lets expectations name an id by its number.
QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar(u'0')));
}

// A: speaker 0, B: speaker 1, B2: speaker 2 (named like B), -: none.
BlockSource source(std::initializer_list<BlockSegment> segments, std::optional<BlockRecording> recording = {},
                   double offset = 0)
{
    BlockSource out;
    out.segments = segments;
    // A segment's speaker number is a position in this list, so the order here matters to every
    // call of seg. The two entries named Ben differ only by id and color, which lets a test tell
    // grouping by id from grouping by name.
    out.speakers = {{uuid(900), QStringLiteral("Ada"), QStringLiteral("#FF0000")},
                    {uuid(901), QStringLiteral("Ben"), QStringLiteral("")},
                    {uuid(902), QStringLiteral("Ben"), QStringLiteral("#00FF00")}};
    out.recording = std::move(recording);
    out.startTimestampOffset = offset;
    return out;
}

// The speaker defaults to the first one, Ada. A segment without a speaker has to pass std::nullopt
// explicitly.
BlockSegment seg(int id, double start, double end, const QString &text, std::optional<int> speaker = 0,
                 bool ignored = false)
{
    return {uuid(id), start, end, text, ignored, false, speaker};
}

// The built blocks, with a count of how often the builder asked for a tag, a color and a time
// text. The counts let a test check that the formatters run per block and not per segment.
struct Build
{
    std::vector<TranscriptBlock> blocks;
    int tagCalls = 0;
    int colorCalls = 0;
    int timeCalls = 0;
};

// Runs the builder with counting callbacks. The default playhead of -1 lies before all the
// segments used with it, so no paragraph is current unless a test asks for one. The callbacks hold
// a reference to the local result, so they must only run during the call to blocks.
Build build(const BlockSource &src, double playhead = -1)
{
    Build out;
    out.blocks = MarginaliaBlocks::blocks(
        src,
        [&out](const BlockSpeaker *s) {
            // The speaker pointer is null for a paragraph without a speaker, so both speaker
            // callbacks have to check it before reading a field.
            ++out.colorCalls;
            return s ? QColor(s->color) : QColor();
        },
        [&out](const BlockSpeaker *s) {
            // The "?" returned for a missing speaker is what appears as P(?:...) in the expected
            // texts.
            ++out.tagCalls;
            return s ? s->name : QStringLiteral("?");
        },
        playhead,
        [&out](double t) {
            ++out.timeCalls;
            return ReadingFormat::time(t);
        },
        QStringLiteral("Untitled"));
    return out;
}

// The blocks in a short text: P(tag:body) M(label@time) T(index@time).
QString shape(const std::vector<TranscriptBlock> &blocks)
{
    QStringList parts;
    for (const auto &block : blocks) {
        // The multi-argument arg fills all three places in one pass, so a percent sign with a
        // digit in a tag or body is not taken for another place. The star after the body marks the
        // current paragraph.
        if (const auto *p = std::get_if<ParagraphData>(&block))
            parts << QStringLiteral("P(%1:%2%3)").arg(p->speakerTag, p->body, p->isCurrent ? "*" : "");
        else if (const auto *m = std::get_if<MarkerData>(&block))
            parts << QStringLiteral("M(%1@%2)").arg(m->label, m->timecode);
        else {
            // Reached only when the block is neither a paragraph nor a marker. A further kind of
            // block would make std::get throw here, so it needs its own branch above.
            const auto &t = std::get<TakeBreakData>(block);
            parts << QStringLiteral("T(%1@%2)").arg(t.takeIndex).arg(t.startTimecode);
        }
    }
    return parts.join(u' ');
}

} // namespace

TEST(TranscriptBlocks, OrdersGroupsAndMarksTheCurrentParagraph)
{
    // Both markers share 10 s, and the second has no label, so it shows the fallback "Untitled".
    // Takes are written as id, index, start, duration. Only the take with index 2 yields a
    // divider: index 1 at 0 s and index 0 at 3 s add none, so a start after zero is not enough.
    const BlockRecording marks{{{uuid(50), 10, QStringLiteral("Intro")}, {uuid(51), 10, QString()}},
                               {{uuid(60), 1, 0, 10}, {uuid(61), 2, 10, 10}, {uuid(62), 0, 3, 1}},
                               {}};
    struct Row
    {
        const char *name;
        BlockSource source;
        double playhead;
        const char *expected;
    };
    // Each row pairs a source and playhead with the whole expected shape. In the ignored-segment
    // row, Ada's segments end at 2 s and resume at 300 s, yet stay one paragraph: a long pause
    // alone does not split a turn. In the blank-text row, " x\n " loses its outer spaces but keeps
    // the line break, and the no-break space counts as blank.
    const std::vector<Row> cases{
        {"no segments, no recording", source({}), 0, ""},
        {"no segments, markers and takes", source({}, marks), 0, "M(Intro@0:10) M(Untitled@0:10) T(2@0:10)"},
        {"without a recording only paragraphs", source({seg(1, 0, 2, "a"), seg(2, 2, 4, "b", 1), seg(3, 4, 6, "c", 1)}),
         -1, "P(Ada:a) P(Ben:b c)"},
        {"an ignored segment neither shows nor splits",
         source({seg(1, 0, 2, "a"), seg(2, 2, 4, "x", 1, true), seg(3, 300, 302, "c")}), -1, "P(Ada:a c)"},
        {"absent speakers are one paragraph, not one with a speaker",
         source({seg(1, 0, 1, "a", std::nullopt), seg(2, 1, 2, "b", std::nullopt), seg(3, 2, 3, "c")}), -1,
         "P(?:a b) P(Ada:c)"},
        {"speakers compare by id, not name", source({seg(1, 0, 1, "a", 1), seg(2, 1, 2, "b", 2)}), -1,
         "P(Ben:a) P(Ben:b)"},
        {"marker, then take, then segment at one time; a marker splits a turn",
         source({seg(1, 0, 5, "a"), seg(2, 10, 12, "b"), seg(3, 12, 14, "c")}, marks), -1,
         "P(Ada:a) M(Intro@0:10) M(Untitled@0:10) T(2@0:10) P(Ada:b c)"},
        {"blank texts add nothing; a blank paragraph stays; line breaks stay",
         source({seg(1, 0, 1, "  \t"), seg(2, 1, 2, "\u00A0", 1), seg(3, 2, 3, " x\n "), seg(4, 3, 4, "y", 1)}), -1,
         "P(Ada:) P(Ben:) P(Ada:x\n) P(Ben:y)"},
        {"playhead at a start is inside, at an end is not",
         source({seg(1, 0, 2, "a"), seg(2, 2, 4, "b", 1), seg(3, 5, 6, "c")}), 2, "P(Ada:a) P(Ben:b*) P(Ada:c)"},
        {"a playhead in a gap marks nothing", source({seg(1, 0, 2, "a"), seg(2, 3, 4, "b", 1)}), 2.5,
         "P(Ada:a) P(Ben:b)"},
        {"equal starts keep relationship order", source({seg(1, 5, 6, "first"), seg(2, 5, 6, "second", 1)}), -1,
         "P(Ada:first) P(Ben:second)"},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shape(build(row.source, row.playhead).blocks), QString::fromUtf8(row.expected));
    }
}

// The offset belongs to the transcript's segments alone. Marker and take times are already on the
// recording's own clock, so changing the offset can reorder paragraphs around them.
TEST(TranscriptBlocks, ShiftsSegmentsByTheOffsetButNotMarkersOrTakes)
{
    // The marker at 8 s and the take at 9 s lie between the segment's plain start of 5 s and its
    // shifted start of 15 s, so the shift shows as a change of order.
    const BlockRecording marks{{{uuid(50), 8, QStringLiteral("M")}}, {{uuid(61), 2, 9, 0}}, {}};
    // Offset 0: the marker at 8 s follows the segment at 5 s.
    EXPECT_EQ(shape(build(source({seg(1, 5, 7, "a")}, marks)).blocks), "P(Ada:a) M(M@0:08) T(2@0:09)");
    // Offset +10: the segment moves to 15 s, after both, and its timecode
    // says so; the playhead is a time in the audio, so the segment is the
    // current one while the audio plays its own 5-7 s, not at 16 s.
    const Build shifted = build(source({seg(1, 5, 7, "a")}, marks, 10), 6);
    EXPECT_EQ(shape(shifted.blocks), "M(M@0:08) T(2@0:09) P(Ada:a*)");
    EXPECT_EQ(shape(build(source({seg(1, 5, 7, "a")}, marks, 10), 16).blocks), "M(M@0:08) T(2@0:09) P(Ada:a)");
    const auto &paragraph = std::get<ParagraphData>(shifted.blocks.back());
    // The displayed time includes the offset: 5 + 10 = 15 s.
    EXPECT_EQ(paragraph.timecode, "0:15");
    // A paragraph takes the id of its first segment.
    EXPECT_EQ(paragraph.id, uuid(1));
    // The extra parentheses keep the macro from reading commas inside the braces as separate
    // arguments. The one-element list needs none, but the longer one in the next test does.
    EXPECT_EQ(paragraph.segmentIDs, (QList<QUuid>{uuid(1)}));
}

TEST(TranscriptBlocks, CallsEachFormatterOncePerBlockAndKeepsIdsAndTags)
{
    // A label of one space is kept as it is; the fallback title stands in for an empty label only.
    // The take with index 1 is there to show that it adds neither a block nor a time call.
    const BlockRecording marks{{{uuid(50), 3, QStringLiteral(" ")}}, {{uuid(60), 1, 0, 0}, {uuid(61), 3, 4, 0}}, {}};
    const Build b = build(source({seg(1, 0, 1, "a"), seg(2, 1, 2, "b"), seg(3, 5, 6, "c", 1)}, marks));
    EXPECT_EQ(shape(b.blocks), "P(Ada:a b) M( @0:03) T(3@0:04) P(Ben:c)");
    // Three segments form two paragraphs, so the tag and color callbacks run twice, not three
    // times.
    EXPECT_EQ(b.tagCalls, 2);
    EXPECT_EQ(b.colorCalls, 2);
    // One time text for each of the four blocks: two paragraphs, one marker and one take divider.
    EXPECT_EQ(b.timeCalls, 4);
    const auto &first = std::get<ParagraphData>(b.blocks.front());
    EXPECT_EQ(blockId(b.blocks.front()), uuid(1));
    EXPECT_EQ(first.segmentIDs, (QList<QUuid>{uuid(1), uuid(2)}));
    EXPECT_EQ(first.speakerColor, QColor("#FF0000"));
    EXPECT_EQ(blockId(b.blocks[1]), uuid(50));
    EXPECT_EQ(blockId(b.blocks[2]), uuid(61));
}

// NaN compares false with every number, so a plain less-than would not give the sort a consistent
// order. The NaN segment comes first in the source and must still end up after the one at 4 s.
TEST(TranscriptBlocks, TimesThatAreNotNumbersSortLast)
{
    const Build b = build(source({seg(1, std::nan(""), 1, "late"), seg(2, 4, 5, "early", 1)}));
    EXPECT_EQ(shape(b.blocks), "P(Ben:early) P(Ada:late)");
}

TEST(TranscriptBlocks, OutlineRowsAndTimelineMarks)
{
    // Deliberately out of time order. Sorted, they run -5, 10, 30, 30, 90, with "b" before "c"
    // because equal times keep their given order. The indexed checks below rely on this: position
    // 1 is the unlabeled marker at 10 s.
    const std::vector<BlockMarker> markers{{uuid(1), 30, QStringLiteral("b")},
                                           {uuid(2), 10, QString()},
                                           {uuid(3), 30, QStringLiteral("c")},
                                           {uuid(4), -5, QStringLiteral("neg")},
                                           {uuid(5), 90, QStringLiteral("late")}};
    const auto time = [](double t) { return ReadingFormat::time(t); };

    struct Current
    {
        double playhead;
        std::optional<QUuid> current;
    };
    // The current entry is the last one at or before the playhead. At -10 nothing has been reached
    // yet, and at 1000 the marker at 90 s stays current because an entry has no end of its own.
    for (const Current &row : std::vector<Current>{{-10, std::nullopt},
                                                   {-5, uuid(4)},
                                                   {10, uuid(2)},
                                                   {30, uuid(3)}, // the later of two at one time
                                                   {1000, uuid(5)}}) {
        SCOPED_TRACE(row.playhead);
        std::optional<QUuid> current;
        for (const OutlineEntry &entry : MarginaliaBlocks::outlineEntries(markers, row.playhead, time, "U")) {
            if (entry.isCurrent) {
                EXPECT_FALSE(current.has_value()) << "one current entry at most";
                current = entry.id;
            }
        }
        EXPECT_EQ(current, row.current);
    }
    const auto entries = MarginaliaBlocks::outlineEntries(markers, 0, time, "U");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].label, "U");
    EXPECT_EQ(entries[1].timecode, "0:10");

    // With a total of 60 s, the marker at -5 s would fall left of the bar and the one at 90 s at
    // 1.5 times its length. Both are clamped to the ends instead of being dropped, so all five
    // remain.
    const auto timeline = MarginaliaBlocks::timelineMarkers(markers, 60, "U");
    ASSERT_EQ(timeline.size(), 5u);
    EXPECT_EQ(timeline.front().fraction, 0.0); // before the start
    EXPECT_EQ(timeline.back().fraction, 1.0);  // after the end
    EXPECT_DOUBLE_EQ(timeline[1].fraction, 10.0 / 60);
    EXPECT_EQ(timeline[1].label, "U");
    // A total of zero leaves nothing to divide by, so markers and notes both come back empty.
    EXPECT_TRUE(MarginaliaBlocks::timelineMarkers(markers, 0, "U").empty());
    EXPECT_TRUE(MarginaliaBlocks::timelineNotes({{uuid(9), 5, {}}}, 0).empty());
    EXPECT_DOUBLE_EQ(MarginaliaBlocks::timelineNotes({{uuid(9), 15, {}}}, 60).front().fraction, 0.25);

    // Listed out of order, with the three length cases: 0, a real length of 10, and -1. Neither 0
    // nor -1 counts as a stored length.
    const std::vector<BlockTake> takes{{uuid(12), 100, 40, 0}, {uuid(10), 0, 0, 10}, {uuid(11), 7, 20, -1}};
    const auto outline = MarginaliaBlocks::outlineTakes(takes, uuid(11), 80, time);
    ASSERT_EQ(outline.size(), 3u);
    // The index is padded to two digits and never cut: 0 becomes "00", 7 becomes "07", and 100
    // keeps all three.
    EXPECT_EQ(outline[0].name, "Take 00");
    EXPECT_EQ(outline[1].name, "Take 07");
    EXPECT_EQ(outline[2].name, "Take 100");
    EXPECT_TRUE(outline[1].isCurrent);
    EXPECT_FALSE(outline[0].isCurrent);
    // Without a current take id no row is marked, even though the total and the takes are the same
    // as above.
    for (const OutlineTake &take : MarginaliaBlocks::outlineTakes(takes, std::nullopt, 80, time))
        EXPECT_FALSE(take.isCurrent);

    // The bands come back in the same sorted order as the outline rows. A band ends at its stored
    // length if that is positive, otherwise at the next take's start, and for the last take at the
    // total.
    const auto bands = MarginaliaBlocks::timelineTakes(takes, 80);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_DOUBLE_EQ(bands[0].endFraction, 10.0 / 80); // its own duration
    EXPECT_DOUBLE_EQ(bands[1].endFraction, 40.0 / 80); // the next take's start
    EXPECT_DOUBLE_EQ(bands[2].endFraction, 1.0);       // the total
}

// The rail gives each take the length its band on the timeline has: a memo's
// takes are stored without one, and read "0:00" beside their own dividers.
TEST(TranscriptBlocks, TheRailsTakesLastAsTheirBandsOnTheTimeline)
{
    const auto time = [](double t) { return ReadingFormat::time(t); };
    struct Case
    {
        const char *what;
        std::vector<BlockTake> takes;
        double total;
        std::vector<QString> lengths;
    };
    // Lengths are expected in sorted order, not in the order given. In the first case the starts
    // are 0, 44 and 70 with a total of 100, giving 44, 26 and 30 s. In the second, the stored 10 s
    // beats the 44 s up to the next start, and the last take gets 60 - 44 = 16 s.
    const std::vector<Case> cases{
        {"a memo's takes, stored without lengths",
         {{uuid(2), 2, 44, 0}, {uuid(1), 1, 0, 0}, {uuid(3), 3, 70, 0}},
         100,
         {"0:44", "0:26", "0:30"}},
        {"a stored length wins over the next start", {{uuid(1), 1, 0, 10}, {uuid(2), 2, 44, 0}}, 60, {"0:10", "0:16"}},
        {"no total known: the last take has no length", {{uuid(1), 1, 0, 0}, {uuid(2), 2, 44, 0}}, 0, {"0:44", "0:00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = MarginaliaBlocks::outlineTakes(c.takes, std::nullopt, c.total, time);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(rows.size(), c.lengths.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].durationDisplay, c.lengths[i]) << rows[i].name.toStdString();
    }
}

TEST(TranscriptBlocks, ReadsAStoredTranscriptBackFromAStoreFile)
{
    // Declared before the containers so that it is destroyed after them, and the folder outlasts
    // every open store in it.
    Testing::TempDir dir;
    // Both calls open the same path, so the second container finds what the first one saved.
    const auto open = [&dir] {
        return std::make_unique<ModelContainer>(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
            ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))));
    };
    {
        // The inner scope closes this container before the file is opened again. The transcript
        // read below then comes from the file and not from objects still held by the first
        // context.
        auto container = open();
        Testing::addReadingTranscript(container->mainContext());
        container->mainContext().save();
    }
    auto container = open();
    const auto transcripts = container->mainContext().fetch<Transcript>();
    // Guards the call to front below, which is undefined on an empty result.
    ASSERT_EQ(transcripts.size(), 1u);
    const BlockSource src = readBlockSource(*transcripts.front());
    ASSERT_TRUE(src.recording.has_value());
    EXPECT_EQ(src.segments.size(), 12u);
    EXPECT_EQ(src.recording->takes.size(), 3u);
    EXPECT_EQ(src.recording->notes.size(), 2u);
    QString kinds;
    // One letter per block: p for a paragraph, m for a marker, t for a take divider, and a capital
    // P for the current paragraph. The playhead of 12 s selects that paragraph.
    for (const auto &block : build(src, 12).blocks)
        kinds += std::holds_alternative<ParagraphData>(block) ? (std::get<ParagraphData>(block).isCurrent ? 'P' : 'p')
            : std::holds_alternative<MarkerData>(block)       ? 'm'
                                                              : 't';
    // The ignored segment (30–35 s) is gone; the current paragraph is Ben's
    // first (10–20 s).
    EXPECT_EQ(kinds, "pmPtppmptpppp");
}

TEST(ReadingFormat, ParsesOffsetDraftsAndWritesThemBack)
{
    struct Row
    {
        const char *draft;
        std::optional<double> parsed;
    };
    // The limits of a day either way are inclusive: 86400 parses and 86400.5 does not. Outer
    // spaces and line breaks are ignored, but a space inside refuses the draft, as do a decimal
    // comma, a clock time, hex and trailing letters. Text that reads as infinity or NaN is refused
    // too, so a parsed offset is finite.
    const std::vector<Row> cases{
        {"12.5", 12.5},
        {" \n12.5 \n", 12.5},
        {"1e2", 100},
        {"-30", -30},
        {"+5", 5},
        {"0", 0},
        {"-0", -0.0},
        {"86400", 86400},
        {"-86400", -86400},
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {"1:30", std::nullopt},
        {"12,5", std::nullopt},
        {"12abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e308", std::nullopt},
        {"86400.5", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.draft);
        // Zero and negative zero compare equal, so the "-0" row checks that the draft is accepted,
        // not which sign the result has.
        EXPECT_EQ(ReadingFormat::parseOffset(QString::fromUtf8(row.draft)), row.parsed);
    }
    struct Text
    {
        double offset;
        const char *text;
    };
    // Negative zero is written without its sign, and 0.1 is written as "0.1" without trailing
    // binary digits.
    for (const Text &row : std::vector<Text>{{90, "90"}, {-15, "-15"}, {-0.0, "0"}, {12.5, "12.5"}, {0.1, "0.1"}}) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(ReadingFormat::draftText(row.offset), QString::fromUtf8(row.text));
        // Writing and parsing again must return exactly the same number, so opening and confirming
        // a draft unchanged does not alter the offset.
        EXPECT_EQ(ReadingFormat::parseOffset(ReadingFormat::draftText(row.offset)), row.offset);
    }
}

TEST(ReadingFormat, TimesSpeedsNamesAndHighlights)
{
    // Negative and NaN times show as zero. Seconds are cut, not rounded, so 3599.9 stays at 59:59.
    // Hours appear from 3600 s on, and minutes are then padded: 3725 = 3600 + 2 × 60 + 5 gives
    // 1:02:05.
    for (auto [seconds, text] : std::vector<std::pair<double, const char *>>{{-5, "0:00"},
                                                                             {std::nan(""), "0:00"},
                                                                             {65, "1:05"},
                                                                             {3599.9, "59:59"},
                                                                             {3600, "1:00:00"},
                                                                             {3725, "1:02:05"}})
        EXPECT_EQ(ReadingFormat::time(seconds), QString::fromUtf8(text)) << seconds;
    // A speed already on the list must not move when snapped.
    for (double speed : ReadingFormat::fixedSpeeds())
        EXPECT_EQ(ReadingFormat::snapSpeed(speed), speed);
    // A speed between two steps goes to the lower one in both of these cases.
    EXPECT_EQ(ReadingFormat::snapSpeed(0.625), 0.5);
    EXPECT_EQ(ReadingFormat::snapSpeed(2.75), 2.5);
    // Infinity is equally far from every speed, so there is no nearest one and normal speed is
    // used.
    EXPECT_EQ(ReadingFormat::snapSpeed(std::numeric_limits<double>::infinity()), 1.0);
    // Set before the speed texts so that a machine with a decimal comma does not turn "0.75×" into
    // something else. The default locale applies to the whole process.
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(ReadingFormat::speedText(0.75), QStringLiteral("0.75×"));
    EXPECT_EQ(ReadingFormat::speedText(1), QStringLiteral("1×"));
    EXPECT_EQ(ReadingFormat::speedText(1.1), QStringLiteral("1.1×"));
    // The first name is written out and the rest are counted: five names leave four more.
    EXPECT_EQ(ReadingFormat::speakerNames({"Ada", "Ben", "Cleo", "Dan", "Eve"}), "Ada + 4 more");

    // The finished header's status line: the status, the date with the
    // abbreviated month and the short time, joined by middle dots.
    Testing::useEnglishTexts();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime made(QDate(2026, 3, 14), QTime(9, 41));
    // The time part is formatted by the same locale instead of being spelled out, because the
    // short format, down to the kind of space before AM, depends on the locale data in use.
    EXPECT_EQ(ReadingFormat::transcribedEyebrow(made, english),
              QStringLiteral("TRANSCRIBED \u00B7 Mar 14, 2026 \u00B7 ") + english.toString(QTime(9, 41), QLocale::ShortFormat));
    // An invalid date leaves the status alone, with no separators behind it.
    EXPECT_EQ(ReadingFormat::transcribedEyebrow(QDateTime(), english), QStringLiteral("TRANSCRIBED"));

    using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;
    struct Row
    {
        const char *body;
        const char *term;
        Ranges ranges;
    };
    // Ranges are start and end positions in the original body, with the end excluded. Matches do
    // not overlap: in "aaaa" the search resumes at 2 and finds a second match, while in "aaa" only
    // one letter is left. Case and accents are ignored, and the combining accent makes the match
    // in the fourth row five units long instead of four. An empty term matches nothing.
    const std::vector<Row> cases{
        {"aaaa", "aa", {{0, 2}, {2, 4}}},
        {"aaa", "aa", {{0, 2}}},
        {"Café and cafe", "CAFE", {{0, 4}, {9, 13}}},
        {"cafe\u0301 crème", "cafe", {{0, 5}}}, // the combining accent stays with its letter
        {"budget", "  budget \n", {{0, 6}}},
        {"budget", " \n ", {}},
        {"budget", "\u0301", {}}, // a term that folds to nothing
        {"no match", "zz", {}},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(ReadingFormat::matchRanges(QString::fromUtf8(row.body), QString::fromUtf8(row.term)), row.ranges);
    }
    // Markup shows as written; line breaks stay.
    const QString html = ReadingFormat::highlightedBody(QStringLiteral("<b>*x*</b>\n_y_"), QStringLiteral("x"));
    // The body's own angle brackets are escaped, so they show as text and cannot become tags, and
    // the asterisks stay as plain characters.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;*")));
    EXPECT_TRUE(html.contains(QStringLiteral("color:#000000\">x</span>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<br>_y_")));
}
