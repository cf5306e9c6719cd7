#pragma once

// The events of one vault-chat answer: Started first; Citations once, before
// any text (also when empty); then the provider's Deltas; Completed with the
// provider's whole answer and the same citations; or Failed (always a
// ChatError). The stream then finishes; it never ends with an exception.

#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Models/Citation.h"
#include "Platform/AsyncChannel.h"

#include <QString>

#include <variant>
#include <vector>

namespace Corvane {

namespace VaultChatEvent {
struct Started
{
    bool operator==(const Started &) const = default;
};
struct Citations
{
    std::vector<Citation> refs;
    bool operator==(const Citations &) const = default;
};
struct Delta
{
    QString text;
    bool operator==(const Delta &) const = default;
};
struct Completed
{
    QString message;
    std::vector<Citation> citations;
    bool operator==(const Completed &) const = default;
};
struct Failed
{
    ChatError error;
    bool operator==(const Failed &) const = default;
};
} // namespace VaultChatEvent

using VaultChatStreamEvent = std::variant<VaultChatEvent::Started, VaultChatEvent::Citations, VaultChatEvent::Delta,
                                          VaultChatEvent::Completed, VaultChatEvent::Failed>;
using VaultChatEventStream = AsyncChannel<VaultChatStreamEvent>;

} // namespace Corvane
