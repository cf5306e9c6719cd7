#include "Integrations/MeetingHooks/FakeVoiceMemoCalendarWriter.h"

namespace Corvane {

QCoro::Task<QString> FakeVoiceMemoCalendarWriter::save(VoiceMemoCalendarEvent event)
{
    m_saved.append(event);
    if (const auto *error = std::get_if<VoiceMemoCalendarWriterError>(&m_outcome))
        throw *error;
    // A copy: co_return of a member would move it away (g++ 12).
    QString identifier = std::get<QString>(m_outcome);
    co_return identifier;
}

} // namespace Corvane
