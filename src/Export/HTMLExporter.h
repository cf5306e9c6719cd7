#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// One self-contained HTML5 page: embedded stylesheet with light and dark
// colours, no scripts, no outside resources.
class HTMLExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::html;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override;

    static QString render(const TranscriptExportDTO &record);
    // & < > " ' as entities; characters XML forbids are dropped first so the
    // page also parses as XHTML.
    static QString escape(const QString &value);
    static QString clockTime(double seconds);
    static QString shortTime(double seconds);
    static const QString &stylesheet();
};

} // namespace Corvane
