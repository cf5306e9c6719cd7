#pragma once

// The appearance every design-system view follows: whether the dark palette
// is in use and whether motion is reduced. QML reads it as the singleton
// `StudioAppearance` of the module Corvane.DesignSystem.Appearance, which
// every import of Corvane.DesignSystem brings along; views pick
// `StudioPalette`'s dark variant when `dark` is true and the light one
// otherwise, so a change of the desktop's colour scheme recolours open
// windows at once.
//
// `dark` is the desktop's colour scheme (dark only when the desktop says so),
// unless `schemeOverride` forces light or dark. `reduceMotion` is the
// inverse of the desktop's "enable animations" switch where it exists, else
// the app's own setting. Both notify only on a real change.
//
// The app makes one instance over its desktop appearance and settings and
// installs it in each QML engine (installDesignSystem); an engine without one
// gets a default instance: light, motion on.

#include "Platform/Appearance/DesktopAppearance.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace Corvane {

class UserDefaults;

class StudioAppearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged FINAL)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged FINAL)
    Q_PROPERTY(
        SchemeOverride schemeOverride READ schemeOverride WRITE setSchemeOverride NOTIFY schemeOverrideChanged FINAL)

public:
    enum class SchemeOverride { System, Light, Dark };
    Q_ENUM(SchemeOverride)

    // Either collaborator may be null: no desktop reads as light with
    // animations on; no settings reads as the setting's default.
    explicit StudioAppearance(DesktopAppearance *desktop, UserDefaults *defaults, QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    bool reduceMotion() const { return m_reduceMotion; }
    SchemeOverride schemeOverride() const { return m_override; }
    void setSchemeOverride(SchemeOverride scheme);

    // Makes `appearance` (owned by the caller, outliving the engine) the
    // engine's `StudioAppearance` singleton. Call before loading any QML.
    static void attach(QQmlEngine &engine, StudioAppearance *appearance);
    // The QML singleton factory: the attached instance, else a default one
    // owned by the engine.
    static StudioAppearance *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

Q_SIGNALS:
    void darkChanged();
    void reduceMotionChanged();
    void schemeOverrideChanged();

private:
    void update();

    QPointer<DesktopAppearance> m_desktop;
    UserDefaults *m_defaults = nullptr;
    SchemeOverride m_override = SchemeOverride::System;
    bool m_dark = false;
    bool m_reduceMotion = false;
};

} // namespace Corvane
