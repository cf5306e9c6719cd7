/*
 * Loads the design system's font files into Qt's application fonts. registerFonts() settles on one
 * folder, collects the files that StudioFace::all() names and adds them one by one, counting the
 * successes. Failures are logged and reflected in the result, so the caller can carry on with
 * fallback fonts. Qt's font database needs the GUI application object to exist first.
 */
#include "Corvane/DesignSystem/StudioFontRegistration.h"

#include "Corvane/DesignSystem/StudioFace.h"
#include "Platform/Fonts/BundledFontFolders.h"
#include "Platform/Logging/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace Corvane::StudioFontRegistration {

namespace {
const Logger &studioFontRegistrationLog()
{
    static const Logger logger = Logger::make(QStringLiteral("StudioFontRegistration"));
    return logger;
}
} // namespace

QStringList defaultFolders()
{
    return bundledFontFolders();
}

Result registerFonts(const QStringList &folders)
{
    QString folder;
    // The first candidate that is a directory wins, even if it holds none of the faces; later ones
    // are not tried, so their order matters.
    for (const QString &candidate : folders) {
        if (QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty()) {
        studioFontRegistrationLog().error(u"No fonts folder found (looked in %1): the Plex faces fall back",
                                          pub(folders.join(u", ")));
        return {};
    }

    QFileInfoList files;
    // Other fonts in the folder are ignored, and a missing face is passed over without a message;
    // it shows only as a lower `found`.
    for (const StudioFace &face : StudioFace::all()) {
        const QFileInfo file(QDir(folder).filePath(face.fileName));
        if (file.isFile())
            files.append(file);
    }
    if (files.isEmpty()) {
        studioFontRegistrationLog().error(u"No Plex .ttf files in %1: the Plex faces fall back", pub(folder));
        return {};
    }

    Result result;
    result.found = int(files.size());
    for (const QFileInfo &file : files) {
        // addApplicationFont() returns an id from 0 up, or -1 on failure. One bad file does not
        // stop the rest: eight files with one failure give found 8, registered 7.
        if (QFontDatabase::addApplicationFont(file.absoluteFilePath()) >= 0)
            ++result.registered;
        else
            studioFontRegistrationLog().error(u"Registering the font %1 failed", pub(file.fileName()));
    }
    studioFontRegistrationLog().info(u"StudioFontRegistration: registered %1 of %2 .ttf resources from %3",
                                     pub(result.registered), pub(result.found), pub(folder));
    return result;
}

} // namespace Corvane::StudioFontRegistration
