#pragma once

// One event of a streamed summary: `Started`, any number of `Delta`s (each
// appended to the summary so far), then exactly one of `Completed` or
// `Failed`, after which the stream finishes. The stream never ends with an
// error of its own.

#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Platform/AsyncChannel.h"

#include <QString>

#include <variant>

namespace Corvane {

namespace SummaryEvent {
struct Started
{
    bool operator==(const Started &) const = default;
};
struct Delta
{
    QString text;
    bool operator==(const Delta &) const = default;
};
struct Completed
{
    SummaryResult result;
    bool operator==(const Completed &) const = default;
};
struct Failed
{
    SummaryError error;
    bool operator==(const Failed &) const = default;
};
} // namespace SummaryEvent

using SummaryStreamEvent =
    std::variant<SummaryEvent::Started, SummaryEvent::Delta, SummaryEvent::Completed, SummaryEvent::Failed>;

// Buffered without limit and fed by the provider's own task; a reader that
// goes away cancels that task.
using SummaryEventStream = AsyncChannel<SummaryStreamEvent>;

} // namespace Corvane
