#include "Export/ExportFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace Corvane::ExportFonts {

namespace {

const char *const kFaces[] = {
    "IBMPlexSans_400Regular.ttf",
    "IBMPlexSans_600SemiBold.ttf",
    "IBMPlexSans_700Bold.ttf",
    "IBMPlexMono_400Regular.ttf",
};

QStringList candidateFolders()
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

bool registerFaces()
{
    int registered = 0;
    for (const char *face : kFaces) {
        for (const QString &folder : candidateFolders()) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(face));
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) {
                ++registered;
                break;
            }
        }
    }
    return registered > 0;
}

} // namespace

bool ensureRegistered()
{
    static const bool registered = registerFaces();
    return registered;
}

QString sansFamily()
{
    return QStringLiteral("IBM Plex Sans");
}

QString monoFamily()
{
    return QStringLiteral("IBM Plex Mono");
}

} // namespace Corvane::ExportFonts
