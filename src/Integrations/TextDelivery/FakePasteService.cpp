/*
 * A set error is rethrown before anything is recorded, so the list holds only pastes that
 * succeeded.
 */
#include "Integrations/TextDelivery/FakePasteService.h"

namespace Corvane {

QCoro::Task<void> FakePasteService::paste(QString text, DictationTarget target, PasteMode mode)
{
    if (m_error)
        std::rethrow_exception(m_error);
    m_pastes.append({std::move(text), target.pid, mode, target.window});
    co_return;
}

} // namespace Corvane
