/*
 * Registers font files with Qt and supplies the family names to request. The name functions
 * register nothing, so ensureRegistered has to run before the families are used.
 */
#include "Export/ExportFonts.h"

#include "Platform/Fonts/BundledFontFolders.h"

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

bool registerFaces()
{
    int registered = 0;
    for (const char *face : kFaces) {
        for (const QString &folder : bundledFontFolders()) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(face));
            // Qt returns -1 for a file it cannot load, in which case the next folder is tried.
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
    // The static keeps the first result, so a failed registration is not retried in this process.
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
