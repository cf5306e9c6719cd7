#include "Integrations/TextDelivery/FakePasteService.h"

namespace Corvane {

QCoro::Task<void> FakePasteService::paste(QString text, qint32 pid, PasteMode mode)
{
    if (m_error)
        std::rethrow_exception(m_error);
    m_pastes.append({std::move(text), pid, mode});
    co_return;
}

} // namespace Corvane
