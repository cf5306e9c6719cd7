#pragma once

// The folders that may hold the bundled font files, in the order they are
// looked in: the installed share folder (share/corvane/fonts beside the
// program's bin folder), "fonts" beside the executable, and the build's fonts
// folder (when the program runs from the build tree).
// Every user of the bundled faces (screens, PDF export) looks in the same
// places.

#include <QStringList>

namespace Corvane {

QStringList bundledFontFolders();

} // namespace Corvane
