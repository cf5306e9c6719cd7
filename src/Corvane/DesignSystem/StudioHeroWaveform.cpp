/*
 * Paints a row of generated bars and, if asked, a centre line over them. Each paint fetches the
 * bar frames anew for the current size, bar count and seed, so nothing is cached between paints.
 */
#include "Corvane/DesignSystem/StudioHeroWaveform.h"

#include <QPainter>

#include <algorithm>

namespace Corvane {

StudioHeroWaveform::StudioHeroWaveform(QQuickItem *parent)
    : StudioTintedBars(parent)
{
}

void StudioHeroWaveform::setSeed(int seed)
{
    change(m_seed, seed);
}
void StudioHeroWaveform::setShowsPlayhead(bool shows)
{
    change(m_showsPlayhead, shows);
}

void StudioHeroWaveform::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const std::vector<StudioWaveformBar> frames = studioWaveformBars(width(), height(), bars(), m_seed, false);
    const int count = int(frames.size());
    for (int i = 0; i < count; ++i) {
        const StudioWaveformBar &bar = frames[std::size_t(i)];
        QColor fill = tint(studioHeroBarTone(i, count));
        // Multiplies the tint's own alpha by the bar's opacity, so 0.5 and 0.6 give 0.3; the clamp
        // keeps the factor within 0 to 1.
        fill.setAlphaF(float(fill.alphaF() * std::clamp(bar.opacity, 0.0, 1.0)));
        painter->setBrush(fill);
        // A radius of half the width rounds the bar's ends fully.
        const double corner = bar.frame.width() / 2;
        painter->drawRoundedRect(bar.frame, corner, corner);
    }
    if (m_showsPlayhead) {
        QColor line = textColor();
        line.setAlphaF(float(line.alphaF() * 0.1));
        painter->fillRect(QRectF(width() / 2 - 0.5, 0, 1, height()), line);
    }
}

} // namespace Corvane

#include "moc_StudioHeroWaveform.cpp"
