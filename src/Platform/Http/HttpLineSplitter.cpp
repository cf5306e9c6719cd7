/*
 * Cuts incoming bytes into lines, carrying the unfinished tail in m_pending and the memory of a
 * final CR in m_skipLineFeed from one call to the next.
 */
#include "Platform/Http/HttpLineSplitter.h"

namespace Corvane {

QList<QByteArray> HttpLineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (c == '\n') {
                start = i + 1;
                continue;
            }
        }
        if (c != '\n' && c != '\r')
            continue;
        m_pending.append(bytes.sliced(start, i - start));
        lines.append(std::exchange(m_pending, QByteArray()));
        // Feeding "a\r" yields "a" at once; if the next piece is "\nb", its LF is dropped instead
        // of yielding an empty line.
        m_skipLineFeed = c == '\r';
        start = i + 1;
    }
    m_pending.append(bytes.sliced(start));
    return lines;
}

std::optional<QByteArray> HttpLineSplitter::finish()
{
    m_skipLineFeed = false;
    if (m_pending.isEmpty())
        return std::nullopt;
    return std::exchange(m_pending, QByteArray());
}

} // namespace Corvane
