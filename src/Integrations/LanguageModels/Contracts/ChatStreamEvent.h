#pragma once

// One event of a streamed chat reply. A stream carries `Started` first, then
// any number of `Delta`s (each appended to the text so far), then exactly one
// of `Completed` (the whole reply) or `Failed`, and then finishes.

#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Platform/AsyncChannel.h"

#include <QString>

#include <variant>

namespace Corvane {

namespace ChatEvent {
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
    QString message;
    bool operator==(const Completed &) const = default;
};
struct Failed
{
    ChatError error;
    bool operator==(const Failed &) const = default;
};
} // namespace ChatEvent

using ChatStreamEvent = std::variant<ChatEvent::Started, ChatEvent::Delta, ChatEvent::Completed, ChatEvent::Failed>;

// The stream a provider returns: buffered without limit, fed by the provider's
// own task; a reader that goes away cancels that task.
using ChatEventStream = AsyncChannel<ChatStreamEvent>;

} // namespace Corvane
