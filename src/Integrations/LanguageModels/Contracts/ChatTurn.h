#pragma once

// One earlier message of a conversation handed to a chat provider. Coded as
// {"role": "user"|"assistant", "content": text} in that key order; both keys
// are required, any other role fails decoding and other keys are ignored.

#include "Models/ChatRole.h"
#include "Platform/ValueCoding.h"

#include <QHash>
#include <QString>

namespace Corvane {

struct ChatTurn
{
    ChatRole role = ChatRole::user;
    QString content;

    friend bool operator==(const ChatTurn &, const ChatTurn &) = default;
};
CORVANE_VALUE_RECORD(ChatTurn, role, content)

inline size_t qHash(const ChatTurn &turn, size_t seed = 0)
{
    return qHashMulti(seed, rawValue(turn.role), turn.content);
}

} // namespace Corvane
