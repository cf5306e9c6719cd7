/*
 * Translates text to StyledText in two passes. toStyledText() first finds the code spans, links
 * and bare addresses, and the text between them then goes through emphasised() for bold and
 * italic. Every piece of the input is escaped on its way into the output, so the tags in the
 * result are those added here.
 */
#include "Corvane/DesignSystem/InlineMarkdown.h"

#include <QRegularExpression>
#include <QUrl>

namespace Corvane {

namespace {

QString escaped(const QString &text)
{
    // Escaping comes first; done after the replacement it would turn the <br> tags into visible
    // text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// Bold and italic inside a run that holds no code span and no link.
QString emphasised(const QString &text)
{
    // Bold is tried before italic at each position. Italic text must begin and end with something
    // other than a space, so "2 * 3 * 4" keeps its asterisks.
    static const QRegularExpression marks(QStringLiteral(R"re(\*\*([^*\n]+?)\*\*|\*([^*\s](?:[^*\n]*?[^*\s])?)\*)re"));
    QString html;
    qsizetype cursor = 0;
    for (auto it = marks.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        html += escaped(text.mid(cursor, match.capturedStart() - cursor));
        if (match.capturedLength(1) > 0)
            html += QStringLiteral("<b>") + escaped(match.captured(1)) + QStringLiteral("</b>");
        else
            html += QStringLiteral("<i>") + escaped(match.captured(2)) + QStringLiteral("</i>");
        cursor = match.capturedEnd();
    }
    return html + escaped(text.mid(cursor));
}

QString link(const QString &address, const QString &label)
{
    // toHtmlEscaped() also replaces double quotes, so an address cannot end the href attribute
    // early.
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">") + escaped(label)
        + QStringLiteral("</a>");
}

} // namespace

QString InlineMarkdown::toStyledText(const QString &text)
{
    // The groups are 1 code, 2 label and 3 address of a link, 4 bare address. The leftmost match
    // wins, so asterisks or brackets inside a code span stay literal.
    static const QRegularExpression spans(
        QStringLiteral(R"re(`([^`\n]+)`|\[([^\]\n]+)\]\(([^)\s]+)\)|(https?://[^\s<>()"]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype cursor = 0;
    for (auto it = spans.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        QString tail;
        QString piece;
        if (match.capturedLength(1) > 0) {
            piece = QStringLiteral("<tt>") + escaped(match.captured(1)) + QStringLiteral("</tt>");
        } else if (match.capturedLength(2) > 0) {
            piece = isWebLink(match.captured(3)) ? link(match.captured(3), match.captured(2))
                                                 : emphasised(match.captured(0));
        } else {
            // A bare address ends before the punctuation that closes its sentence.
            QString address = match.captured(4);
            // Taken off from the end and prepended, the tail keeps its order: "?!" loses "!" and
            // then "?", and is written after the link as "?!".
            while (!address.isEmpty() && QStringLiteral(".,;:!?'").contains(address.back())) {
                tail.prepend(address.back());
                address.chop(1);
            }
            piece = isWebLink(address) ? link(address, address) : escaped(address);
        }
        // Marks are sought only within one stretch between spans, so a pair of asterisks that
        // encloses a code span or a link shows as written.
        html += emphasised(text.mid(cursor, match.capturedStart() - cursor)) + piece + escaped(tail);
        cursor = match.capturedEnd();
    }
    return html + emphasised(text.mid(cursor));
}

bool InlineMarkdown::isWebLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace Corvane
