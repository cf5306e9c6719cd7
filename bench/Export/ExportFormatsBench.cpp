// Exporting a three-hour meeting (4 000 segments, 6 speakers, markers, takes,
// notes and insights) to every file format: the whole document built in
// memory and written atomically to a temporary folder, as an export does.
//
//   build/bench/Export/bench_export_formats [--benchmark_repetitions=3]
//
// Target: Markdown under 50 ms; the PDF with one 10 MB line in seconds. Counters: bytes (size of the file written).
#include "Export/CSVExporter.h"
#include "Export/DOCXExporter.h"
#include "Export/ExportFileWriter.h"
#include "Export/ExportTemplate.h"
#include "Export/HTMLExporter.h"
#include "Export/LogseqExporter.h"
#include "Export/MarkdownExporter.h"
#include "Export/PDFExporter.h"
#include "Export/RoamExporter.h"
#include "Export/SubtitleExporter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Corvane;

const TranscriptExportDTO &threeHourMeeting()
{
    static const TranscriptExportDTO record = [] {
        TranscriptExportDTO r;
        r.title = QStringLiteral("Quarterly planning: \"Roadmap\" – all hands");
        r.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
        r.language = QStringLiteral("en");
        r.modelName = QStringLiteral("whisper-base");
        r.source = QStringLiteral("mixed");
        r.durationSeconds = 3 * 3600;
        r.tags = {QStringLiteral("corvane"), QStringLiteral("transcript")};
        r.summary = QStringLiteral("We agreed on the plan.\n\nBudget & scope are fixed; dates move.");
        const QStringList names = {QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("Chloé"),
                                   QStringLiteral("Dan"),   QStringLiteral("Eve"), QStringLiteral("Farid")};
        for (const QString &name : names)
            r.speakers.append({name, QStringLiteral("#336699"), QStringLiteral("person")});
        const double step = r.durationSeconds / 4000.0; // 2.7 s a segment
        for (int i = 0; i < 4000; ++i) {
            r.segments.append(
                {i * step, i * step + step * 0.9,
                 QStringLiteral("Segment %1: we talk about item <%2> & its \"cost\" — naïvely.").arg(i).arg(i % 17),
                 names[(i / 3) % names.size()]});
        }
        QList<MarkerExportDTO> markers;
        QList<NoteExportDTO> notes;
        for (int i = 0; i < 60; ++i) {
            markers.append({i * 180.0 + 7, QStringLiteral("Marker %1").arg(i)});
            notes.append({i * 180.0 + 11, QStringLiteral("Note %1\nsecond line").arg(i)});
        }
        r.markers = markers;
        r.notes = notes;
        r.takes = QList<TakeExportDTO>{{2, 3600, 3600}, {3, 7200, 3600}};
        r.actionItems = QList<ActionItemExportDTO>{
            {QStringLiteral("Send notes"), QStringLiteral("Ann"), r.createdAt, false}};
        r.decisions = QList<DecisionExportDTO>{{QStringLiteral("Ship"), QStringLiteral("bob")}};
        return r;
    }();
    return record;
}

QString outputPath(const char *name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

template<typename E>
void BM_FileExport(benchmark::State &state, const char *fileName)
{
    const E exporter;
    const TranscriptExportDTO &record = threeHourMeeting();
    const QString path = outputPath(fileName);
    for (auto _ : state)
        exporter.writeFile(record, path);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_MarkdownExport(benchmark::State &state)
{
    // The default template, as a user who never set one gets it.
    const MarkdownExporter exporter{ExportTemplate::defaultTemplate()};
    const TranscriptExportDTO &record = threeHourMeeting();
    const QString path = outputPath("meeting.md");
    for (auto _ : state)
        exporter.writeFile(record, path);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_PDFExport(benchmark::State &state)
{
    const TranscriptExportDTO &record = threeHourMeeting();
    const QString path = outputPath("meeting.pdf");
    for (auto _ : state) {
        const QByteArray bytes = PDFExporter::renderPDF(PDFExporter::attributedDocument(record), record.title);
        ExportFileWriter::writeAtomically(path, bytes);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The same meeting with one segment holding a single 10 MB line (no line
// break, words of every length): layout work must stay bounded by the text's
// length. Target: seconds, not minutes.
void BM_PDFExportOfOneHugeLine(benchmark::State &state)
{
    TranscriptExportDTO record = threeHourMeeting();
    QString line;
    line.reserve(10 * 1024 * 1024);
    for (int i = 0; line.size() < 10 * 1024 * 1024; ++i)
        line += QString(1 + i % 23, QChar(u'a' + i % 26)) + (i % 101 == 0 ? QString(400, u'x') : QString()) + u' ';
    record.segments[1].text = line;
    const QString path = outputPath("huge-line.pdf");
    for (auto _ : state) {
        const QByteArray bytes = PDFExporter::renderPDF(PDFExporter::attributedDocument(record), record.title);
        ExportFileWriter::writeAtomically(path, bytes);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// Registered by name, so the output reads as a table of formats.
const bool registered = [] {
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("markdown", BM_MarkdownExport)->Unit(ms);
    benchmark::RegisterBenchmark("srt", BM_FileExport<SRTExporter>, "meeting.srt")->Unit(ms);
    benchmark::RegisterBenchmark("vtt", BM_FileExport<VTTExporter>, "meeting.vtt")->Unit(ms);
    benchmark::RegisterBenchmark("csv", BM_FileExport<CSVExporter>, "meeting.csv")->Unit(ms);
    benchmark::RegisterBenchmark("logseq", BM_FileExport<LogseqExporter>, "meeting.logseq.md")->Unit(ms);
    benchmark::RegisterBenchmark("roam", BM_FileExport<RoamExporter>, "meeting.roam.json")->Unit(ms);
    benchmark::RegisterBenchmark("html", BM_FileExport<HTMLExporter>, "meeting.html")->Unit(ms);
    benchmark::RegisterBenchmark("docx", BM_FileExport<DOCXExporter>, "meeting.docx")->Unit(ms);
    benchmark::RegisterBenchmark("pdf", BM_PDFExport)->Unit(ms);
    benchmark::RegisterBenchmark("pdf, one 10 MB line", BM_PDFExportOfOneHugeLine)->Unit(ms)->Iterations(1);
    return true;
}();

} // namespace
