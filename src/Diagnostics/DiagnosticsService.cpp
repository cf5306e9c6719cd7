#include "Diagnostics/DiagnosticsService.h"

#include <QTextBoundaryFinder>

namespace Corvane {

namespace {

constexpr int kBodyLimit = 2000;

// The first `limit` user-perceived characters, or nothing when the text is
// not longer than that.
std::optional<QString> truncatedTo(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return std::nullopt; // ran out first: short enough
        position = next;
        ++count;
    }
    if (position >= text.size())
        return std::nullopt;
    return text.left(position);
}

QByteArray queryPart(const QString &value)
{
    // Everything but the unreserved characters is escaped, "+" and "&" too,
    // so every mail program reads the text back unchanged.
    return QUrl::toPercentEncoding(value);
}

} // namespace

std::optional<QUrl> DiagnosticsService::mailtoLink(const QString &recipient, const DiagnosticReport &report,
                                                   const QString &payload)
{
    const QString subject = QStringLiteral("Corvane diagnostic report — ") + report.id;
    QString body;
    if (const std::optional<QString> cut = truncatedTo(payload, kBodyLimit))
        body = *cut + QStringLiteral("\n\n(truncated — full report at ") + report.filePath + QLatin1Char(')');
    else
        body = payload + QStringLiteral("\n\nFull report at ") + report.filePath;

    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    url.setQuery(QString::fromLatin1(QByteArray("subject=") + queryPart(subject) + "&body=" + queryPart(body)),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace Corvane
