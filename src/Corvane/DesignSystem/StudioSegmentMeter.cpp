/*
 * Shows a level as a row of cells, some lit and some not. The static lit() is the single rule for
 * what is lit: tone() uses it for painting and countLit() for the cached count, so the two agree.
 * Setters store the value, signal, then recount; a level change repaints only if the count moved,
 * while any change of look repaints regardless.
 */
#include "Corvane/DesignSystem/StudioSegmentMeter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Corvane {

StudioSegmentMeter::StudioSegmentMeter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

bool StudioSegmentMeter::lit(int index, int segments, double level)
{
    // Strictly greater, so level 0 lights nothing and level 1 lights every cell. At 0.5 of 32,
    // cell 15 is lit (16 > 15) and cell 16 is not. Levels outside 0 to 1 need no clamp: they light
    // none or all.
    return double(segments) * level > double(index);
}

StudioSegmentTone StudioSegmentMeter::tone(int index, int segments, double level)
{
    if (!lit(index, segments, level))
        return StudioSegmentTone::unlit;
    // Tested from the top down. With 32 segments, cells 28 to 31 are alert, 23 to 27 accent and 0
    // to 22 dim; with four or fewer, every lit cell is alert.
    if (index >= segments - 4)
        return StudioSegmentTone::alert;
    if (index >= segments - 9)
        return StudioSegmentTone::accent;
    return StudioSegmentTone::dimAccent;
}

// Repaints even if the lit count stays the same, since a colour may have changed. lookChanged goes
// out before the recount, so its handlers still read the previous litCount.
template<typename T>
void StudioSegmentMeter::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT lookChanged();
    countLit();
    update();
}

void StudioSegmentMeter::setLevel(double level)
{
    // NaN is not equal to itself, so if stored it would pass the check below on every call and
    // signal each time.
    if (std::isnan(level))
        level = 0;
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
    const int before = m_litCount;
    countLit();
    // With 32 segments, going from 0.51 to 0.53 keeps 17 cells lit and draws nothing new.
    if (m_litCount != before)
        update();
}

void StudioSegmentMeter::setSegments(int segments)
{
    change(m_segments, std::max(0, segments));
}
void StudioSegmentMeter::setAccentColor(const QColor &color)
{
    change(m_accent, color);
}
void StudioSegmentMeter::setAlertColor(const QColor &color)
{
    change(m_alert, color);
}
void StudioSegmentMeter::setUnlitColor(const QColor &color)
{
    change(m_unlit, color);
}
void StudioSegmentMeter::setUnlitBorderColor(const QColor &color)
{
    change(m_unlitBorder, color);
}

void StudioSegmentMeter::countLit()
{
    // Cells light from the left, so the lit ones are the first few.
    int lit = 0;
    // The bound on segments stops the loop for levels above 1.
    while (lit < m_segments && StudioSegmentMeter::lit(lit, m_segments, m_level))
        ++lit;
    if (lit == m_litCount)
        return;
    m_litCount = lit;
    Q_EMIT litCountChanged();
}

void StudioSegmentMeter::paint(QPainter *painter)
{
    const int n = m_segments;
    // A width of 142.5 with 32 cells loses 46.5 to the gaps, leaving 3 per cell. If the gaps use
    // up the whole width, nothing is drawn.
    const double cell = n > 0 ? (width() - (n - 1) * spacing) / n : 0;
    if (cell <= 0 || height() <= 0)
        return;
    QColor dim = m_accent;
    dim.setAlphaF(dim.alphaF() * 0.85f);
    const bool bordered = m_unlitBorder.alpha() > 0;
    for (int i = 0; i < n; ++i) {
        const QRectF frame(i * (cell + spacing), 0, cell, height());
        switch (tone(i, n, m_level)) {
        case StudioSegmentTone::alert:
            painter->fillRect(frame, m_alert);
            break;
        case StudioSegmentTone::accent:
            painter->fillRect(frame, m_accent);
            break;
        case StudioSegmentTone::dimAccent:
            painter->fillRect(frame, dim);
            break;
        case StudioSegmentTone::unlit:
            // With a side of 2 or less, the one-unit borders leave no room for a fill, so the cell
            // is painted wholly in the border colour.
            if (!bordered || frame.width() <= 2 || frame.height() <= 2) {
                painter->fillRect(frame, bordered ? m_unlitBorder : m_unlit);
                break;
            }
            // The border lies inside the cell and is not blended with the fill.
            painter->fillRect(frame.adjusted(1, 1, -1, -1), m_unlit);
            painter->fillRect(QRectF(frame.left(), frame.top(), frame.width(), 1), m_unlitBorder);
            painter->fillRect(QRectF(frame.left(), frame.bottom() - 1, frame.width(), 1), m_unlitBorder);
            // The side strips skip the first and last unit, which the top and bottom strips cover;
            // painting the corners twice would make a translucent border denser there.
            painter->fillRect(QRectF(frame.left(), frame.top() + 1, 1, frame.height() - 2), m_unlitBorder);
            painter->fillRect(QRectF(frame.right() - 1, frame.top() + 1, 1, frame.height() - 2), m_unlitBorder);
            break;
        }
    }
}

} // namespace Corvane

#include "moc_StudioSegmentMeter.cpp"
