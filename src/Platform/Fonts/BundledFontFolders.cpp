#include "Platform/Fonts/BundledFontFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace Corvane {

QStringList bundledFontFolders()
{
    QStringList folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    // An installed program finds its own copy first, so that it never
    // depends on the tree it was built from.
#ifdef CORVANE_INSTALLED_FONTS_DIR
    folders.append(QDir::cleanPath(appDir + QLatin1Char('/') + QLatin1String(CORVANE_INSTALLED_FONTS_DIR)));
#endif
    folders.append(appDir + QLatin1String("/fonts"));
#ifdef CORVANE_FONTS_DIR
    folders.append(QStringLiteral(CORVANE_FONTS_DIR));
#endif
    return folders;
}

} // namespace Corvane
