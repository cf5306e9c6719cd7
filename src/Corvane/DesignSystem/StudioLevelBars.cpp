/*
 * Turns a list of levels into coloured rectangles and draws them by one of two routes. pieces()
 * computes the whole picture from the levels, bar count, size and colours; paint() fills those
 * rectangles with a painter, and updatePaintNode() passes them to the scene graph unless the
 * window renders in software. Geometry and colours therefore change in one place for both.
 */
#include "Corvane/DesignSystem/StudioLevelBars.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace Corvane {

StudioLevelBars::StudioLevelBars(QQuickItem *parent)
    : StudioTintedBars(parent)
{
}

QVariantList StudioLevelBars::levels() const
{
    QVariantList out;
    out.reserve(m_levels.size());
    for (const qreal level : m_levels)
        out.append(level);
    return out;
}

void StudioLevelBars::setLevels(const QVariantList &levels)
{
    QList<qreal> values;
    values.reserve(levels.size());
    for (const QVariant &level : levels)
        values.append(level.toDouble());
    // An equal list neither signals nor repaints. Entries that are not numbers have become 0 by
    // now.
    if (values == m_levels)
        return;
    m_levels = std::move(values);
    Q_EMIT levelsChanged();
    update();
}

QList<StudioColoredRect> StudioLevelBars::pieces() const
{
    QList<StudioColoredRect> out;
    const int n = bars();
    const double gap = 1;
    // With 60 bars in a width of 119, the 59 gaps leave 60, so each bar is 1 wide. The divisor is
    // kept at 1 or more because n is checked only afterwards.
    const double w = (width() - (n - 1) * gap) / std::max(n, 1);
    if (n <= 0 || w <= 0 || height() <= 0)
        return out;
    out.reserve(n + 1);
    // The newest levels fill the slots from the right.
    const qsizetype shown = std::min<qsizetype>(m_levels.size(), n);
    const qsizetype start = n - shown;
    // Three levels in five slots give start 2 and from 0, leaving two stubs at the left; seven
    // levels give start 0 and from 2, dropping the two oldest.
    const qsizetype from = m_levels.size() - shown;
    for (int i = 0; i < n; ++i) {
        const bool filled = i >= start;
        const double value = filled ? std::clamp(m_levels[from + (i - start)], 0.0, 1.0) : 0.0;
        const double h = std::max(value * height(), 2.0);
        // Distance from the middle as a fraction of the row, 0 to 0.5. With 9 bars, bar 3 is at
        // 0.125 and takes the accent, bar 2 at exactly 0.25 the deep accent. The text colour is
        // tested first, so it overrides both for the last four.
        const double d = std::abs(double(i) / std::max(n - 1, 1) - 0.5);
        QColor fill = tint(i >= n - 4 ? StudioHeroBarTone::text
                                      : (d < 0.25 ? StudioHeroBarTone::accent : StudioHeroBarTone::accentDeep));
        fill.setAlphaF(filled ? 0.9f : 0.25f);
        out.append({QRectF(i * (w + gap), (height() - h) / 2, w, h), fill});
    }
    QColor line = textColor();
    line.setAlphaF(0.1f);
    out.append({QRectF(width() / 2 - 0.5, 0, 1, height()), line});
    return out;
}

void StudioLevelBars::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    for (const StudioColoredRect &piece : pieces())
        painter->fillRect(piece.rect, piece.color);
}

QSGNode *StudioLevelBars::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // The software renderer draws no custom geometry, but redraws only what
    // changed: there the bars are painted.
    const QSGRendererInterface *renderer = window() ? window()->rendererInterface() : nullptr;
    if (renderer && renderer->graphicsApi() == QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(old, data);
    const QList<StudioColoredRect> drawn = pieces();
    if (drawn.isEmpty()) {
        // The old node has to be deleted here, as returning null alone would leak it.
        delete old;
        return nullptr;
    }
    // One device pixel in item units, for example 0.5 at a ratio of 2.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return StudioSmoothRects::node(old, drawn, 1 / ratio);
}

} // namespace Corvane

#include "moc_StudioLevelBars.cpp"
