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
    // environment: the stock controls draw from StudioWindow's palette, and
    // Fusion draws every part of them (fills, bevels, text, the disabled
    // look) from that palette.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    (void)styled;
    StudioAppearance::attach(engine, appearance);
    engine.addImageProvider(QStringLiteral("corvane.symbol"), new SymbolImageProvider);
    engine.addImageProvider(QStringLiteral("corvane.appicon"), new AppIconImageProvider);
}

} // namespace Corvane
