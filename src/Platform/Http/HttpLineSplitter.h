#pragma once

// Splits a body that arrives in pieces into text lines, the way server-sent
// events and newline-delimited JSON define them: a line ends at CR LF, at LF
// or at a lone CR, and the terminator is not part of the line. Empty lines are
// delivered (they end events). Pieces may split anywhere, a CR LF pair or a
// multi-byte character included: the lines are the same as for the whole body
// at once. Lines are bytes; decode them once they are whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace Corvane {

class HttpLineSplitter
{
public:
    // Every line the new bytes complete, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // At the end of the body: the last line when it had no terminator.
    std::optional<QByteArray> finish();

private:
    QByteArray m_pending;
    bool m_skipLineFeed = false; // the previous piece ended in CR: a leading LF belongs to it
};

} // namespace Corvane
