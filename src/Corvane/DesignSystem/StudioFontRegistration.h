#pragma once

// Registers the bundled IBM Plex faces with the application's font database,
// once per process, before the first window is built. The faces are the
// eight of StudioFont's face table; each file of them present in the first
// fonts folder that exists is registered (a missing file is simply not
// counted). A file that fails is logged and skipped, and text in its face
// falls back to the system's substitute. Logs "registered N of M" where N
// counts successes and M the files found.
//
// The folders looked in, in order: the one given, the build's fonts folder,
// "fonts" beside the executable, and the installed share folder.

#include <QString>
#include <QStringList>

namespace Corvane::StudioFontRegistration {

struct Result
{
    int registered = 0;
    int found = 0;
};

// The folders looked in when no folder is given.
QStringList defaultFolders();

// Registers the faces of the first existing folder of `folders`.
Result registerFonts(const QStringList &folders = defaultFolders());

} // namespace Corvane::StudioFontRegistration
