#include "Platform/Fonts/BundledFontFolders.h"

#include <QCoreApplication>

namespace Corvane {

QStringList bundledFontFolders()
{
    QStringList folders;
#ifdef CORVANE_FONTS_DIR
    folders.append(QStringLiteral(CORVANE_FONTS_DIR));
#endif
    const QString appDir = QCoreApplication::applicationDirPath();
    folders.append(appDir + QLatin1String("/fonts"));
    folders.append(appDir + QLatin1String("/../share/corvane/fonts"));
    return folders;
}

} // namespace Corvane
