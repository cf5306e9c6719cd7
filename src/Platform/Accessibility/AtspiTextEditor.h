#pragma once

// Edits the focused text field of another application through AT-SPI: the
// application is found on the accessibility bus by its process, its focused
// element by a bounded walk of its tree (the focused state), and the text
// replaces the selection or goes in at the caret, which then follows the
// inserted text. Blocking (D-Bus calls with the bus's timeouts); calls are
// serialised, any thread. Throws AccessibilityError.
//
// Only applications that publish their interface on the bus can be reached
// (toolkits do so once the bus reports itself enabled).

#include <QString>
#include <QtGlobal>

namespace Corvane {

class AtspiTextEditor
{
public:
    static void insertAtCaret(qint32 pid, const QString &text);
    // The focused element's whole text (for checks and tests).
    static QString focusedText(qint32 pid);
};

} // namespace Corvane
