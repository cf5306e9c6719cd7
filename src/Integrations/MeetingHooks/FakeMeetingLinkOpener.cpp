/*
 * Notes the link first, then answers with the outcome currently set.
 */
#include "Integrations/MeetingHooks/FakeMeetingLinkOpener.h"

namespace Corvane {

QCoro::Task<bool> FakeMeetingLinkOpener::open(QUrl url)
{
    m_opened.append(url);
    co_return m_outcome;
}

} // namespace Corvane
