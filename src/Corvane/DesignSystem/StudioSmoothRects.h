#pragma once

// Axis-aligned rectangles in flat colours as one scene-graph node, with
// smooth edges: each rectangle gets a fringe one device pixel wide that
// fades from its colour to nothing across its true edge, so a pixel the edge
// crosses is covered by the share of it inside, as a painter's antialiasing
// would. A side thinner than a pixel keeps its middle and fades by its
// thickness. The rectangles are drawn in order, each over the ones before.
//
// For items that change many times a second: the node is updated in place
// while the number of rectangles stays the same, and nothing is painted
// into an image or uploaded as a texture.

#include <QColor>
#include <QList>
#include <QRectF>

class QSGGeometry;
class QSGNode;

namespace Corvane {

struct StudioColoredRect
{
    QRectF rect;
    QColor color;

    bool operator==(const StudioColoredRect &) const = default;
};

namespace StudioSmoothRects {

// Writes `rects` into `geometry` (ColoredPoint2D vertices, 16-bit indices,
// triangles), resizing it where the count changed; at most 3276 of them.
// `devicePixel` is the size of a device pixel in the rectangles' units.
void write(QSGGeometry &geometry, const QList<StudioColoredRect> &rects, qreal devicePixel);

// The node for `rects`: `old` updated (a node made by this function), or a
// new one.
QSGNode *node(QSGNode *old, const QList<StudioColoredRect> &rects, qreal devicePixel);

} // namespace StudioSmoothRects

} // namespace Corvane
