#pragma once

#include "Export/FileExporter.h"

#include <variant>

namespace Corvane {

// One Logseq page: "key:: value" page properties, then an outline in which
// segments, markers, take breaks and notes are merged in time order under
// speaker blocks.
class LogseqExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::logseq;

    struct Event
    {
        std::variant<SegmentExportDTO, MarkerExportDTO, TakeExportDTO, NoteExportDTO> payload;

        double time() const;
        int rank() const; // take break 0, marker and note 1, segment 2
    };

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override { return page(record).toUtf8(); }

    static QString page(const TranscriptExportDTO &record);
    static QString pageProperties(const TranscriptExportDTO &record);
    static QString blocks(const TranscriptExportDTO &record);
    static QString timecode(double seconds);
    static QString sanitizedPageName(const QString &text);
};

} // namespace Corvane
