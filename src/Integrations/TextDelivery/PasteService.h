#pragma once

// Puts text into the application of a process, as a paste. Throws PasteError
// (or another error of the platform) when the text did not get there.

#include "Integrations/TextDelivery/PasteMode.h"

#include <QCoroTask>
#include <QString>

namespace Corvane {

class PasteService
{
public:
    virtual ~PasteService() = default;
    virtual QCoro::Task<void> paste(QString text, qint32 pid, PasteMode mode) = 0;
};

} // namespace Corvane
