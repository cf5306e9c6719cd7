/*
 * Collects finished parts as byte arrays and joins them, in the order they were appended, when the
 * body is built. The same boundary opens each part, closes the body and is announced in the
 * content type header, so header and body must come from the same object.
 */
#include "Transcription/Cloud/MultipartFormDataBuilder.h"

#include "Platform/TextFormat.h"

#include <QUuid>

namespace Corvane {

namespace {
constexpr char kCrlf[] = "\r\n";
}

MultipartFormDataBuilder::MultipartFormDataBuilder(QString boundary)
    : m_boundary(std::move(boundary))
{
}

QString MultipartFormDataBuilder::makeBoundary()
{
    return QStringLiteral("corvane-") + uuidText(QUuid::createUuid());
}

QByteArray MultipartFormDataBuilder::quotedParameterValue(const QString &value)
{
    QString cleaned;
    cleaned.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // The Unicode line and paragraph separators go as well; other non-ASCII characters stay
        // and are written as UTF-8.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            continue;
        // The backslash goes in before the character itself, so a"b becomes "a\"b" with the outer
        // quotes.
        if (u == u'"' || u == u'\\')
            cleaned.append(QLatin1Char('\\'));
        cleaned.append(c);
    }
    return QByteArray(1, '"') + cleaned.toUtf8() + '"';
}

QByteArray MultipartFormDataBuilder::dispositionLine(const QString &name) const
{
    // There is no CRLF at the end: appendFile() still adds the filename to this same line, and
    // both callers end it themselves.
    return "--" + m_boundary.toUtf8() + kCrlf + "Content-Disposition: form-data; name=" + quotedParameterValue(name);
}

void MultipartFormDataBuilder::appendText(const QString &name, const QString &value)
{
    QByteArray part = dispositionLine(name);
    part += kCrlf;
    part += kCrlf;
    part += value.toUtf8();
    part += kCrlf;
    m_parts.append(std::move(part));
}

void MultipartFormDataBuilder::appendFile(const QString &name, const QString &filename, const QString &mimeType,
                                          const QByteArray &data)
{
    QByteArray part = dispositionLine(name);
    part += "; filename=" + quotedParameterValue(filename) + kCrlf;
    // The content type is ours (a fixed table), never taken from outside.
    part += "Content-Type: " + mimeType.toUtf8() + kCrlf;
    part += kCrlf;
    part += data;
    part += kCrlf;
    m_parts.append(std::move(part));
}

QString MultipartFormDataBuilder::contentTypeHeaderValue() const
{
    return QStringLiteral("multipart/form-data; boundary=") + m_boundary;
}

QByteArray MultipartFormDataBuilder::build() const
{
    // Six more bytes cover the two dashes before the boundary, the two after it and the final
    // CRLF.
    qsizetype size = m_boundary.size() + 6;
    for (const QByteArray &part : m_parts)
        size += part.size();
    QByteArray body;
    body.reserve(size);
    for (const QByteArray &part : m_parts)
        body += part;
    body += "--" + m_boundary.toUtf8() + "--" + kCrlf;
    return body;
}

} // namespace Corvane
