#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// The segments as a spreadsheet table: a UTF-8 byte-order mark, a fixed header
// and one LF-terminated row per segment.
class CSVExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::csv;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override;

    static QString render(const QList<SegmentExportDTO> &segments);
    // HH:MM:SS.mmm, milliseconds rounded half up; negative or non-finite
    // values give 00:00:00.000.
    static QString timecode(double seconds);
    // Always quoted, inner quotes doubled. A value that a spreadsheet would
    // run as a formula (starting with = + - @) gets a leading apostrophe.
    static QString escape(const QString &value);
};

} // namespace Corvane
