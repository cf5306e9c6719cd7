// Smooth-edged rectangles drawn by the scene graph look as a painter's
// antialiased fills of the same rectangles: rendered in a window and painted
// onto an image over the same background, no pixel differs by more than a
// few levels (edges, thin lines and translucent overlaps included). The
// level bars draw this way, and paint the same rectangles where the software
// renderer draws. These tests show their window on a display: the offscreen
// platform has only the software renderer.
#include "Corvane/DesignSystem/StudioLevelBars.h"
#include "Corvane/DesignSystem/StudioSmoothRects.h"

#include "support/RunTask.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr QSize kSize(120, 40);
const QColor kBackground(0xf5, 0xf1, 0xe8);

class RectsItem : public QQuickItem
{
public:
    QList<StudioColoredRect> rects;

    RectsItem() { setFlag(ItemHasContents); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        return StudioSmoothRects::node(old, rects, 1 / window()->effectiveDevicePixelRatio());
    }
};

// The window's picture of `item` (placed at the origin, kSize) over the
// background; `api` tells what drew it.
QImage rendered(QQuickItem *item, QSGRendererInterface::GraphicsApi *api = nullptr)
{
    QQuickWindow window;
    window.setColor(kBackground);
    window.resize(kSize);
    item->setParentItem(window.contentItem());
    item->setSize(kSize);
    window.show();
    EXPECT_TRUE(waitUntil([&] { return window.isExposed(); }, 5s));
    QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    if (api)
        *api = window.rendererInterface()->graphicsApi();
    item->setParentItem(nullptr);
    return image;
}

QImage painted(const QList<StudioColoredRect> &rects)
{
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const StudioColoredRect &piece : rects)
        painter.fillRect(piece.rect, piece.color);
    return image;
}

// The largest difference of a colour channel between the two pictures.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Enough for rounding and a corner pixel's blend; a bar a pixel off, or an
// edge left hard, differs by far more.
constexpr int kTolerance = 12;

struct Layout
{
    const char *name;
    QList<StudioColoredRect> rects;
};

} // namespace

TEST(StudioSmoothRects, LookAsAPaintersAntialiasedFills)
{
    const QColor accent(0xc8, 0x96, 0x3e);
    const QColor text(0x2a, 0x22, 0x1a);
    const QColor halfAccent = QColor::fromRgbF(accent.redF(), accent.greenF(), accent.blueF(), 0.5f);
    const QList<Layout> layouts = {
        {"on whole pixels", {{QRectF(10, 5, 20, 30), accent}}},
        {"on fractions of pixels", {{QRectF(10.3, 5.6, 2.97, 27.25), accent}, {QRectF(14.27, 8.1, 2.97, 20.5), text}}},
        {"a line thinner than a pixel", {{QRectF(50.25, 2, 0.5, 36), text}}},
        {"a pixel-wide line between pixels", {{QRectF(59.5, 0, 1, 40), text}}},
        {"translucent and overlapping", {{QRectF(70.4, 4, 30, 30), halfAccent}, {QRectF(80, 10.5, 30, 20), halfAccent}}},
        {"empty", {{QRectF(100, 10, 0, 10), text}}},
    };
    for (const Layout &layout : layouts) {
        auto item = std::make_unique<RectsItem>();
        item->rects = layout.rects;
        QSGRendererInterface::GraphicsApi api = QSGRendererInterface::Unknown;
        const QImage window = rendered(item.get(), &api);
        ASSERT_NE(api, QSGRendererInterface::Software)
            << "the rectangles are drawn by the OpenGL renderer: run on a display (QT_QPA_PLATFORM=xcb)";
        const QImage image = painted(layout.rects);
        ASSERT_EQ(window.size(), image.size()) << layout.name;
        EXPECT_LE(largestDifference(window, image), kTolerance) << layout.name;
        // The comparison means something only where there is something to see.
        const bool drawsNothing = layout.rects.first().rect.isEmpty();
        EXPECT_EQ(largestDifference(window, painted({})) == 0, drawsNothing) << layout.name;
    }
}

TEST(StudioSmoothRects, KeepsTheGeometryWhileTheCountStays)
{
    QSGGeometry geometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
    const QList<StudioColoredRect> two = {{QRectF(0, 0, 4, 4), Qt::red}, {QRectF(5, 0, 4, 4), Qt::blue}};
    StudioSmoothRects::write(geometry, two, 1);
    const void *vertices = geometry.vertexData();
    EXPECT_EQ(geometry.vertexCount(), 40);
    EXPECT_EQ(geometry.indexCount(), 156);
    StudioSmoothRects::write(geometry, {{QRectF(1, 1, 2, 2), Qt::green}, {QRectF(5, 0, 4, 4), Qt::blue}}, 1);
    EXPECT_EQ(geometry.vertexData(), vertices) << "the same count is written in place";
    StudioSmoothRects::write(geometry, {two.first()}, 1);
    EXPECT_EQ(geometry.vertexCount(), 20);
}

TEST(StudioLevelBars, TheWindowDrawsWhatItPaints)
{
    auto bars = std::make_unique<StudioLevelBars>();
    bars->setBars(24);
    bars->setTextColor(QColor(0x2a, 0x22, 0x1a));
    bars->setAccentColor(QColor(0xc8, 0x96, 0x3e));
    bars->setAccentDeepColor(QColor(0x9a, 0x6e, 0x2a));
    bars->setLevels({0.1, 0.95, 0.5, 0.0, 0.73, 0.33, 1.0, 0.2, 0.61, 0.05, 0.88, 0.4});
    const QImage window = rendered(bars.get());
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(kBackground);
    {
        QPainter painter(&image);
        bars->paint(&painter);
    }
    EXPECT_LE(largestDifference(window, image), kTolerance);
    // 24 bars and the centre line.
    EXPECT_EQ(bars->pieces().size(), 25);
}
