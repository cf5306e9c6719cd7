/*
 * Renders a transcript record as the main document of a Word file and packs it with the two fixed
 * parts that let a reader find it. documentXML walks the record in a fixed order and feeds a
 * writer that appends one paragraph after another to a single string. Text from the record is
 * escaped inside the writer, and only literal markup goes in through raw. package then encodes the
 * three parts as UTF-8, as their XML declarations state, and hands them to the archive builder.
 */
#include "Export/DOCXExporter.h"

#include "Export/DocumentLineText.h"
#include "Export/DOCXArchiveBuilder.h"
#include "Export/ExportFormatting.h"
#include "Platform/TextFormat.h"
#include "Export/XmlText.h"

namespace Corvane {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
const QString kMenloRun = QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Menlo\" w:hAnsi=\"Menlo\"/></w:rPr>");

// Collects the document's markup. Each method except raw and take appends one complete paragraph
// and escapes the text it is given, so callers must pass plain text; escaping beforehand would
// show entities in the document.
class DocumentWriter
{
public:
    void plain(const QString &text)
    {
        m_out += QLatin1String("<w:p><w:r><w:t>") + DOCXExporter::escapeXML(text)
            + QLatin1String("</w:t></w:r></w:p>\n");
    }
    // Without xml:space="preserve" a word processor may drop spaces at the ends of a run, so text
    // whose outer spaces matter goes through here and not through plain.
    void preserved(const QString &text)
    {
        m_out += QLatin1String("<w:p><w:r><w:t xml:space=\"preserve\">") + DOCXExporter::escapeXML(text)
            + QLatin1String("</w:t></w:r></w:p>\n");
    }
    // The bullet is an ordinary character followed by two spaces, so no list numbering part is
    // needed in the package.
    void bullet(const QString &text) { preserved(QStringLiteral("•  ") + text); }
    // `style` enters an attribute unescaped, so pass only fixed style names.
    void styled(const char *style, const QString &text)
    {
        m_out += QLatin1String("<w:p><w:pPr><w:pStyle w:val=\"") + QLatin1String(style)
            + QLatin1String("\"/></w:pPr><w:r><w:t>") + DOCXExporter::escapeXML(text)
            + QLatin1String("</w:t></w:r></w:p>\n");
    }
    void title(const QString &text) { styled("Title", text); }
    void heading(const QString &text) { styled("Heading1", text); }
    void monospaced(const QString &text)
    {
        m_out += QLatin1String("<w:p><w:r>") + kMenloRun + QLatin1String("<w:t>") + DOCXExporter::escapeXML(text)
            + QLatin1String("</w:t></w:r></w:p>\n");
    }
    // Two runs share one paragraph: the speaker in bold and the times in monospace. The three
    // spaces between them end the first run and need its preserve attribute.
    void segmentHeader(const QString &speaker, const QString &times)
    {
        m_out += QLatin1String("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">")
            + DOCXExporter::escapeXML(speaker) + QLatin1String("   </w:t></w:r><w:r>") + kMenloRun
            + QLatin1String("<w:t>") + DOCXExporter::escapeXML(times) + QLatin1String("</w:t></w:r></w:p>\n");
    }
    // Nothing is escaped here, so text from the record must not take this way.
    void raw(const QString &text) { m_out += text; }
    // Moves the text out and leaves the writer without defined content, so call it last.
    QString take() { return std::move(m_out); }

private:
    QString m_out;
};

} // namespace

// The Override is needed because the default for the xml extension would declare the main document
// as plain XML. Built on the first call and then shared by reference.
const QString &DOCXExporter::contentTypesXML()
{
    static const QString xml =
        kDeclaration
        + QStringLiteral(
            "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
            "</Types>");
    return xml;
}

// A reader starts from this part to find the main document. The Target is relative to the package
// root and must equal the member path used in package.
const QString &DOCXExporter::relationshipsXML()
{
    static const QString xml = kDeclaration
        + QStringLiteral("\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
                         "<Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"word/document.xml\"/>\n"
                         "</Relationships>");
    return xml;
}

QString DOCXExporter::escapeXML(const QString &text)
{
    return XmlText::escaped(text, QLatin1StringView("&apos;"));
}

QString DOCXExporter::documentXML(const TranscriptExportDTO &r)
{
    DocumentWriter w;
    w.raw(kDeclaration
          + QStringLiteral("\n<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
                           "<w:body>\n"));
    w.title(r.title);

    w.plain(QLatin1String("Date: ") + iso8601(r.createdAt));
    // A duration of zero is left out rather than shown as 00:00, and the other details are
    // likewise dropped when empty.
    if (r.durationSeconds > 0)
        w.plain(QLatin1String("Duration: ") + clockString(r.durationSeconds));
    if (!r.modelName.isEmpty())
        w.plain(QLatin1String("Model: ") + r.modelName);
    if (!r.language.isEmpty())
        w.plain(QLatin1String("Language: ") + r.language);
    if (!r.source.isEmpty())
        w.plain(QLatin1String("Source: ") + r.source);
    if (r.audioFilename && !r.audioFilename->isEmpty())
        w.plain(QLatin1String("Audio: ") + *r.audioFilename);
    if (!r.tags.isEmpty())
        w.plain(QLatin1String("Tags: ") + r.tags.join(QStringLiteral(", ")));

    if (r.summary && !r.summary->isEmpty()) {
        w.heading(QStringLiteral("Summary"));
        // Blank lines separate paragraphs: "A\n\nB" gives two, while a single line break stays
        // inside its paragraph.
        QStringList pieces = r.summary->split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
        // A summary made only of such separators, for example "\n\n", leaves no pieces; keeping
        // the text whole gives the heading a paragraph to stand over.
        if (pieces.isEmpty())
            pieces.append(*r.summary);
        for (const QString &piece : pieces)
            w.plain(piece);
    }

    if (!r.speakers.isEmpty()) {
        w.heading(QStringLiteral("Speakers"));
        for (const SpeakerExportDTO &s : r.speakers)
            w.bullet(s.name);
    }

    w.heading(QStringLiteral("Transcript"));
    // Unlike the optional sections, the transcript keeps its heading when it is empty and says so
    // in a line.
    if (r.segments.isEmpty()) {
        w.plain(QStringLiteral("No segments."));
    } else {
        for (const SegmentExportDTO &s : r.segments) {
            // Only an absent name becomes "Speaker"; a name that is present but empty stays empty.
            w.segmentHeader(s.speakerName.value_or(QStringLiteral("Speaker")),
                            clockString(s.startSeconds) + QStringLiteral(" – ") + clockString(s.endSeconds));
            w.plain(s.text);
        }
    }

    // This and the sections below are optional in the record: an absent list and an empty one both
    // leave out the heading.
    if (r.markers && !r.markers->isEmpty()) {
        w.heading(QStringLiteral("Markers"));
        for (const MarkerExportDTO &m : *r.markers)
            w.bullet(DocumentLineText::marker(m));
    }

    if (r.actionItems && !r.actionItems->isEmpty()) {
        w.heading(QStringLiteral("Action Items"));
        // Written without the bullet prefix, and preserved so that any outer spaces in the
        // formatted line survive.
        for (const ActionItemExportDTO &a : *r.actionItems)
            w.preserved(DocumentLineText::actionItem(a));
    }

    if (r.decisions && !r.decisions->isEmpty()) {
        w.heading(QStringLiteral("Decisions"));
        for (const DecisionExportDTO &d : *r.decisions)
            w.bullet(DocumentLineText::decision(d));
    }

    if (r.takes && !r.takes->isEmpty()) {
        w.heading(QStringLiteral("Takes"));
        for (const TakeExportDTO &t : *r.takes)
            w.bullet(DocumentLineText::take(t));
    }

    if (r.notes && !r.notes->isEmpty()) {
        w.heading(QStringLiteral("Notes"));
        for (const NoteExportDTO &n : *r.notes) {
            w.monospaced(minuteSecondString(n.timecodeSeconds));
            // Empty lines are kept: "a\n\nb" gives three paragraphs, the middle one empty, so the
            // spacing of the note survives.
            for (const QString &line : n.body.split(QLatin1Char('\n')))
                w.plain(line);
        }
    }

    w.plain(QStringLiteral("Exported by Corvane"));
    // The section properties must be the last element of the body, so new content belongs above
    // this line.
    w.raw(QStringLiteral("<w:sectPr/>\n</w:body>\n</w:document>\n"));
    return w.take();
}

// The builder keeps this order, which puts the content types first. The member paths must agree
// with the part name in contentTypesXML and the target in relationshipsXML; renaming the document
// means changing all three.
QByteArray DOCXExporter::package(const TranscriptExportDTO &record)
{
    return DOCXArchiveBuilder::build({
        {QStringLiteral("[Content_Types].xml"), contentTypesXML().toUtf8()},
        {QStringLiteral("_rels/.rels"), relationshipsXML().toUtf8()},
        {QStringLiteral("word/document.xml"), documentXML(record).toUtf8()},
    });
}

} // namespace Corvane
