#pragma once

// The folders that may hold the bundled font files, in the order they are
// looked in: the build's fonts folder (when the program runs from the build
// tree), "fonts" beside the executable, and the installed share folder.
// Every user of the bundled faces (screens, PDF export) looks in the same
// places.

#include <QStringList>

namespace Corvane {

QStringList bundledFontFolders();

} // namespace Corvane
