#include "Corvane/DesignSystem/DesignSystemEngine.h"

#include "Corvane/DesignSystem/AppIconImageProvider.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/SymbolImageProvider.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// The appearance module comes with the design system: every program that
// installs the design system in an engine can import it, and none names its
// plugin.
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystem_AppearancePlugin)

namespace Corvane {

void installDesignSystem(QQmlEngine &engine, StudioAppearance *appearance)
{
    // One style for every window, whatever the desktop asks through its
    // environment: the design system module is the controls' style, so a
    // Button, TextField, Menu or Dialog that a screen declares is the design
    // system's own (QtQuick.Controls imports the style module; a control the
    // style lacks would come from the Basic style).
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Corvane.DesignSystem"));
        return true;
    }();
    (void)styled;
    StudioAppearance::attach(engine, appearance);
    engine.addImageProvider(QStringLiteral("corvane.symbol"), new SymbolImageProvider);
    engine.addImageProvider(QStringLiteral("corvane.appicon"), new AppIconImageProvider);
}

} // namespace Corvane
