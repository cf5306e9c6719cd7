#include "Integrations/MeetingHooks/FakeMeetingLinkPasteboard.h"

namespace Corvane {

QCoro::Task<std::optional<QString>> FakeMeetingLinkPasteboard::readLink()
{
    ++m_reads;
    std::optional<QString> staged = m_staged; // never co_return a member (g++ 12 moves it)
    co_return staged;
}

} // namespace Corvane
