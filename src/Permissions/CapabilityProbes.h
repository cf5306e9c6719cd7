#pragma once

#include <QString>

namespace Corvane {

// What the permissions rest on here: capabilities the system either offers
// this process or not. Blocking calls (local sockets, a brief audio stream);
// each is safe on any thread.
namespace CapabilityProbes {

// The audio server answers and has at least one input that is not a monitor.
bool microphoneAvailable();
// The audio server's default output can be recorded through its monitor.
bool systemAudioCapturable();
// The folder exists and its entries can be read.
bool folderReadable(const QString &path);
// The accessibility bus reports itself enabled (false when it is absent).
bool accessibilityEnabled();
// Asks the accessibility bus to enable itself; false when it cannot be reached.
bool enableAccessibility();
// An X11 display is reachable with the RECORD and XTEST extensions (keyboard
// events can be watched and sent).
bool x11InputAvailable();

} // namespace CapabilityProbes
} // namespace Corvane
