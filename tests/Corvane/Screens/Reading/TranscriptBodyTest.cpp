// The body's paragraph rows handed over ready-made (as the worker that builds
// the blocks makes them): shown as they are while the playhead still lies in
// the paragraph they mark, made again when it has moved since.
#include "Corvane/Screens/Reading/TranscriptBody.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Pads n with zeros to twelve decimal digits, so it fills the last group of the UUID text: 1 gives
// the id ending in 000000000001, which the row checks spell out. n has to be non-negative and at
// most twelve digits, or the text no longer parses and QUuid is null.
QUuid bodyTestId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar(u'0')));
}

// Two paragraphs, 0–10 s and 10–20 s, the first marked current (as built
// with the playhead at 2 s).
std::vector<TranscriptBlock> twoParagraphsAndAMarker()
{
    // This paragraph's own id is also the first of its two segment ids, so one number checks both
    // the row key and the head of segmentIds.
    ParagraphData first{bodyTestId(1), {bodyTestId(1), bodyTestId(2)}, QStringLiteral("Ada"), QColor(u"#112233"),
                        QStringLiteral("0:00"), QStringLiteral("one two"), true, 0, 10};
    ParagraphData second{bodyTestId(3), {bodyTestId(3)}, QStringLiteral("Ben"), QColor(), QStringLiteral("0:10"),
                         QStringLiteral("three"), false, 10, 20};
    // The marker sits between the paragraphs, so they become rows 0 and 2.
    return {first, MarkerData{bodyTestId(9), QStringLiteral("Start"), QStringLiteral("0:10")}, second};
}

} // namespace

TEST(TranscriptBody, ReadyMadeRowsAreShownUnlessThePlayheadMovedToAnotherParagraph)
{
    struct Case
    {
        const char *name;
        double playhead;
        bool firstCurrent;
        bool secondCurrent;
    };
    // 5 lies in 0–10 s, where the ready-made flag already fits. 12 lies in 10–20 s, so the flag
    // has to move, and 25 is past both, so neither paragraph may keep it.
    for (const Case &c : {Case{"still in the first", 5, true, false}, Case{"moved to the second", 12, false, true},
                          Case{"past the end", 25, false, false}}) {
        SCOPED_TRACE(c.name);
        const BlockSource source;
        TranscriptBody body({[&] { return &source; }, [&] { return c.playhead; }, {}});
        const std::vector<TranscriptBlock> blocks = twoParagraphsAndAMarker();
        // The rows are built from blocks that mark the first paragraph, whatever playhead the case
        // has.
        body.showBlocks(blocks, TranscriptBody::blockRows(blocks));

        RowListModel &rows = *body.blocks();
        ASSERT_EQ(rows.count(), 3);
        EXPECT_EQ(rows.keyAt(0), QStringLiteral("00000000-0000-0000-0000-000000000001"));
        EXPECT_EQ(rows.value(0, "blockId").toString(), rows.keyAt(0));
        EXPECT_EQ(rows.value(0, "segmentIds").toStringList(),
                  QStringList({QStringLiteral("00000000-0000-0000-0000-000000000001"),
                               QStringLiteral("00000000-0000-0000-0000-000000000002")}));
        EXPECT_EQ(rows.value(0, "speakerColor").toString(), QStringLiteral("#112233"));
        EXPECT_EQ(rows.value(1, "kind").toString(), QStringLiteral("marker"));
        EXPECT_EQ(rows.value(0, "isCurrent").toBool(), c.firstCurrent);
        EXPECT_EQ(rows.value(2, "isCurrent").toBool(), c.secondCurrent);
    }
}

TEST(TranscriptBody, RowsThatDoNotMatchTheBlocksAreMadeAgain)
{
    const BlockSource source;
    TranscriptBody body({[&] { return &source; }, [] { return 5.0; }, {}});
    const std::vector<TranscriptBlock> blocks = twoParagraphsAndAMarker();
    std::vector<RowListModel::Row> rows = TranscriptBody::blockRows(blocks);
    // Leaves two rows for three blocks. The playhead at 5 s is still in the marked paragraph, so
    // the count is the one thing that tells these rows from usable ones.
    rows.pop_back();
    body.showBlocks(blocks, std::move(rows));
    ASSERT_EQ(body.blocks()->count(), 3);
    EXPECT_EQ(body.blocks()->value(2, "body").toString(), QStringLiteral("three"));
}
