#include "Export/ExportTemplate.h"

#include "Export/PageName.h"
#include "Export/PlaceholderResolver.h"
#include "Export/YamlScalar.h"

#include <QRegularExpression>

namespace Corvane {

namespace {

// The span [begin, end) of a front-matter block's content: the template opens
// with a line "---" and a later line "---" closes it.
std::pair<qsizetype, qsizetype> frontMatterSpan(const QString &text)
{
    if (!text.startsWith(QLatin1String("---\n")))
        return {-1, -1};
    qsizetype lineStart = 4;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        if (QStringView(text).mid(lineStart, lineEnd - lineStart) == QLatin1String("---"))
            return {4, lineStart};
        lineStart = lineEnd + 1;
    }
    return {-1, -1};
}

// Whether a quote at `at` opens a quoted scalar: only at the start of a value
// (the line's start, or after a key's colon, a list dash or a flow bracket or
// comma). Elsewhere it is an apostrophe or quote inside a plain scalar.
bool opensQuotedScalar(QStringView line, qsizetype at)
{
    qsizetype i = at - 1;
    while (i >= 0 && (line[i] == u' ' || line[i] == u'\t'))
        --i;
    return i < 0 || QStringView(u":-?[{,").contains(line[i]);
}

// The quoting that a front-matter placeholder at `position` stands in: a
// double- or single-quoted scalar opened earlier on its line, or none.
PlaceholderResolver::Context frontMatterContext(const QString &text, qsizetype position)
{
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
    const QStringView line = QStringView(text).mid(lineStart, position - lineStart);
    enum class Quote { none, doubled, single } quote = Quote::none;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        switch (quote) {
        case Quote::none:
            if ((c == u'"' || c == u'\'') && opensQuotedScalar(line, i))
                quote = c == u'"' ? Quote::doubled : Quote::single;
            else if (c == u'#' && (i == 0 || line[i - 1].isSpace()))
                return PlaceholderResolver::Context::frontMatter; // a comment
            break;
        case Quote::doubled:
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                quote = Quote::none;
            break;
        case Quote::single:
            if (c == u'\'' && i + 1 < line.size() && line[i + 1] == u'\'')
                ++i;
            else if (c == u'\'')
                quote = Quote::none;
            break;
        }
    }
    switch (quote) {
    case Quote::doubled:
        return PlaceholderResolver::Context::frontMatterDoubleQuoted;
    case Quote::single:
        return PlaceholderResolver::Context::frontMatterSingleQuoted;
    case Quote::none:
        break;
    }
    return PlaceholderResolver::Context::frontMatter;
}

// Whether the placeholder [start, end) stands inside a wiki link "[[ ... ]]"
// on its line: such a value names a page, so it is written the way the page's
// file is named, or the link would not resolve.
bool insideWikiLink(const QString &text, qsizetype start, qsizetype end)
{
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), end);
    if (lineEnd < 0)
        lineEnd = text.size();
    const QStringView before = QStringView(text).mid(lineStart, start - lineStart);
    const QStringView after = QStringView(text).mid(end, lineEnd - end);
    const qsizetype open = before.lastIndexOf(u"[[");
    if (open < 0 || before.lastIndexOf(u"]]") > open)
        return false;
    const qsizetype close = after.indexOf(u"]]");
    return close >= 0 && (after.indexOf(u"[[") < 0 || after.indexOf(u"[[") > close);
}

// The title part of the source page's name, for the placeholder [start, end)
// when it is the title in the link "[[Source - {{title}}]]" and the record's
// source page carries a name of its own.
std::optional<QString> sourcePageTitle(const QString &text, qsizetype start, qsizetype end, const QString &name,
                                       const TranscriptExportDTO &dto)
{
    static const QLatin1String prefix("Source - ");
    if (name != QLatin1String("title") || !dto.sourcePageName || !dto.sourcePageName->startsWith(prefix))
        return std::nullopt;
    const qsizetype open = text.lastIndexOf(QLatin1String("[["), start);
    if (open < 0 || QStringView(text).mid(open + 2, start - open - 2) != prefix)
        return std::nullopt;
    const QStringView after = QStringView(text).mid(end);
    if (!after.startsWith(u"]]") && !after.startsWith(u"|"))
        return std::nullopt;
    return dto.sourcePageName->mid(prefix.size());
}

// A page name in the quoting its context needs.
QString quotedFor(PlaceholderResolver::Context context, const QString &page)
{
    switch (context) {
    case PlaceholderResolver::Context::frontMatterDoubleQuoted:
        return YamlScalar::escapedInsideQuotes(page);
    case PlaceholderResolver::Context::frontMatterSingleQuoted:
        return YamlScalar::escapedInsideSingleQuotes(page);
    case PlaceholderResolver::Context::body:
    case PlaceholderResolver::Context::frontMatter:
        break;
    }
    return page;
}

// A page name in the quoting its context needs. A title that leaves no name
// links to the page named after the transcript's id.
QString pageNameIn(PlaceholderResolver::Context context, const QString &name, const QString &value,
                   const TranscriptExportDTO &dto)
{
    const QString page = name == QLatin1String("title") ? PageName::forTitle(value, dto.id) : PageName::forFile(value);
    return quotedFor(context, page);
}

} // namespace

const QString &ExportTemplate::defaultTemplate()
{
    static const QString text = QStringLiteral("---\n"
                                               "id: {{id}}\n"
                                               "title: {{title}}\n"
                                               "source: {{source}}\n"
                                               "created: {{created}}\n"
                                               "duration: {{duration}}\n"
                                               "model: {{model}}\n"
                                               "tags:\n"
                                               "{{tags}}\n"
                                               "speakers:\n"
                                               "{{speakers}}\n"
                                               "language: {{language}}\n"
                                               "summary: {{summary}}\n"
                                               "---\n"
                                               "\n"
                                               "# {{title}}\n"
                                               "\n"
                                               "> Source: [[Source - {{title}}]]\n"
                                               "\n"
                                               "{{body}}\n"
                                               "\n"
                                               "## Notes\n"
                                               "{{notes.body}}");
    return text;
}

QString ExportTemplate::render(const QString &templateText, const TranscriptExportDTO &dto)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*([^}\\s][^}]*?)\\s*\\}\\}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    if (!placeholder.isValid())
        return templateText;

    const auto [fmBegin, fmEnd] = frontMatterSpan(templateText);
    const PlaceholderResolver resolver(dto);
    QString out;
    out.reserve(templateText.size() * 2);
    qsizetype cursor = 0;
    auto it = placeholder.globalMatch(templateText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart(0);
        if (cursor < start)
            out += QStringView(templateText).mid(cursor, start - cursor);
        const auto context = (start >= fmBegin && start < fmEnd) ? frontMatterContext(templateText, start)
                                                                 : PlaceholderResolver::Context::body;
        if (insideWikiLink(templateText, start, match.capturedEnd(0))) {
            if (const auto page = sourcePageTitle(templateText, start, match.capturedEnd(0), match.captured(1), dto))
                out += quotedFor(context, *page);
            else if (const auto value = resolver.resolve(match.captured(1)))
                out += pageNameIn(context, match.captured(1), *value, resolver.dto());
            else
                out += match.captured(0);
        } else if (const auto value = resolver.resolve(match.captured(1), context))
            out += *value;
        else
            out += match.captured(0);
        cursor = match.capturedEnd(0);
    }
    out += QStringView(templateText).mid(cursor);
    return out;
}

} // namespace Corvane
