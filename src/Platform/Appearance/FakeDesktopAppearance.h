#pragma once

// A desktop appearance whose values a test sets; each setter emits changed()
// when the value differs.

#include "Platform/Appearance/DesktopAppearance.h"

namespace Corvane {

class FakeDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    using DesktopAppearance::DesktopAppearance;

    ColorScheme colorScheme() const override { return m_scheme; }
    std::optional<bool> animationsEnabled() const override { return m_animations; }

    void setColorScheme(ColorScheme scheme)
    {
        if (scheme == m_scheme)
            return;
        m_scheme = scheme;
        Q_EMIT changed();
    }

    void setAnimationsEnabled(std::optional<bool> enabled)
    {
        if (enabled == m_animations)
            return;
        m_animations = enabled;
        Q_EMIT changed();
    }

private:
    ColorScheme m_scheme = ColorScheme::NoPreference;
    std::optional<bool> m_animations;
};

} // namespace Corvane
