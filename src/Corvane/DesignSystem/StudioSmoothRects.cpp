#include "Corvane/DesignSystem/StudioSmoothRects.h"

#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>

namespace Corvane::StudioSmoothRects {

namespace {

// A rectangle is a grid of 4 × 4 corners: the outer line of its fringe, the
// inner line, the inner line, the outer line, across and down; the inner
// corners in its colour, the outer ones clear. A fringe corner's square also
// gets its middle, at a quarter of the colour, so that the square comes out
// as the product of the two sides' fades (a pixel at a corner is covered by
// the share of it inside both edges) instead of a fold along a diagonal.
constexpr int kGrid = 4;
constexpr int kVertices = kGrid * kGrid + 4;
// The middle square and the four sides' two triangles each, the four
// corners' four each.
constexpr int kIndices = (5 * 2 + 4 * 4) * 3;

// One axis of a rectangle: its four grid lines, and how much of the colour
// its middle gets.
struct Extent
{
    float lines[kGrid] = {};
    qreal share = 1;
};

Extent extent(qreal from, qreal to, qreal pixel)
{
    const qreal size = std::max<qreal>(0, to - from);
    const qreal half = pixel / 2;
    if (size >= pixel)
        return {{float(from - half), float(from + half), float(to - half), float(to + half)}, 1};
    // Thinner than a pixel: the colour peaks on the middle line, scaled by
    // the thickness, and fades over a pixel to each side.
    const qreal middle = (from + to) / 2;
    return {{float(middle - pixel), float(middle), float(middle), float(middle + pixel)}, size / pixel};
}

uchar channel(qreal value)
{
    return uchar(std::clamp(qRound(value * 255), 0, 255));
}

} // namespace

void write(QSGGeometry &geometry, const QList<StudioColoredRect> &rects, qreal devicePixel)
{
    // 16-bit indices reach 3276 rectangles; any beyond are left out.
    const int count = int(std::min<qsizetype>(rects.size(), (1 << 16) / kVertices));
    if (geometry.vertexCount() != count * kVertices || geometry.indexCount() != count * kIndices)
        geometry.allocate(count * kVertices, count * kIndices);
    QSGGeometry::ColoredPoint2D *vertex = geometry.vertexDataAsColoredPoint2D();
    quint16 *index = geometry.indexDataAsUShort();
    const qreal pixel = devicePixel > 0 ? devicePixel : 1;
    for (int i = 0; i < count; ++i) {
        const StudioColoredRect &piece = rects.at(i);
        const Extent x = extent(piece.rect.left(), piece.rect.right(), pixel);
        const Extent y = extent(piece.rect.top(), piece.rect.bottom(), pixel);
        const qreal alpha = piece.color.alphaF() * x.share * y.share;
        // The material blends premultiplied colours.
        const auto set = [&](QSGGeometry::ColoredPoint2D &v, float vx, float vy, qreal part) {
            const qreal a = alpha * part;
            v.set(vx, vy, channel(piece.color.redF() * a), channel(piece.color.greenF() * a),
                  channel(piece.color.blueF() * a), channel(a));
        };
        for (int row = 0; row < kGrid; ++row) {
            for (int column = 0; column < kGrid; ++column) {
                const bool inner = row > 0 && row < kGrid - 1 && column > 0 && column < kGrid - 1;
                set(vertex[row * kGrid + column], x.lines[column], y.lines[row], inner ? 1 : 0);
            }
        }
        // The corner squares' middles: top left, top right, bottom left, bottom right.
        const int corners[4][2] = {{0, 0}, {0, kGrid - 2}, {kGrid - 2, 0}, {kGrid - 2, kGrid - 2}};
        for (int c = 0; c < 4; ++c) {
            const auto [row, column] = corners[c];
            set(vertex[kGrid * kGrid + c], (x.lines[column] + x.lines[column + 1]) / 2,
                (y.lines[row] + y.lines[row + 1]) / 2, 0.25);
        }

        const quint16 base = quint16(i * kVertices);
        const auto at = [base](int row, int column) { return quint16(base + row * kGrid + column); };
        const auto triangle = [&index](quint16 a, quint16 b, quint16 c) {
            *index++ = a;
            *index++ = b;
            *index++ = c;
        };
        int corner = 0;
        for (int row = 0; row < kGrid - 1; ++row) {
            for (int column = 0; column < kGrid - 1; ++column) {
                const quint16 topLeft = at(row, column);
                const quint16 topRight = at(row, column + 1);
                const quint16 bottomLeft = at(row + 1, column);
                const quint16 bottomRight = at(row + 1, column + 1);
                if (row != 1 && column != 1) {
                    const quint16 middle = quint16(base + kGrid * kGrid + corner++);
                    triangle(topLeft, topRight, middle);
                    triangle(topRight, bottomRight, middle);
                    triangle(bottomRight, bottomLeft, middle);
                    triangle(bottomLeft, topLeft, middle);
                } else {
                    triangle(topLeft, topRight, bottomRight);
                    triangle(topLeft, bottomRight, bottomLeft);
                }
            }
        }
        vertex += kVertices;
    }
}

QSGNode *node(QSGNode *old, const QList<StudioColoredRect> &rects, qreal devicePixel)
{
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
        geometry->setIndexDataPattern(QSGGeometry::DynamicPattern);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    write(*node->geometry(), rects, devicePixel);
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace Corvane::StudioSmoothRects
