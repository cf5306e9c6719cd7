/*
 * Throws before recording, so a failed insertion leaves no entry; of the target only the pid is
 * kept.
 */
#include "Integrations/TextDelivery/FakeAccessibilityTextInserter.h"

namespace Corvane {

QCoro::Task<void> FakeAccessibilityTextInserter::insert(QString text, DictationTarget target)
{
    if (m_error)
        std::rethrow_exception(m_error);
    m_insertions.append({std::move(text), target.pid});
    co_return;
}

} // namespace Corvane
