#pragma once

#include "Export/FileExporter.h"

namespace Corvane {

// The cue loop SubRip and WebVTT share: one cue per segment, times rounded
// to the millisecond (half away from zero, carrying into larger fields).
//
// A cue ends at its first blank line in both formats, so blank lines inside a
// text are dropped and a segment with no text left is skipped (numbering
// stays consecutive); otherwise a reader would lose or misnumber cues.
class SubtitleExporter : public FileExporter
{
public:
    QByteArray fileData(const TranscriptExportDTO &record) const override { return render(record.segments).toUtf8(); }

    QString render(const QList<SegmentExportDTO> &segments) const;
    QString timecodeLine(double start, double end) const;
    QString timecode(double seconds) const;

protected:
    virtual char millisecondSeparator() const = 0;
    virtual bool numbersCues() const = 0;
    virtual QStringList header() const = 0;
    // The cue text as written, before blank lines are collapsed.
    virtual QString cueText(const QString &text) const { return text; }
};

class SRTExporter : public SubtitleExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::srt;
    ExportFormat format() const override { return kFormat; }

protected:
    char millisecondSeparator() const override { return ','; }
    bool numbersCues() const override { return true; }
    QStringList header() const override { return {}; }
};

// WebVTT also escapes &, < and > (and with them "-->"), which would
// otherwise start markup or end the cue timing.
class VTTExporter : public SubtitleExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::vtt;
    ExportFormat format() const override { return kFormat; }

protected:
    char millisecondSeparator() const override { return '.'; }
    bool numbersCues() const override { return false; }
    QStringList header() const override { return {QStringLiteral("WEBVTT"), QString()}; }
    QString cueText(const QString &text) const override;
};

} // namespace Corvane
