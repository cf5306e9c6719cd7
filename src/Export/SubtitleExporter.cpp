#include "Export/SubtitleExporter.h"

#include "Export/PlainText.h"

#include <cmath>
#include <cstdint>

namespace Corvane {

QString SubtitleExporter::timecode(double seconds) const
{
    const char sep = millisecondSeparator();
    const double ms = std::isfinite(seconds) && seconds >= 0 ? std::round(seconds * 1000.0) : 0.0;
    // Beyond a 64-bit millisecond count the format has nothing sensible to
    // show: write the zero time like any other unusable value.
    const auto total = ms < 9.2233720368547758e18 ? static_cast<std::int64_t>(ms) : std::int64_t{0};
    return QString::asprintf("%02lld:%02lld:%02lld%c%03lld", static_cast<long long>(total / 3600000),
                             static_cast<long long>((total / 60000) % 60), static_cast<long long>((total / 1000) % 60),
                             sep, static_cast<long long>(total % 1000));
}

QString SubtitleExporter::timecodeLine(double start, double end) const
{
    return timecode(start) + QLatin1String(" --> ") + timecode(end);
}

QString SubtitleExporter::render(const QList<SegmentExportDTO> &segments) const
{
    QStringList lines = header();
    qsizetype number = 1;
    for (const SegmentExportDTO &segment : segments) {
        QStringList textLines;
        // A NUL or other control would end or garble the cue list for readers.
        const QString text = cueText(PlainText::withLineFeeds(segment.text));
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            QString content = line;
            if (content.endsWith(QLatin1Char('\r')))
                content.chop(1);
            if (!content.trimmed().isEmpty())
                textLines.append(content);
        }
        if (textLines.isEmpty())
            continue;
        if (numbersCues())
            lines.append(QString::number(number++));
        lines.append(timecodeLine(segment.startSeconds, segment.endSeconds));
        lines.append(textLines);
        lines.append(QString());
    }
    // The last cue's empty line (or the header's) makes the file end with
    // exactly one line feed.
    return lines.join(QLatin1Char('\n'));
}

QString VTTExporter::cueText(const QString &text) const
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

} // namespace Corvane
