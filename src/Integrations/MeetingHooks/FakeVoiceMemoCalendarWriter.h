#pragma once

#include "Integrations/MeetingHooks/VoiceMemoCalendarWriter.h"
#include "Integrations/MeetingHooks/VoiceMemoCalendarWriterError.h"

#include <QList>

#include <variant>

namespace Corvane {

// Records every entry it is given, then answers with the scripted outcome:
// an identifier, or an error to throw.
class FakeVoiceMemoCalendarWriter final : public VoiceMemoCalendarWriter
{
public:
    using Outcome = std::variant<QString, VoiceMemoCalendarWriterError>;

    explicit FakeVoiceMemoCalendarWriter(Outcome outcome)
        : m_outcome(std::move(outcome))
    {
    }

    QCoro::Task<QString> save(VoiceMemoCalendarEvent event) override;
    void setOutcome(Outcome outcome) { m_outcome = std::move(outcome); }
    const QList<VoiceMemoCalendarEvent> &savedEvents() const { return m_saved; }

private:
    Outcome m_outcome;
    QList<VoiceMemoCalendarEvent> m_saved;
};

} // namespace Corvane
