/*
 * Renders the segments into one string, row by row, and encodes it as UTF-8 at the end. Only the
 * speaker and text cells pass through escape, since the index and timecodes cannot contain a comma
 * or quote.
 */
#include "Export/CSVExporter.h"

#include "Export/PlainText.h"

#include <cmath>
#include <cstdint>

namespace Corvane {

QString CSVExporter::timecode(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00:00.000");
    // Rounding happens once, on whole milliseconds, so a carry reaches every field: 59.9996 s
    // becomes 60000 ms and prints 00:01:00.000.
    const double scaled = std::floor(seconds * 1000.0 + 0.5);
    // The limit is 2^63, the first value too large for the cast below, which would be undefined.
    if (scaled >= 9.2233720368547758e18)
        return QStringLiteral("00:00:00.000");
    const auto total = static_cast<std::int64_t>(scaled);
    // Hours are not wrapped, so 360000 s prints 100:00:00.000.
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", static_cast<long long>(total / 3600000),
                             static_cast<long long>((total / 60000) % 60), static_cast<long long>((total / 1000) % 60),
                             static_cast<long long>(total % 1000));
}

QString CSVExporter::escape(const QString &value)
{
    // Cleaning comes first so that the formula test sees the character that will really open the
    // cell.
    QString cell = PlainText::withoutControlCharacters(value);
    // A spreadsheet reads a cell starting with any of these as a formula.
    if (!cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString CSVExporter::render(const QList<SegmentExportDTO> &segments)
{
    QString out = QStringLiteral("\uFEFFindex,startTimecode,endTimecode,speaker,text\n");
    qsizetype index = 1;
    for (const SegmentExportDTO &segment : segments) {
        // Rows count from 1, and a missing speaker name gives an empty quoted cell.
        out += QString::number(index++) + QLatin1Char(',') + timecode(segment.startSeconds) + QLatin1Char(',')
            + timecode(segment.endSeconds) + QLatin1Char(',') + escape(segment.speakerName.value_or(QString()))
            + QLatin1Char(',') + escape(segment.text) + QLatin1Char('\n');
    }
    return out;
}

QByteArray CSVExporter::fileData(const TranscriptExportDTO &record) const
{
    return render(record.segments).toUtf8();
}

} // namespace Corvane
