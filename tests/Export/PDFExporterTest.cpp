/*
 * Checks exported PDF files by reading them back with poppler's command line tools instead of
 * trusting the writer's own data. Each test builds a record, runs the exporter into a temporary
 * folder, and has readPdf collect page size, page count, title and text for comparison. Very long
 * input gets tests of its own, since the exporter lays it out in pieces and text could get lost
 * where the pieces meet. The styled runs and the one-go renderer are also called directly, as a
 * second view of the same document.
 */
#include "Export/ExporterError.h"
#include "Export/PDFExporter.h"
#include "ExportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Page size is kept as pdfinfo prints it, in points, so US Letter reads "612 x 792". A value that
// can't be found stays empty or zero and fails the caller's comparison.
struct PdfFacts
{
    QString pageSize;
    int pages = 0;
    QString title;
    QString text;
};

// What poppler's tools read from the file, independently of the writer.
PdfFacts readPdf(const QString &path)
{
    PdfFacts facts;
    // EXPECT is used here because ASSERT returns without a value, which a function returning
    // PdfFacts can't do. After a failed tool run the function therefore goes on and returns
    // whatever it could read.
    const auto info = ExportTest::runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
    const QString infoText = QString::fromUtf8(info.output);
    // pdfinfo prints one "Key: value" pair per line; the multiline option lets ^ and $ match at
    // each of those lines instead of only at the ends of the whole output.
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+(.*) pts"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression title(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption);
    facts.pageSize = size.match(infoText).captured(1).trimmed();
    facts.pages = pages.match(infoText).captured(1).toInt();
    facts.title = title.match(infoText).captured(1).trimmed();
    // The last argument, "-", makes pdftotext write to standard output instead of to a file beside
    // the PDF.
    const auto text = ExportTest::runTool(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_EQ(text.exitCode, 0) << text.output.toStdString();
    // The layout mode keeps reading order but re-spaces runs of blanks, so
    // texts are compared with white space collapsed.
    facts.text = QString::fromUtf8(text.output).simplified();
    return facts;
}

} // namespace

TEST(PDFExporter, LetterPagesWithEveryTextInReadingOrder)
{
    ExportTest::setTimeZone("UTC");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meeting.pdf"));
    ExportTest::runExport(PDFExporter(), ExportTest::fixture(QStringLiteral("meeting")), path);

    const PdfFacts pdf = readPdf(path);
    EXPECT_EQ(pdf.pageSize, QStringLiteral("612 x 792"));
    EXPECT_GE(pdf.pages, 1);
    EXPECT_EQ(pdf.title, QStringLiteral("Q3: \"Roadmap\" – Café review"));
    // These are pieces of the text in the order a reader meets them, after white space is
    // collapsed. They need not be adjacent, so text between them is not checked.
    const QStringList inOrder = {
        QStringLiteral("Q3: \"Roadmap\" – Café review"),
        QStringLiteral("Date: 2025-03-01T23:30:09Z"),
        QStringLiteral("Duration: 01:02:05"),
        QStringLiteral("Audio: meeting.m4a"),
        QStringLiteral("Summary"),
        QStringLiteral("Next steps agreed."),
        QStringLiteral("Speakers"),
        QStringLiteral("• Alice"),
        QStringLiteral("Transcript"),
        QStringLiteral("Speaker 00:01:06 – 00:01:08"),
        QStringLiteral("Markers"),
        QStringLiteral("• 01:05 Budget"),
        QStringLiteral("Action Items"),
        QStringLiteral("☐ Send notes ( Ann , 2025-03-05)"),
        QStringLiteral("Decisions"),
        QStringLiteral("Ship in Q3 (bob)"),
        QStringLiteral("Takes"),
        QStringLiteral("• Take 03 — starts at 01:30, runs 00:45"),
        QStringLiteral("Notes"),
        QStringLiteral("Room <B> & co"),
        QStringLiteral("Exported by Corvane"),
    };
    // The search resumes behind the last match, so a string that also occurs earlier can't satisfy
    // a later entry. When one is missing the position stays where it was, and the entries after it
    // are still checked on their own.
    qsizetype from = 0;
    for (const QString &expected : inOrder) {
        const qsizetype at = pdf.text.indexOf(expected, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << expected.toStdString() << "\nin:\n"
                         << pdf.text.toStdString();
        if (at >= 0)
            from = at + expected.size();
    }
}

TEST(PDFExporter, EmptyRecordStillFillsOneLetterPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    ExportTest::runExport(PDFExporter(), ExportTest::fixture(QStringLiteral("empty")), path);
    const PdfFacts pdf = readPdf(path);
    EXPECT_EQ(pdf.pageSize, QStringLiteral("612 x 792"));
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Transcript")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("No segments.")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Exported by Corvane")));

    // The runs show what the extracted text can't: which style each piece has, and that an empty
    // title still gives a title run holding just the line end.
    const PDFExporter::StyledText text = PDFExporter::attributedDocument(ExportTest::fixture(QStringLiteral("empty")));
    // Must stop the test when it fails, because the lines below index the second run from the end.
    ASSERT_GE(text.size(), 3);
    EXPECT_EQ(text.front(), (PDFExporter::Run{QStringLiteral("\n"), PDFExporter::Style::title}));
    EXPECT_EQ(text[text.size() - 2],
              (PDFExporter::Run{QStringLiteral("No segments.\n"), PDFExporter::Style::noSegments}));
    EXPECT_EQ(text.back(), (PDFExporter::Run{QStringLiteral("Exported by Corvane\n"), PDFExporter::Style::footer}));
}

TEST(PDFExporter, LongTranscriptRunsOverManyPages)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    // Segments start every 5 seconds and last 4. The last one, number 399, runs from 1995 to 1999
    // seconds, which is 00:33:15 to 00:33:19 in the check below.
    for (int i = 0; i < 400; ++i)
        record.segments.append(
            {i * 5.0, i * 5.0 + 4.0, QStringLiteral("Sentence number %1 of a long meeting.").arg(i), std::nullopt});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    ExportTest::runExport(PDFExporter(), record, path);
    const PdfFacts pdf = readPdf(path);
    // Each segment takes two lines of about 15 pt: far more than one page.
    EXPECT_GT(pdf.pages, 10);
    EXPECT_EQ(pdf.pageSize, QStringLiteral("612 x 792"));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Sentence number 399 of a long meeting.")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Speaker 00:33:15 – 00:33:19")));
}

TEST(PDFExporter, WriteFailureIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    // The exporter must throw and must not create the absent folders on the way; the check after
    // the catch covers the outermost one.
    try {
        ExportTest::runExport(PDFExporter(), ExportTest::fixture(QStringLiteral("empty")), path);
        FAIL() << "expected writeFailed";
    } catch (const ExporterError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral("missing")));
}

// Very long paragraphs are laid out in runs; nothing of the text is lost at
// the cuts, whether the text has spaces or none.
TEST(PDFExporter, VeryLongLinesKeepAllTheirText)
{
    // Each word carries its own number, so a word that is lost or split at a cut is missing from
    // the set by name.
    QString words;
    for (int i = 0; words.size() < 30000; ++i)
        words += QStringLiteral("w%1 ").arg(i);
    words += QStringLiteral("lastword");
    // A single word of 9008 characters offers no space to break at, so the layout has to cut
    // inside it.
    const QString solid = QStringLiteral("start") + QString(9000, u'x') + QStringLiteral("end");
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    record.segments = {{0, 1, words, std::nullopt}, {1, 2, solid, std::nullopt}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long-line.pdf"));
    ExportTest::runExport(PDFExporter(), record, path);
    const PdfFacts pdf = readPdf(path);
    EXPECT_GT(pdf.pages, 1);
    // Every word is there (a reader may order the lines at a cut its own way),
    // and so is every character of the run without spaces.
    const QStringList tokens = pdf.text.split(u' ');
    const QSet<QString> found(tokens.begin(), tokens.end());
    for (const QString &word : words.split(u' '))
        EXPECT_TRUE(found.contains(word)) << word.toStdString();
    // At least, not exactly: the footer's "Exported" also contains an x.
    EXPECT_GE(pdf.text.count(u'x'), 9000);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("startxxx")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("xxxend")));
}

// A segment of megabytes is laid out a slice at a time: the event loop keeps
// running during the export (the window stays responsive), and the document
// is the same as one rendered in one go.
TEST(PDFExporter, AVeryLongSegmentLetsTheEventLoopRunAndGivesTheSameDocument)
{
    QString words;
    for (int i = 0; words.size() < 1'000'000; ++i)
        words += QStringLiteral("w%1 ").arg(i);
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    record.title = QStringLiteral("Long segment");
    // The short second segment shows that the layout carries on properly after the last slice of
    // the long one.
    record.segments = {{0, 600, words, std::nullopt}, {600, 601, QStringLiteral("After it."), std::nullopt}};
    QTemporaryDir dir;

    int turns = 0;
    // A timer with interval 0 fires whenever the event loop gets a turn, so its count tells how
    // often the export gave control back. An export that blocked until done would leave the count
    // near zero.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start();
    const QString sliced = dir.filePath(QStringLiteral("sliced.pdf"));
    ExportTest::runExport(PDFExporter(), record, sliced);
    ticker.stop();
    // The text is a thousand kilobytes: far more than one slice, so the event
    // loop had many turns while it was laid out.
    EXPECT_GT(turns, 20);

    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Renders the same record synchronously, with the title passed separately from the styled
    // text. The file is closed before poppler opens it, so that no buffered bytes are missing.
    file.write(PDFExporter::renderPDF(PDFExporter::attributedDocument(record), record.title));
    file.close();
    const PdfFacts a = readPdf(sliced);
    const PdfFacts b = readPdf(whole);
    // A large page count makes the comparison below meaningful; two nearly empty documents would
    // agree as well.
    EXPECT_GT(a.pages, 100);
    EXPECT_EQ(a.pages, b.pages);
    EXPECT_EQ(a.text, b.text);
    EXPECT_TRUE(a.text.contains(QStringLiteral("After it.")));
}
