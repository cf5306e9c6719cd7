#pragma once

// Inserts text into the focused element of the target's application through
// the accessibility interface. Throws when it cannot.

#include "Integrations/TextDelivery/DictationTarget.h"

#include <QCoroTask>
#include <QString>

namespace Corvane {

class AccessibilityTextInserter
{
public:
    virtual ~AccessibilityTextInserter() = default;
    virtual QCoro::Task<void> insert(QString text, DictationTarget target) = 0;
};

} // namespace Corvane
