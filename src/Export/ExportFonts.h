#pragma once

#include <QString>

namespace Corvane::ExportFonts {

// Registers the bundled IBM Plex Sans and Mono faces once per process (on the
// GUI thread) so exported documents look the same on every machine. Looks in
// the folder given at build time, then beside the executable and in the
// installed share folder. False when no face could be registered.
bool ensureRegistered();

QString sansFamily();
QString monoFamily();

} // namespace Corvane::ExportFonts
