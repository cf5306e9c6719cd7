#include "Export/SourcePageRenderer.h"

#include "Export/ExportFormatting.h"
#include "Platform/TextFormat.h"
#include "Export/YamlScalar.h"

#include <QRegularExpression>

namespace Corvane {

QString SourcePageRenderer::render(const TranscriptExportDTO &record, const std::optional<QDateTime> &preservedCreated)
{
    using YamlScalar::scalar;
    const QString &title = record.title;
    QStringList lines{
        QStringLiteral("---"),
        QLatin1String("title: ") + scalar(QLatin1String("Source - ") + title),
        QLatin1String("created: ") + scalar(iso8601(preservedCreated.value_or(record.createdAt))),
        QLatin1String("transcript: \"")
            + YamlScalar::escapedInsideQuotes(QLatin1String("[[") + title + QLatin1String("]]")) + QLatin1Char('"'),
        QStringLiteral("tags:"),
        QStringLiteral("  - corvane"),
        QStringLiteral("  - source"),
        QStringLiteral("---"),
        QString(),
        QLatin1String("# Source - ") + title,
        QString(),
        QLatin1String("> Raw transcript: [[") + title + QLatin1String("]]"),
    };
    const QString summary = record.summary ? record.summary->trimmed() : QString();
    if (!summary.isEmpty())
        lines << QString() << QStringLiteral("## Summary") << QString() << summary;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<QDateTime> SourcePageRenderer::readPreservedCreated(const QString &pageText)
{
    if (!pageText.startsWith(QLatin1String("---\n")))
        return std::nullopt;
    const qsizetype end = pageText.indexOf(QLatin1String("\n---"), 3);
    const QString frontMatter = pageText.mid(4, end < 0 ? -1 : end - 3);
    static const QRegularExpression line(QStringLiteral("^created:(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(frontMatter);
    if (!match.hasMatch())
        return std::nullopt;
    QString value = match.captured(1).trimmed();
    // Older pages wrote the date bare; YAML-safe pages may quote it.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return parseIso8601(value, FractionalSeconds::Accepted);
}

QString SpeakerPageRenderer::render(const SpeakerExportDTO &speaker, const QDateTime &firstSeen)
{
    using YamlScalar::scalar;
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
