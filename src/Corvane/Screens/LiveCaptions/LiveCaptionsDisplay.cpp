/*
 * Translates the stored captions settings into the values the panel binds to. Nothing is cached:
 * each getter reads the defaults again, and the static functions map a stored name or a layout to
 * its numbers. A write through setLayout() comes back as a change of the stored setting, and that
 * is what emits changed().
 */
#include "Corvane/Screens/LiveCaptions/LiveCaptionsDisplay.h"

#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

LiveCaptionsDisplay::LiveCaptionsDisplay(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // One signal serves all properties, since the four window measures depend on the layout too. A
    // setting newly read by a getter must be registered here as well, or bindings to it go stale.
    const auto notify = [this](const auto &) { Q_EMIT changed(); };
    m_defaults.onChange(LiveCaptionsWindowSettings::opacity, this, notify);
    m_defaults.onChange(LiveCaptionsWindowSettings::fontSize, this, notify);
    m_defaults.onChange(LiveCaptionsWindowSettings::showSpeakerNames, this, notify);
    m_defaults.onChange(LiveCaptionsWindowSettings::alwaysOnTop, this, notify);
    m_defaults.onChange(LiveCaptionsWindowSettings::layout, this, notify);
}

double LiveCaptionsDisplay::panelOpacity() const
{
    const double stored = m_defaults.value(LiveCaptionsWindowSettings::opacity);
    // NaN and both infinities give 0.5; they are caught before the clamp, so an infinite value
    // does not become 1.
    return std::isfinite(stored) ? std::max(std::min(stored, 1.0), 0.0) : 0.5;
}

int LiveCaptionsDisplay::pointSizeFor(const QString &stored)
{
    // The order must match the positions fontSizeIndex() returns, and the table needs an entry for
    // each of them.
    static constexpr int sizes[] = {14, 18, 22, 28};
    return sizes[LiveCaptionsWindowSettings::fontSizeIndex(stored)];
}

// The comparison is exact, so "Compact" with a capital letter gives the default layout.
LiveCaptionsDisplay::Layout LiveCaptionsDisplay::layoutFor(const QString &stored)
{
    if (stored == QLatin1String("compact"))
        return Layout::Compact;
    if (stored == QLatin1String("tall"))
        return Layout::Tall;
    return Layout::Default;
}

int LiveCaptionsDisplay::captionPointSize() const
{
    return pointSizeFor(m_defaults.value(LiveCaptionsWindowSettings::fontSize));
}

bool LiveCaptionsDisplay::showSpeakerNames() const
{
    return m_defaults.value(LiveCaptionsWindowSettings::showSpeakerNames);
}

bool LiveCaptionsDisplay::alwaysOnTop() const
{
    return m_defaults.value(LiveCaptionsWindowSettings::alwaysOnTop);
}

LiveCaptionsDisplay::Layout LiveCaptionsDisplay::layout() const
{
    return layoutFor(m_defaults.value(LiveCaptionsWindowSettings::layout));
}

void LiveCaptionsDisplay::setLayout(Layout layout)
{
    // Compares with the layout as read, so choosing Default while an unknown name is stored writes
    // nothing.
    if (layout == this->layout())
        return;
    switch (layout) {
    case Layout::Compact:
        // These names must stay the ones layoutFor() recognises, or a saved layout would read back
        // as the default.
        m_defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("compact"));
        break;
    case Layout::Tall:
        m_defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("tall"));
        break;
    case Layout::Default:
        m_defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("default"));
        break;
    }
}

QSize LiveCaptionsDisplay::windowSize() const
{
    return windowSizeFor(layout());
}

QSize LiveCaptionsDisplay::minimumSize() const
{
    return minimumSizeFor(layout());
}

// Static, so the size of a layout can be asked for without it being the stored one.
QSize LiveCaptionsDisplay::windowSizeFor(Layout layout)
{
    switch (layout) {
    case Layout::Compact:
        return {920, 88};
    case Layout::Tall:
        return {520, 760};
    case Layout::Default:
        break;
    }
    // Stands after the switch so that a value outside the enumerators also gets a size.
    return {1040, 420};
}

// Each minimum is no larger than that layout's windowSizeFor() in either direction, so a window
// can open at its own size; keep that when changing either table.
QSize LiveCaptionsDisplay::minimumSizeFor(Layout layout)
{
    switch (layout) {
    case Layout::Compact:
        return {480, 80};
    case Layout::Tall:
        return {400, 400};
    case Layout::Default:
        break;
    }
    return {600, 280};
}

} // namespace Corvane

#include "moc_LiveCaptionsDisplay.cpp"
