#pragma once

// Frames server-sent-event lines into event payloads. Fed one line at a time
// (without its terminator), it gathers the "data:" lines of an event (one
// blank after the colon dropped; several lines joined by a line feed) and
// hands the payload back at the empty line that ends the event. Other fields
// (event, id, retry, comments) are skipped. It only frames: the payload is
// read by the configuration's stream decoder. Splitting bytes into lines
// (CR, LF, CRLF) is HttpLineSplitter's work.

#include <QString>
#include <QStringView>

#include <optional>

namespace Corvane {

class SSEDecoder
{
public:
    // The payload of the event this line completes, or nothing.
    std::optional<QString> feed(QStringView line);
    // The payload of an event left open at the end of the stream, or nothing.
    std::optional<QString> flush();

    const QString &dataBuffer() const { return m_dataBuffer; }

private:
    QString m_dataBuffer;
};

} // namespace Corvane
