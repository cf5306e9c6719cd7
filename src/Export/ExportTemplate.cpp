#include "Export/ExportTemplate.h"

#include "Export/PlaceholderResolver.h"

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

} // namespace

const QString &ExportTemplate::defaultTemplate()
{
    static const QString text = QStringLiteral(
        "---\n"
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
        const auto context = (start >= fmBegin && start < fmEnd) ? PlaceholderResolver::Context::frontMatter
                                                                  : PlaceholderResolver::Context::body;
        if (const auto value = resolver.resolve(match.captured(1), context))
            out += *value;
        else
            out += match.captured(0);
        cursor = match.capturedEnd(0);
    }
    out += QStringView(templateText).mid(cursor);
    return out;
}

} // namespace Corvane
