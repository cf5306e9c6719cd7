#include "Corvane/DesignSystem/DesignSystemEngine.h"

#include "Corvane/DesignSystem/AppIconImageProvider.h"
#include "Corvane/DesignSystem/StudioAppearance.h"
#include "Corvane/DesignSystem/SymbolImageProvider.h"

#include <QQmlEngine>

namespace Corvane {

void installDesignSystem(QQmlEngine &engine, StudioAppearance *appearance)
{
    StudioAppearance::attach(engine, appearance);
    engine.addImageProvider(QStringLiteral("corvane.symbol"), new SymbolImageProvider);
    engine.addImageProvider(QStringLiteral("corvane.appicon"), new AppIconImageProvider);
}

} // namespace Corvane
