#pragma once

// The desktop's appearance from its own services. The colour scheme is the
// "org.freedesktop.appearance" / "color-scheme" key of the settings portal
// (org.freedesktop.portal.Settings on the session bus), followed through the
// portal's SettingChanged signal. Whether animations are enabled is GNOME's
// "org.gnome.desktop.interface" / "enable-animations" key, read with GSettings
// when that schema is installed and followed through its change signal.
// Without a portal the scheme reads as "no preference"; without the schema
// animationsEnabled() is std::nullopt. Lives on the GUI thread.

#include "Platform/Appearance/DesktopAppearance.h"
#include "Platform/Logging/Logger.h"

#include <memory>

class QDBusVariant;

namespace Corvane {

class RealDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT

public:
    explicit RealDesktopAppearance(QObject *parent = nullptr);
    ~RealDesktopAppearance() override;

    ColorScheme colorScheme() const override { return m_scheme; }
    std::optional<bool> animationsEnabled() const override { return m_animations; }

private Q_SLOTS:
    void onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    struct GnomeSettings;

    void readPortal();
    void setScheme(ColorScheme scheme);
    void setAnimations(std::optional<bool> enabled);

    ColorScheme m_scheme = ColorScheme::NoPreference;
    std::optional<bool> m_animations;
    std::unique_ptr<GnomeSettings> m_gnome;
    Logger m_log;
};

} // namespace Corvane
