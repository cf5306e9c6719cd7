/*
 * Supplies the cloud tests with a strict multipart reader, temporary audio files and tiny
 * audio-like byte strings. The reader moves one position through the body, part by part, and gives
 * up with no result as soon as the framing deviates.
 */
#include "CloudTestSupport.h"

#include <QFile>

namespace Corvane::CloudTest {

std::optional<QList<FormPart>> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return std::nullopt;
    const QByteArray boundary = contentType.mid(prefix.size());
    const QByteArray delimiter = "--" + boundary;
    const QByteArray closing = delimiter + "--\r\n";
    if (!body.endsWith(closing))
        return std::nullopt;

    QList<FormPart> parts;
    qsizetype pos = 0;
    // The closing delimiter is cut off up front, so parts must fill everything before this offset.
    // A body that is only the closing delimiter yields an empty list, not a failure.
    const qsizetype end = body.size() - closing.size();
    while (pos < end) {
        if (body.mid(pos, delimiter.size() + 2) != delimiter + "\r\n")
            return std::nullopt;
        pos += delimiter.size() + 2;
        FormPart part;
        for (;;) {
            const qsizetype eol = body.indexOf("\r\n", pos);
            if (eol < 0)
                return std::nullopt;
            const QByteArray line = body.mid(pos, eol - pos);
            pos = eol + 2;
            if (line.isEmpty())
                break;
            part.headerLines.append(line);
        }
        // The line break before a delimiter belongs to the framing, not to the data. Moving on by
        // 2 skips just that break and leaves the position on the next delimiter, or on the closing
        // one, where the loop ends.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return std::nullopt;
        part.data = body.mid(pos, next - pos);
        pos = next + 2;

        for (const QByteArray &line : part.headerLines) {
            if (line.startsWith("Content-Type: ")) {
                part.contentType = line.mid(14);
            } else if (line.startsWith("Content-Disposition: form-data; name=\"")) {
                // 38 is the length of the prefix matched above, so the name starts right after its
                // opening quote.
                const qsizetype nameStart = 38;
                const qsizetype nameEnd = line.indexOf('"', nameStart);
                part.name = line.mid(nameStart, nameEnd - nameStart);
                const QByteArray filenameKey = "; filename=\"";
                const qsizetype f = line.indexOf(filenameKey, nameEnd);
                if (f >= 0 && line.endsWith('"'))
                    part.filename = line.mid(f + filenameKey.size(), line.size() - f - filenameKey.size() - 1);
            }
        }
        parts.append(std::move(part));
    }
    return pos == end ? std::optional(parts) : std::nullopt;
}

// The path is derived from the folder, so m_dir must stay declared before m_path: members are
// initialised in declaration order.
TempAudioFile::TempAudioFile(const QString &fileName, const QByteArray &bytes)
    : m_path(m_dir.filePath(fileName))
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QUrl TempAudioFile::url() const
{
    return QUrl::fromLocalFile(m_path);
}
QString TempAudioFile::path() const
{
    return m_path;
}

QByteArray wavBytes()
{
    // The explicit length keeps the zero bytes; without it the array would end at the first one,
    // after 5 bytes.
    return QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(24, '\x01');
}

QByteArray m4aBytes()
{
    // The literal is split because the "f" of "ftyp" is a hex digit and would otherwise be read as
    // part of the \x20 escape.
    return QByteArray("\x00\x00\x00\x20"
                      "ftypM4A \x00\x00\x00\x00",
                      16)
        + QByteArray(16, '\x02');
}

} // namespace Corvane::CloudTest
