#pragma once

// What the desktop says about how applications should look: the preferred
// colour scheme and whether animations are wanted. Both can change while the
// application runs; `changed()` is emitted after either value changed (only on
// a real change). A value the desktop does not publish reads as "no
// preference" / std::nullopt, and the caller picks its own default.

#include <QObject>

#include <optional>

namespace Corvane {

class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    // The values of the settings portal's "color-scheme" key.
    enum class ColorScheme { NoPreference, Dark, Light };
    Q_ENUM(ColorScheme)

    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;
    // The desktop's "enable animations" switch; std::nullopt when the desktop
    // has no such setting.
    virtual std::optional<bool> animationsEnabled() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace Corvane
