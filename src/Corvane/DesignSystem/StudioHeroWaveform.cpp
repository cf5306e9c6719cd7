#include "Corvane/DesignSystem/StudioHeroWaveform.h"

#include "Corvane/DesignSystem/StudioWaveformBars.h"

#include <QPainter>

#include <algorithm>

namespace Corvane {

StudioHeroWaveform::StudioHeroWaveform(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template<typename T>
void StudioHeroWaveform::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT lookChanged();
    update();
}

void StudioHeroWaveform::setBars(int bars)
{
    change(m_bars, bars);
}
void StudioHeroWaveform::setSeed(int seed)
{
    change(m_seed, seed);
}
void StudioHeroWaveform::setShowsPlayhead(bool shows)
{
    change(m_showsPlayhead, shows);
}
void StudioHeroWaveform::setTextColor(const QColor &color)
{
    change(m_text, color);
}
void StudioHeroWaveform::setAccentColor(const QColor &color)
{
    change(m_accent, color);
}
void StudioHeroWaveform::setAccentDeepColor(const QColor &color)
{
    change(m_accentDeep, color);
}

void StudioHeroWaveform::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const std::vector<StudioWaveformBar> bars = studioWaveformBars(width(), height(), m_bars, m_seed, false);
    const int count = int(bars.size());
    for (int i = 0; i < count; ++i) {
        const StudioWaveformBar &bar = bars[std::size_t(i)];
        QColor fill;
        switch (studioHeroBarTone(i, count)) {
        case StudioHeroBarTone::text:
            fill = m_text;
            break;
        case StudioHeroBarTone::accent:
            fill = m_accent;
            break;
        case StudioHeroBarTone::accentDeep:
            fill = m_accentDeep;
            break;
        }
        fill.setAlphaF(float(fill.alphaF() * std::clamp(bar.opacity, 0.0, 1.0)));
        painter->setBrush(fill);
        const double corner = bar.frame.width() / 2;
        painter->drawRoundedRect(bar.frame, corner, corner);
    }
    if (m_showsPlayhead) {
        QColor line = m_text;
        line.setAlphaF(float(line.alphaF() * 0.1));
        painter->fillRect(QRectF(width() / 2 - 0.5, 0, 1, height()), line);
    }
}

} // namespace Corvane
