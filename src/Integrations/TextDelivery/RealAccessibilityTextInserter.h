#pragma once

// Inserts dictated text through the accessibility bus (AT-SPI) into the
// focused editable element of the target's application, found by process:
// the selection is replaced, or the text goes in at the caret; the clipboard
// is not touched. Throws AccessibilityInsertionError: notTrusted when the
// trust check says no, noFocusedElement when the application or its focused
// element cannot be found (a target that quit included), notSettable when the
// element has no editable text, setFailed when the application refuses.
// The work runs off the calling thread; one insertion at a time.

#include "Integrations/TextDelivery/AccessibilityTextInserter.h"
#include "Platform/Logging/Logger.h"

#include <functional>

namespace Corvane {

class RealAccessibilityTextInserter final : public AccessibilityTextInserter
{
public:
    explicit RealAccessibilityTextInserter(std::function<bool()> isTrusted);

    QCoro::Task<void> insert(QString text, DictationTarget target) override;

private:
    std::function<bool()> m_isTrusted;
    Logger m_log;
};

} // namespace Corvane
