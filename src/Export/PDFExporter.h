#pragma once

#include "Export/Exporter.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Corvane {

// A paginated US Letter PDF (54 pt margins) with the same sections and line
// texts as the Word document, in the bundled IBM Plex fonts.
class PDFExporter : public Exporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::pdf;

    enum class Style {
        title,
        metadata,
        heading,
        summary,
        bullet,
        speaker,
        segmentTimes,
        segmentText,
        noSegments,
        actionItem,
        noteTime,
        noteBody,
        footer,
    };

    // A piece of text in one style; line feeds end paragraphs.
    struct Run
    {
        QString text;
        Style style;

        bool operator==(const Run &) const = default;
    };
    using StyledText = QList<Run>;

    ExportFormat format() const override { return kFormat; }
    // Composes off the caller's thread, lays out and renders on the main
    // thread (where fonts live) in slices that let the event loop run, writes
    // atomically off it again.
    QCoro::Task<> exportTo(TranscriptExportDTO record, QString filePath) const override;

    static StyledText attributedDocument(const TranscriptExportDTO &record);
    // Must run on the main thread of a QGuiApplication; throws
    // ExporterError::writeFailed when rendering fails.
    static QByteArray renderPDF(const StyledText &text, const QString &title);
};

} // namespace Corvane
