/*
 * Builds the Markdown text of source and speaker pages, and reads single values back out of an
 * existing source page. Both source renders go through renderPage and differ only in the link
 * target and the id line. The two read functions share frontMatterValue, which finds one key's
 * text in the front matter, and then parse that text. A caller can read the created date of an old
 * page and pass it to render, so that a rewrite keeps the date.
 */
#include "Export/SourcePageRenderer.h"

#include "Export/ExportFormatting.h"
#include "Platform/TextFormat.h"
#include "Export/YamlScalar.h"

#include <QRegularExpression>

namespace Corvane {

namespace {

// The page with both links naming `linkTarget`; `id` adds the id line.
QString renderPage(const TranscriptExportDTO &record, const std::optional<QDateTime> &preservedCreated,
                   const QString &linkTarget, bool withId)
{
    using YamlScalar::scalar;
    const QString &title = record.title;
    // The transcript value is quoted here by hand because YAML would read a bare [[...]] as a
    // nested list; the link text is therefore escaped for the inside of quotes.
    QStringList lines{
        QStringLiteral("---"),
        QLatin1String("title: ") + scalar(QLatin1String("Source - ") + title),
        QLatin1String("created: ") + scalar(iso8601(preservedCreated.value_or(record.createdAt))),
        QLatin1String("transcript: \"")
            + YamlScalar::escapedInsideQuotes(QLatin1String("[[") + linkTarget + QLatin1String("]]"))
            + QLatin1Char('"'),
    };
    if (withId)
        lines << QLatin1String("id: ") + scalar(uuidText(record.id));
    // Title and link target go in unescaped from here on, since the body is Markdown and not YAML.
    lines << QStringLiteral("tags:") << QStringLiteral("  - corvane") << QStringLiteral("  - source")
          << QStringLiteral("---") << QString() << QLatin1String("# Source - ") + title << QString()
          << QLatin1String("> Raw transcript: [[") + linkTarget + QLatin1String("]]");
    const QString summary = record.summary ? record.summary->trimmed() : QString();
    // An absent summary and one of only white space both leave out the heading as well.
    if (!summary.isEmpty())
        lines << QString() << QStringLiteral("## Summary") << QString() << summary;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The value of one front-matter key, unquoted; nothing when absent.
std::optional<QString> frontMatterValue(const QString &pageText, QLatin1StringView key)
{
    if (!pageText.startsWith(QLatin1String("---\n")))
        return std::nullopt;
    // The search starts at the line feed of the opening fence, so an empty block ("---\n---") is
    // found at 3 and gives length 0. For "---\nid: x\n---" the end is 9, and mid(4, 6) takes "id:
    // x" with its line feed. Without a closing fence the rest of the page is searched.
    const qsizetype end = pageText.indexOf(QLatin1String("\n---"), 3);
    const QString frontMatter = pageText.mid(4, end < 0 ? -1 : end - 3);
    // Multiline mode lets ^ and $ match at each line, so the key must start its line; the first
    // such line wins.
    const QRegularExpression line(QLatin1String("^") + QRegularExpression::escape(QString(key))
                                      + QLatin1String(":(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(frontMatter);
    if (!match.hasMatch())
        return std::nullopt;
    QString value = match.captured(1).trimmed();
    // Older pages wrote values bare; YAML-safe pages may quote them.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString SourcePageRenderer::render(const TranscriptExportDTO &record, const std::optional<QDateTime> &preservedCreated)
{
    return renderPage(record, preservedCreated, record.title, false);
}

QString SourcePageRenderer::render(const TranscriptExportDTO &record, const std::optional<QDateTime> &preservedCreated,
                                   const QString &notePage)
{
    return renderPage(record, preservedCreated, notePage, true);
}

std::optional<QDateTime> SourcePageRenderer::readPreservedCreated(const QString &pageText)
{
    const auto value = frontMatterValue(pageText, QLatin1StringView("created"));
    return value ? parseIso8601(*value, FractionalSeconds::Accepted) : std::nullopt;
}

std::optional<QUuid> SourcePageRenderer::readTranscriptId(const QString &pageText)
{
    const auto value = frontMatterValue(pageText, QLatin1StringView("id"));
    return value ? parseUuid(*value) : std::nullopt;
}

QString SpeakerPageRenderer::render(const SpeakerExportDTO &speaker, const QDateTime &firstSeen)
{
    using YamlScalar::scalar;
    // The last empty entry makes the joined text end with a line feed.
    const QStringList lines{
        QStringLiteral("---"),
        QLatin1String("name: ") + scalar(speaker.name),
        QLatin1String("created: ") + scalar(iso8601(firstSeen)),
        QStringLiteral("tags:"),
        QStringLiteral("  - corvane"),
        QStringLiteral("  - speaker"),
        QStringLiteral("---"),
        QString(),
        QLatin1String("# ") + speaker.name,
        QString(),
        QLatin1String("_Notes about ") + speaker.name + QLatin1String("._"),
        QString(),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace Corvane
