/*
 * Draws the bars that studioWaveformBars() computes from the item's size and properties. The bars
 * are computed again in each paint and not kept, so a setter only has to store its value, signal
 * and call update().
 */
#include "Corvane/DesignSystem/StudioWaveform.h"

#include "Corvane/DesignSystem/StudioWaveformBars.h"

#include <QPainter>
#include <QPainterPath>

namespace Corvane {

StudioWaveform::StudioWaveform(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StudioWaveform::setBars(int bars)
{
    if (bars == m_bars)
        return;
    // Stored as given, even if negative or too large; studioWaveformBars() limits the count when
    // painting.
    m_bars = bars;
    Q_EMIT barsChanged();
    update();
}

void StudioWaveform::setSeed(int seed)
{
    if (seed == m_seed)
        return;
    m_seed = seed;
    Q_EMIT seedChanged();
    update();
}

void StudioWaveform::setFaded(bool faded)
{
    if (faded == m_faded)
        return;
    m_faded = faded;
    Q_EMIT fadedChanged();
    update();
}

void StudioWaveform::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void StudioWaveform::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const StudioWaveformBar &bar : studioWaveformBars(width(), height(), m_bars, m_seed, m_faded)) {
        QColor fill = m_color;
        // The bar's opacity scales the colour's own alpha: 0.5 with a bar at 0.75 gives 0.375.
        fill.setAlphaF(float(m_color.alphaF() * std::clamp(bar.opacity, 0.0, 1.0)));
        painter->setBrush(fill);
        const double corner = bar.frame.width() / 2;
        painter->drawRoundedRect(bar.frame, corner, corner);
    }
}

} // namespace Corvane

#include "moc_StudioWaveform.cpp"
