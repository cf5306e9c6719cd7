// The segmented level meter's cells: how many light at a level, and what
// each cell is painted in (lit tones by position, unlit cells inside their
// border or without one), painted onto an image as the window would.
#include "Corvane/DesignSystem/StudioSegmentMeter.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

namespace {

// All four are opaque and differ from each other and from the white ground, so one pixel tells
// which colour a cell got.
const QColor kAccent(0x30, 0x80, 0xf0);
const QColor kAlert(0xe0, 0x30, 0x30);
const QColor kUnlit(0x20, 0x20, 0x20);
const QColor kBorder(0xc0, 0xc0, 0xc0);

// 32 cells of 4 points: 32 × 4 + 31 × 1.5 points wide, 6 high.
constexpr double kCell = 4;
// 128 + 46.5 = 174.5 points, which makes the step from one cell to the next 5.5. The pixel helpers
// below rely on that step.
constexpr double kWidth = 32 * kCell + 31 * StudioSegmentMeter::spacing;

QImage paintMeter(StudioSegmentMeter &meter)
{
    QImage image(int(std::ceil(meter.width())), int(meter.height()), QImage::Format_ARGB32_Premultiplied);
    // White shows through the gaps and under translucent cells, so both have a known result.
    image.fill(Qt::white);
    QPainter painter(&image);
    meter.paint(&painter);
    return image;
}

// The pixel in the middle of cell `index`, and one on its top edge.
QColor cellMiddle(const QImage &image, int index)
{
    // Cell 23, for example, starts at 126.5, and its middle at 128.5 falls in pixel 128.
    const double left = index * (kCell + StudioSegmentMeter::spacing);
    return image.pixelColor(int(left + kCell / 2), 3);
}
QColor cellTopEdge(const QImage &image, int index)
{
    // Odd cells start on half a pixel. Rounding up and going one further stays clear of the left
    // edge, so only the top edge is read: 170.5 gives pixel 172 for cell 31.
    const double left = index * (kCell + StudioSegmentMeter::spacing);
    return image.pixelColor(int(std::ceil(left)) + 1, 0);
}

// Leaves the level alone, so a test can call this again to swap the border and keep the cells that
// are lit.
void setUp(StudioSegmentMeter &meter, const QColor &border)
{
    meter.setSize(QSizeF(kWidth, 6));
    meter.setSegments(32);
    meter.setAccentColor(kAccent);
    meter.setAlertColor(kAlert);
    meter.setUnlitColor(kUnlit);
    meter.setUnlitBorderColor(border);
}

} // namespace

TEST(StudioSegmentMeter, LightsCellsFromTheLeft)
{
    struct Row
    {
        double level;
        int lit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The count is level × 32 rounded up, so any sound above zero lights a cell: 0.001 gives 1,
    // and 0.876 gives 28.03 and thus 29, while 0.875 is exactly 28. Levels outside 0 to 1 are
    // clamped, and NaN lights nothing.
    for (const Row &row : {Row{0, 0}, Row{0.001, 1}, Row{0.5, 16}, Row{0.875, 28}, Row{0.876, 29}, Row{1, 32},
                           Row{1.5, 32}, Row{-0.2, 0}, Row{nan, 0}}) {
        SCOPED_TRACE(row.level);
        StudioSegmentMeter meter;
        meter.setSegments(32);
        meter.setLevel(row.level);
        EXPECT_EQ(meter.litCount(), row.lit);
    }
    StudioSegmentMeter meter;
    QSignalSpy lit(&meter, &StudioSegmentMeter::litCountChanged);
    // 0.51 × 32 = 16.32 and 0.53 × 32 = 16.96 both round up to 17, so only the first call changes
    // the count. With 16 cells the kept level gives 8.48, hence 9.
    meter.setLevel(0.51);
    meter.setLevel(0.53);
    EXPECT_EQ(meter.litCount(), 17);
    EXPECT_EQ(lit.count(), 1) << "a level within the same cell lights nothing new";
    meter.setSegments(16);
    EXPECT_EQ(meter.litCount(), 9) << "fewer cells, counted again";
}

TEST(StudioSegmentMeter, PaintsLitCellsByPositionAndUnlitOnesInTheirBorder)
{
    StudioSegmentMeter meter;
    setUp(meter, kBorder);
    meter.setLevel(1);
    QImage image = paintMeter(meter);
    QColor dim = kAccent;
    dim.setAlphaF(0.85f);
    // The expected colour is blended by QPainter in the same image format as the meter's picture,
    // so the comparison can be exact without a tolerance for rounding.
    QImage dimOnWhite(1, 1, QImage::Format_ARGB32_Premultiplied);
    dimOnWhite.fill(Qt::white);
    QPainter(&dimOnWhite).fillRect(0, 0, 1, 1, dim);
    EXPECT_EQ(cellMiddle(image, 0), dimOnWhite.pixelColor(0, 0)) << "the low cells in the accent at 85 %";
    EXPECT_EQ(cellMiddle(image, 22), dimOnWhite.pixelColor(0, 0));
    EXPECT_EQ(cellMiddle(image, 23), kAccent) << "the five below the top in the accent";
    EXPECT_EQ(cellMiddle(image, 27), kAccent);
    EXPECT_EQ(cellMiddle(image, 28), kAlert) << "the top four in the alert colour";
    EXPECT_EQ(cellMiddle(image, 31), kAlert);
    // The first gap runs from 4 to 5.5, so pixel 4 lies wholly inside it.
    EXPECT_EQ(image.pixelColor(int(kCell), 3), QColor(Qt::white)) << "cells are apart";

    // Half of 32 cells are lit, which makes 15 the last lit cell and 16 the first unlit one.
    meter.setLevel(0.5);
    image = paintMeter(meter);
    EXPECT_EQ(cellMiddle(image, 15), dimOnWhite.pixelColor(0, 0));
    EXPECT_EQ(cellMiddle(image, 16), kUnlit) << "an unlit cell's inside";
    EXPECT_EQ(cellTopEdge(image, 16), kBorder) << "inside its border";
    EXPECT_EQ(cellTopEdge(image, 31), kBorder);

    setUp(meter, Qt::transparent);
    image = paintMeter(meter);
    EXPECT_EQ(cellTopEdge(image, 16), kUnlit) << "no border: the whole cell in the unlit colour";
}
