#pragma once

// Delivers dictated text to the target captured when the dictation began.
// With the accessibility strategy and an inserter the text is inserted
// directly, and a failed insertion falls back to a paste; otherwise it is
// pasted. Never throws: a PasteError from the paste is returned (and
// logged); any other paste failure is logged and returned as
// synthesisFailed, never as success. A target that was never captured gets
// nothing: neither the focused element of whatever is in front now nor a
// paste into it (noTarget).

#include "Integrations/TextDelivery/AccessibilityTextInserter.h"
#include "Integrations/TextDelivery/DictationInsertionStrategy.h"
#include "Integrations/TextDelivery/PasteError.h"
#include "Integrations/TextDelivery/PasteService.h"
#include "Platform/Logging/Logger.h"

#include <memory>
#include <optional>

namespace Corvane {

struct DictationTextDelivery
{
    std::shared_ptr<AccessibilityTextInserter> accessibilityInserter; // may be null
    std::shared_ptr<PasteService> pasteService;
    Logger logger;

    QCoro::Task<std::optional<PasteError>> deliver(QString text, DictationTarget target, PasteMode pasteMode,
                                                   DictationInsertionStrategy strategy) const;

private:
    QCoro::Task<std::optional<PasteError>> paste(QString text, DictationTarget target, PasteMode pasteMode) const;
};

} // namespace Corvane
