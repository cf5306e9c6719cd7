#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Corvane {

// Builds a multipart/form-data body in memory, one part after another, with
// the exact byte layout the speech services expect.
class MultipartFormDataBuilder
{
public:
    explicit MultipartFormDataBuilder(QString boundary);

    // "corvane-" followed by a fresh upper-case UUID; one per request.
    static QString makeBoundary();

    void appendText(const QString &name, const QString &value);
    void appendFile(const QString &name, const QString &filename, const QString &mimeType, const QByteArray &data);

    const QString &boundary() const { return m_boundary; }
    QString contentTypeHeaderValue() const;
    QByteArray build() const;

    // A header parameter value fit for a quoted-string: backslashes and
    // quotes escaped, CR, LF and other control characters dropped, so a file
    // name from disk can never end the header line or add a header.
    static QByteArray quotedParameterValue(const QString &value);

private:
    QByteArray dispositionLine(const QString &name) const;

    QString m_boundary;
    QList<QByteArray> m_parts;
};

} // namespace Corvane
