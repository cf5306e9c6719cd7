#pragma once

// One piece of reply text, as a configuration's chat line decoder returns it
// for one line of a streamed answer.

#include <QString>

namespace Corvane {

struct ChatStreamDelta
{
    QString text;

    friend bool operator==(const ChatStreamDelta &, const ChatStreamDelta &) = default;
};

} // namespace Corvane
