#include "Corvane/DesignSystem/StudioSmoothRects.h"

#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>

namespace Corvane::StudioSmoothRects {

namespace {

// Four inner corners in the colour, four outer ones clear.
constexpr int kVertices = 8;
// The inner quad and the four sides of the fringe, two triangles each.
constexpr int kIndices = 5 * 6;

// One axis of a rectangle: where its full colour ends and its fringe ends,
// and how much of the colour a pixel in its middle gets.
struct Extent
{
    float innerFrom = 0;
    float innerTo = 0;
    float outerFrom = 0;
    float outerTo = 0;
    qreal share = 1;
};

Extent extent(qreal from, qreal to, qreal pixel)
{
    const qreal size = std::max<qreal>(0, to - from);
    const qreal half = pixel / 2;
    if (size >= pixel)
        return {float(from + half), float(to - half), float(from - half), float(to + half), 1};
    // Thinner than a pixel: the colour peaks on the middle line, scaled by
    // the thickness, and fades over a pixel to each side.
    const qreal middle = (from + to) / 2;
    return {float(middle), float(middle), float(middle - pixel), float(middle + pixel), size / pixel};
}

uchar channel(qreal value)
{
    return uchar(std::clamp(qRound(value * 255), 0, 255));
}

} // namespace

void write(QSGGeometry &geometry, const QList<StudioColoredRect> &rects, qreal devicePixel)
{
    // 16-bit indices reach 8192 rectangles; any beyond are left out.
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
        // The material blends premultiplied colours.
        const qreal alpha = piece.color.alphaF() * x.share * y.share;
        const uchar r = channel(piece.color.redF() * alpha);
        const uchar g = channel(piece.color.greenF() * alpha);
        const uchar b = channel(piece.color.blueF() * alpha);
        const uchar a = channel(alpha);
        // 0-3 inner (top left, top right, bottom right, bottom left), 4-7 outer in the same order.
        vertex[0].set(x.innerFrom, y.innerFrom, r, g, b, a);
        vertex[1].set(x.innerTo, y.innerFrom, r, g, b, a);
        vertex[2].set(x.innerTo, y.innerTo, r, g, b, a);
        vertex[3].set(x.innerFrom, y.innerTo, r, g, b, a);
        vertex[4].set(x.outerFrom, y.outerFrom, 0, 0, 0, 0);
        vertex[5].set(x.outerTo, y.outerFrom, 0, 0, 0, 0);
        vertex[6].set(x.outerTo, y.outerTo, 0, 0, 0, 0);
        vertex[7].set(x.outerFrom, y.outerTo, 0, 0, 0, 0);
        vertex += kVertices;

        const quint16 base = quint16(i * kVertices);
        static constexpr quint16 quads[5][4] = {
            {0, 1, 2, 3}, // inside
            {4, 5, 1, 0}, // top
            {1, 5, 6, 2}, // right
            {3, 2, 6, 7}, // bottom
            {4, 0, 3, 7}, // left
        };
        for (const auto &quad : quads) {
            const quint16 corners[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            for (const quint16 corner : corners)
                *index++ = quint16(base + corner);
        }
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
