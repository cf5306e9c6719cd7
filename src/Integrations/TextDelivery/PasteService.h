#pragma once

// Puts text into the target window's application, as a paste or typed.
// Throws PasteError (or another error of the platform) when the text did not
// get there.

#include "Integrations/TextDelivery/DictationTarget.h"
#include "Integrations/TextDelivery/PasteMode.h"

#include <QCoroTask>
#include <QString>

namespace Corvane {

class PasteService
{
public:
    virtual ~PasteService() = default;
    virtual QCoro::Task<void> paste(QString text, DictationTarget target, PasteMode mode) = 0;
};

} // namespace Corvane
