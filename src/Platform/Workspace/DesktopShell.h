#pragma once

// What the desktop does for the app: showing a file in the file manager and
// holding text the user copied.

#include <QString>

namespace Corvane::DesktopShell {

// Shows `path` selected in the desktop's file manager (the FileManager1
// service on the session bus); where none answers within five seconds, opens
// the folder that holds it. Returns at once.
void revealInFileManager(const QString &path);

// Sets the clipboard's text in one step (never cleared first); false when
// the clipboard does not hold it afterwards (no clipboard, or it was refused).
bool setClipboardText(const QString &text);

} // namespace Corvane::DesktopShell
