/*
 * Folds the desktop's appearance, the app's setting and the scheme override into two cached flags.
 * The constructor, both change notifications and the override setter go through update(), which
 * recomputes both flags and signals those that changed. attach() leaves a pointer in a dynamic
 * property of the engine, and create() reads it back when QML asks for the singleton.
 */
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"

#include "Corvane/DesignSystem/Appearance/DesignSystemSettings.h"
#include "Platform/UserDefaults.h"

#include <QQmlEngine>

namespace Corvane {

namespace {
constexpr const char *kAttachedProperty = "corvaneStudioAppearance";
}

StudioAppearance::StudioAppearance(DesktopAppearance *desktop, UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_defaults(defaults)
{
    if (desktop)
        connect(desktop, &DesktopAppearance::changed, this, &StudioAppearance::update);
    if (defaults)
        defaults->onChange(DesignSystemSettings::reduceMotion, this, [this](bool) { update(); });
    update();
}

void StudioAppearance::setSchemeOverride(SchemeOverride scheme)
{
    if (scheme == m_override)
        return;
    m_override = scheme;
    // Sent before update(), so a handler of this signal still reads the old `dark`; darkChanged
    // follows if the value differs.
    Q_EMIT schemeOverrideChanged();
    update();
}

void StudioAppearance::update()
{
    bool dark = false;
    switch (m_override) {
    case SchemeOverride::Light:
        dark = false;
        break;
    case SchemeOverride::Dark:
        dark = true;
        break;
    case SchemeOverride::System:
        dark = m_desktop && m_desktop->colorScheme() == DesktopAppearance::ColorScheme::Dark;
        break;
    }

    bool reduce = false;
    const std::optional<bool> animations = m_desktop ? m_desktop->animationsEnabled() : std::nullopt;
    // An empty optional means the desktop does not say, which differs from a switch that is off:
    // off gives reduce = true, empty falls through to the setting.
    if (animations)
        reduce = !*animations;
    else if (m_defaults)
        reduce = m_defaults->value(DesignSystemSettings::reduceMotion);

    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT darkChanged();
    }
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        Q_EMIT reduceMotionChanged();
    }
}

void StudioAppearance::attach(QQmlEngine &engine, StudioAppearance *appearance)
{
    engine.setProperty(kAttachedProperty, QVariant::fromValue(static_cast<QObject *>(appearance)));
}

StudioAppearance *StudioAppearance::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    if (auto *attached = qobject_cast<StudioAppearance *>(qmlEngine->property(kAttachedProperty).value<QObject *>())) {
        // Without this the engine would take the instance for its own and delete it at teardown,
        // although the app owns it.
        QJSEngine::setObjectOwnership(attached, QJSEngine::CppOwnership);
        return attached;
    }
    return new StudioAppearance(nullptr, nullptr);
}

} // namespace Corvane

#include "moc_StudioAppearance.cpp"
