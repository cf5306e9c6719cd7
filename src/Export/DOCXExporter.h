#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// A Word document: the three-part WordprocessingML package (content types,
// package relationships, document) in a stored ZIP.
class DOCXExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::docx;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override { return package(record); }

    static QByteArray package(const TranscriptExportDTO &record);
    static QString documentXML(const TranscriptExportDTO &record);
    static const QString &contentTypesXML();
    static const QString &relationshipsXML();
    // & < > " ' as entities, after dropping the characters XML 1.0 forbids
    // (Word refuses a document holding them).
    static QString escapeXML(const QString &text);
};

} // namespace Corvane
