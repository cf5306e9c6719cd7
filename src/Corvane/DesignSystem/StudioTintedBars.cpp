/*
 * Holds the bar count and tints that derived bar items draw with. The setters all go through
 * change(), so setting an equal value neither signals nor repaints.
 */
#include "Corvane/DesignSystem/StudioTintedBars.h"

#include <algorithm>

namespace Corvane {

StudioTintedBars::StudioTintedBars(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StudioTintedBars::setBars(int bars)
{
    // Clamped before the comparison, so -5 on an item with 0 bars changes nothing.
    change(m_bars, std::max(0, bars));
}
void StudioTintedBars::setTextColor(const QColor &color)
{
    change(m_text, color);
}
void StudioTintedBars::setAccentColor(const QColor &color)
{
    change(m_accent, color);
}
void StudioTintedBars::setAccentDeepColor(const QColor &color)
{
    change(m_accentDeep, color);
}

QColor StudioTintedBars::tint(StudioHeroBarTone tone) const
{
    switch (tone) {
    case StudioHeroBarTone::text:
        return m_text;
    case StudioHeroBarTone::accent:
        return m_accent;
    case StudioHeroBarTone::accentDeep:
        return m_accentDeep;
    }
    // Reached only by a value outside the enumerators.
    return m_text;
}

} // namespace Corvane

#include "moc_StudioTintedBars.cpp"
