#pragma once

// One event of a chat answer streamed in the OpenAI shape (server-sent
// events), carrying `text` as the next piece of the answer.

#include <QByteArray>

namespace Corvane::Testing {

inline QByteArray delta(const char *text)
{
    return QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"") + text + "\"}}]}\n\n";
}

} // namespace Corvane::Testing
