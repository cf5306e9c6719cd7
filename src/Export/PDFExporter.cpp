#include "Export/PDFExporter.h"

#include "Export/DocumentLineText.h"
#include "Export/ExportFileWriter.h"
#include "Export/ExportFonts.h"
#include "Export/ExportFormatting.h"
#include "Platform/SerialService.h"
#include "Platform/TextFormat.h"
#include "Export/ExporterError.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>
#include <variant>

namespace Corvane {

namespace {

using Style = PDFExporter::Style;

constexpr qreal kPageWidth = 612;
constexpr qreal kPageHeight = 792;
constexpr qreal kMargin = 54;

const QColor kLabel(0, 0, 0);
const QColor kSecondary(0x6b, 0x6b, 0x6b);

struct StyleSpec
{
    bool mono;
    qreal size;
    QFont::Weight weight;
    bool secondary;
    qreal before;
    qreal after;
    qreal firstLineIndent;
    qreal headIndent;
    bool centred;
};

StyleSpec spec(Style style)
{
    switch (style) {
    case Style::title:
        return {false, 24, QFont::Bold, false, 0, 6, 0, 0, false};
    case Style::metadata:
        return {false, 10, QFont::Normal, true, 0, 2, 0, 0, false};
    case Style::heading:
        return {false, 16, QFont::DemiBold, false, 16, 6, 0, 0, false};
    case Style::summary:
        return {false, 11, QFont::Normal, false, 0, 4, 0, 0, false};
    case Style::bullet:
        return {false, 11, QFont::Normal, false, 0, 2, 0, 14, false};
    case Style::speaker:
        return {false, 12, QFont::DemiBold, false, 6, 1, 0, 0, false};
    case Style::segmentTimes:
        return {true, 10, QFont::Normal, true, 6, 1, 0, 0, false};
    case Style::segmentText:
        return {false, 11, QFont::Normal, false, 0, 4, 0, 0, false};
    case Style::noSegments:
        return {false, 11, QFont::Normal, true, 0, 0, 0, 0, false};
    case Style::actionItem:
        return {false, 11, QFont::Normal, false, 0, 2, 0, 18, false};
    case Style::noteTime:
        return {true, 10, QFont::Normal, true, 4, 1, 14, 14, false};
    case Style::noteBody:
        return {false, 11, QFont::Normal, false, 0, 4, 14, 14, false};
    case Style::footer:
        return {false, 9, QFont::Normal, true, 16, 0, 0, 0, true};
    }
    return {false, 11, QFont::Normal, false, 0, 0, 0, 0, false};
}

QTextCharFormat charFormat(Style style)
{
    const StyleSpec s = spec(style);
    QTextCharFormat format;
    QFont font(s.mono ? ExportFonts::monoFamily() : ExportFonts::sansFamily());
    if (s.mono)
        font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(s.size);
    font.setWeight(s.weight);
    format.setFont(font);
    format.setForeground(s.secondary ? kSecondary : kLabel);
    return format;
}

QTextBlockFormat blockFormat(Style style)
{
    const StyleSpec s = spec(style);
    QTextBlockFormat format;
    format.setTopMargin(s.before);
    format.setBottomMargin(s.after);
    // The indent of the following lines is the left margin; the first line
    // is shifted from there.
    format.setLeftMargin(s.headIndent);
    format.setTextIndent(s.firstLineIndent - s.headIndent);
    format.setAlignment(s.centred ? Qt::AlignHCenter : Qt::AlignLeft);
    return format;
}

// The text layout works a paragraph at a time and its cost grows much faster
// than the paragraph's length: a single line of megabytes would take many
// minutes. Long paragraphs are laid out in runs of at most this many
// characters, each cut at a space near its end where there is one.
constexpr qsizetype kLayoutRun = 2000;

QStringList layoutRuns(const QString &text)
{
    QStringList runs;
    qsizetype from = 0;
    while (text.size() - from > kLayoutRun) {
        qsizetype cut = from + kLayoutRun;
        const qsizetype space = QStringView(text).mid(from + kLayoutRun / 2, kLayoutRun / 2).lastIndexOf(u' ');
        if (space >= 0)
            cut = from + kLayoutRun / 2 + space + 1;
        else if (text[cut].isLowSurrogate())
            --cut; // never split a character
        runs.append(text.mid(from, cut - from));
        from = cut;
    }
    runs.append(text.mid(from));
    return runs;
}

class Composer
{
public:
    void line(const QString &text, Style style) { m_runs.append({text + QLatin1Char('\n'), style}); }
    void heading(const QString &text) { line(text, Style::heading); }
    void bullet(const QString &text) { line(QStringLiteral("•  ") + text, Style::bullet); }
    void run(const QString &text, Style style) { m_runs.append({text, style}); }
    PDFExporter::StyledText take() { return std::move(m_runs); }

private:
    PDFExporter::StyledText m_runs;
};

} // namespace

PDFExporter::StyledText PDFExporter::attributedDocument(const TranscriptExportDTO &r)
{
    Composer c;
    c.line(r.title, Style::title);
    c.line(QLatin1String("Date: ") + iso8601(r.createdAt), Style::metadata);
    if (r.durationSeconds > 0)
        c.line(QLatin1String("Duration: ") + clockString(r.durationSeconds), Style::metadata);
    if (!r.modelName.isEmpty())
        c.line(QLatin1String("Model: ") + r.modelName, Style::metadata);
    if (!r.language.isEmpty())
        c.line(QLatin1String("Language: ") + r.language, Style::metadata);
    if (!r.source.isEmpty())
        c.line(QLatin1String("Source: ") + r.source, Style::metadata);
    if (r.audioFilename && !r.audioFilename->isEmpty())
        c.line(QLatin1String("Audio: ") + *r.audioFilename, Style::metadata);
    if (!r.tags.isEmpty())
        c.line(QLatin1String("Tags: ") + r.tags.join(QStringLiteral(", ")), Style::metadata);

    if (r.summary && !r.summary->isEmpty()) {
        c.heading(QStringLiteral("Summary"));
        QStringList pieces = r.summary->split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            pieces.append(*r.summary);
        for (const QString &piece : pieces)
            c.line(piece, Style::summary);
    }

    if (!r.speakers.isEmpty()) {
        c.heading(QStringLiteral("Speakers"));
        for (const SpeakerExportDTO &s : r.speakers)
            c.bullet(s.name);
    }

    c.heading(QStringLiteral("Transcript"));
    if (r.segments.isEmpty()) {
        c.line(QStringLiteral("No segments."), Style::noSegments);
    } else {
        for (const SegmentExportDTO &s : r.segments) {
            c.run(s.speakerName.value_or(QStringLiteral("Speaker")), Style::speaker);
            c.line(QLatin1String("   ") + clockString(s.startSeconds) + QStringLiteral(" – ")
                       + clockString(s.endSeconds),
                   Style::segmentTimes);
            c.line(s.text, Style::segmentText);
        }
    }

    if (r.markers && !r.markers->isEmpty()) {
        c.heading(QStringLiteral("Markers"));
        for (const MarkerExportDTO &m : *r.markers)
            c.bullet(DocumentLineText::marker(m));
    }

    if (r.actionItems && !r.actionItems->isEmpty()) {
        c.heading(QStringLiteral("Action Items"));
        for (const ActionItemExportDTO &a : *r.actionItems)
            c.line(DocumentLineText::actionItem(a), Style::actionItem);
    }

    if (r.decisions && !r.decisions->isEmpty()) {
        c.heading(QStringLiteral("Decisions"));
        for (const DecisionExportDTO &d : *r.decisions)
            c.bullet(DocumentLineText::decision(d));
    }

    if (r.takes && !r.takes->isEmpty()) {
        c.heading(QStringLiteral("Takes"));
        for (const TakeExportDTO &t : *r.takes)
            c.bullet(DocumentLineText::take(t));
    }

    if (r.notes && !r.notes->isEmpty()) {
        c.heading(QStringLiteral("Notes"));
        for (const NoteExportDTO &n : *r.notes) {
            c.line(minuteSecondString(n.timecodeSeconds), Style::noteTime);
            c.line(n.body, Style::noteBody);
        }
    }

    c.line(QStringLiteral("Exported by Corvane"), Style::footer);
    return c.take();
}

namespace {

// Lays the styled text out into a paginated document and paints its pages, a
// slice at a time, so a caller on the main thread can let the event loop run
// between slices (a single segment of megabytes takes seconds). The document
// is the same however it was sliced.
class PdfRendering
{
public:
    PdfRendering(const PDFExporter::StyledText &text, const QString &title)
        : m_text(text)
        , m_buffer(&m_bytes)
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw ExporterError::writeFailed(QStringLiteral("PDF rendering needs a running GUI application"));
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            throw ExporterError::writeFailed(QStringLiteral("PDF rendering must run on the main thread"));
        ExportFonts::ensureRegistered();

        m_buffer.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setResolution(72); // one device pixel per point
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("Corvane"));
        m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                            QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        m_document.documentLayout()->setPaintDevice(m_writer.get());
        m_document.setDocumentMargin(0);
        m_document.setPageSize(QSizeF(kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin));
        m_cursor = QTextCursor(&m_document);
    }

    // Does the next slice of the work: about `characters` more of the text
    // laid out, or once all of it is, a few more pages painted. True when
    // the document is complete.
    bool step(qsizetype characters)
    {
        if (m_run < m_text.size()) {
            // One edit block per slice: the layout runs once for the slice
            // instead of after every insertion.
            m_cursor.beginEditBlock();
            qsizetype added = 0;
            while (m_run < m_text.size() && added < characters)
                added += insertNext();
            m_cursor.endEditBlock();
            m_document.pageCount(); // lays out what this slice added
            return false;
        }
        if (!m_painter) {
            m_pageCount = m_document.pageCount();
            m_painter = std::make_unique<QPainter>(m_writer.get());
            if (!m_painter->isActive())
                throw ExporterError::writeFailed(QStringLiteral("PDF rendering could not start a page"));
        }
        for (int painted = 0; m_page < m_pageCount && painted < kPagesPerSlice; ++painted)
            paintPage(m_page++);
        return m_page >= m_pageCount;
    }

    QByteArray finish()
    {
        m_painter.reset(); // ends the last page and the file
        m_buffer.close();
        if (m_bytes.isEmpty() || !m_bytes.startsWith("%PDF"))
            throw ExporterError::writeFailed(QStringLiteral("PDF rendering produced no document"));
        return m_bytes;
    }

private:
    // The document is paginated at the printable area's size: each page is
    // its own slice of the layout, drawn without page numbers, in black
    // unless a format says otherwise.
    void paintPage(int page)
    {
        if (page > 0)
            m_writer->newPage();
        const QSizeF size = m_document.pageSize();
        const QRectF view(0, page * size.height(), size.width(), size.height());
        m_painter->save();
        m_painter->translate(0, -view.top());
        m_painter->setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        m_document.documentLayout()->draw(m_painter.get(), context);
        m_painter->restore();
    }

    static constexpr int kPagesPerSlice = 4;

    // Inserts the next layout run of the current line; returns its length.
    qsizetype insertNext()
    {
        const PDFExporter::Run &run = m_text[m_run];
        if (m_line == 0 && m_piece == 0)
            m_lines = run.text.split(QLatin1Char('\n'));
        if (m_piece == 0) {
            m_pieces = layoutRuns(m_lines[m_line]);
            if (m_atBlockStart) {
                m_cursor.setBlockFormat(blockFormat(run.style));
                m_cursor.setBlockCharFormat(charFormat(run.style));
                m_atBlockStart = false;
            }
        }
        const QTextCharFormat format = charFormat(run.style);
        if (m_piece > 0) {
            // The paragraph goes on in the next block, without the spacing
            // between paragraphs.
            QTextBlockFormat ending = m_cursor.blockFormat();
            ending.setBottomMargin(0);
            m_cursor.setBlockFormat(ending);
            QTextBlockFormat continuing = blockFormat(run.style);
            continuing.setTopMargin(0);
            continuing.setTextIndent(0);
            m_cursor.insertBlock(continuing, format);
        }
        const QString &piece = m_pieces[m_piece];
        if (!piece.isEmpty())
            m_cursor.insertText(piece, format);
        if (++m_piece < m_pieces.size())
            return piece.size() + 1;
        m_piece = 0;
        const bool lineEnds = m_line + 1 < m_lines.size();
        const bool lastLine = m_run + 1 == m_text.size() && m_line + 2 == m_lines.size() && m_lines.back().isEmpty();
        if (lineEnds && !lastLine) {
            m_cursor.insertBlock();
            m_atBlockStart = true;
        }
        if (++m_line >= m_lines.size()) {
            m_line = 0;
            ++m_run;
        }
        return piece.size() + 1;
    }

    const PDFExporter::StyledText &m_text;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QTextDocument m_document;
    QTextCursor m_cursor;
    // Painting: after the layout, a page at a time.
    std::unique_ptr<QPainter> m_painter;
    int m_pageCount = 0;
    int m_page = 0;
    // Where the insertion stands: run, line of the run, layout run of the line.
    qsizetype m_run = 0;
    qsizetype m_line = 0;
    qsizetype m_piece = 0;
    QStringList m_lines;
    QStringList m_pieces;
    bool m_atBlockStart = true;
};

// How much text one slice lays out before the event loop gets a turn.
constexpr qsizetype kSliceCharacters = 16000;

} // namespace

QByteArray PDFExporter::renderPDF(const StyledText &text, const QString &title)
{
    PdfRendering rendering(text, title);
    while (!rendering.step(kSliceCharacters)) {}
    return rendering.finish();
}

QCoro::Task<> PDFExporter::exportTo(TranscriptExportDTO record, QString filePath) const
{
    // Temporaries stay out of co_await expressions: this compiler destroys
    // some of them twice across a suspension.
    QFuture<StyledText> composing = QtConcurrent::run([record] { return attributedDocument(record); });
    const StyledText text = co_await composing;
    // Back on the caller's (main) thread for layout and rendering, a slice at
    // a time so the window keeps answering during a long transcript.
    QByteArray bytes;
    {
        PdfRendering rendering(text, record.title);
        while (!rendering.step(kSliceCharacters))
            co_await yieldToEventLoop();
        bytes = rendering.finish();
    }
    QFuture<std::optional<QString>> writing = QtConcurrent::run([bytes, filePath]() -> std::optional<QString> {
        try {
            ExportFileWriter::writeAtomically(filePath, bytes);
            return std::nullopt;
        } catch (const ExporterError &error) {
            return error.message();
        }
    });
    const std::optional<QString> failure = co_await writing;
    if (failure)
        throw ExporterError::writeFailed(*failure);
}

} // namespace Corvane
