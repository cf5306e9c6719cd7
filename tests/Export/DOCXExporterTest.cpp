/*
 * Checks the ZIP container and the WordprocessingML of a DOCX export, first byte by byte and then
 * through outside readers. The builder tests pass hand-made entries to DOCXArchiveBuilder; the
 * exporter tests start from a fixture record, change a few fields and look at the resulting XML or
 * package. Archives are written to a temporary directory, because libzip and the unzip tool both
 * read them from a path. The unzip and xmllint tools must be installed for the tests that run
 * them.
 */
#include "Export/DOCXArchiveBuilder.h"
#include "Export/DOCXExporter.h"
#include "ExportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <memory>

using namespace Corvane;

namespace {

// One archive entry as libzip reports it. The crc is the value recorded in the archive, not one
// computed here, so a test can hold it against crc32() of the payload.
struct Member
{
    QString name;
    QByteArray payload;
    std::uint32_t crc = 0;
};

// Reads an archive back with libzip, an implementation independent of ours.
QList<Member> readWithLibzip(const QString &path)
{
    int error = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks while opening, so contradictory
    // headers fail here and not later. zip_discard closes the archive without writing anything
    // back, and it is not called for a null pointer.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error), &zip_discard);
    if (!archive) {
        ADD_FAILURE() << "libzip cannot open the archive, error " << error;
        // Callers must assert the size of the list before indexing it, since a failed open gives
        // an empty one.
        return {};
    }
    QList<Member> members;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        EXPECT_EQ(zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat), 0);
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0),
                                                                &zip_fclose);
        // The uninitialized bytes are never compared as they are: the read below has to deliver
        // exactly stat.size of them, and an empty entry has none.
        QByteArray payload(qsizetype(stat.size), Qt::Uninitialized);
        if (stat.size > 0) {
            EXPECT_EQ(zip_fread(file.get(), payload.data(), stat.size), zip_int64_t(stat.size));
        }
        // Entries must be stored uncompressed. The layout test depends on it when it adds the
        // plain payload size to find the next header.
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
        members.append({QString::fromUtf8(stat.name), payload, stat.crc});
    }
    return members;
}

// Reads four bytes, lowest first, so 50 4B 03 04 gives 0x04034B50. Each byte goes through uint8_t
// because char may be signed, and a byte of 0x80 or more would otherwise fill the higher bits with
// ones. The caller must make sure that at + 3 is inside the array.
std::uint32_t le32(const QByteArray &bytes, qsizetype at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8
        | std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

} // namespace

TEST(DOCXArchiveBuilder, Crc32)
{
    // 0xCBF43926 is the published check value of the ZIP CRC-32 for these nine digits, so it pins
    // polynomial, bit order and final inversion at once.
    EXPECT_EQ(DOCXArchiveBuilder::crc32("123456789"), 0xCBF43926U);
    EXPECT_EQ(DOCXArchiveBuilder::crc32(QByteArray()), 0U);
}

TEST(DOCXArchiveBuilder, EmptyArchiveIsTheEndRecordAlone)
{
    const QByteArray archive = DOCXArchiveBuilder::build({});
    EXPECT_EQ(archive, QByteArray::fromHex("504b0506000000000000000000000000000000000000"));
}

TEST(DOCXArchiveBuilder, LayoutOffsetsAndDeterminism)
{
    // The three entries cover a plain file, an empty payload, and a name whose UTF-8 form is
    // longer than its character count.
    const QList<DOCXArchiveBuilder::Entry> entries{
        {QStringLiteral("a.txt"), "hello"},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("dir/naïve.xml"), "<x/>"},
    };
    const QByteArray archive = DOCXArchiveBuilder::build(entries);
    EXPECT_EQ(archive, DOCXArchiveBuilder::build(entries));

    // Local headers sit back to back: 30 bytes + name + payload each.
    const qsizetype second = 30 + 5 + 5;
    // With these names and payloads the second header starts at 40 and the third at 75.
    const qsizetype third = second + 30 + 5 + 0;
    EXPECT_EQ(le32(archive, 0), 0x04034B50U);
    EXPECT_EQ(le32(archive, second), 0x04034B50U);
    EXPECT_EQ(le32(archive, third), 0x04034B50U);
    // Fixed offsets within a local header: 6 holds the flags, 10 the time and date, 14 the CRC and
    // 26 the name length. "dir/naïve.xml" has 13 characters but 14 bytes, hence 0x0E.
    EXPECT_EQ(le32(archive, second + 14), 0U);                        // empty payload: CRC 0
    EXPECT_EQ(archive.mid(third + 26, 2), QByteArray("\x0E\x00", 2)); // name length in bytes, not characters
    EXPECT_EQ(archive.mid(6, 2), QByteArray("\x00\x00", 2));          // UTF-8 name flag clear
    // A DOS date packs day, month and years since 1980, so 0x0021 is day 1, month 1, year 0.
    // Comparing two quick builds could miss a clock-based stamp, because DOS time moves in steps
    // of two seconds.
    EXPECT_EQ(archive.mid(10, 4), QByteArray("\x00\x00\x21\x00", 4)); // 1980-01-01 00:00:00

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    ExportTest::writeFile(path, archive);
    const QList<Member> members = readWithLibzip(path);
    ASSERT_EQ(members.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The UTF-8 flag is clear, so the name comes back intact only because libzip by default
        // guesses the encoding and recognises valid UTF-8.
        EXPECT_EQ(members[i].name, entries[i].path);
        EXPECT_EQ(members[i].payload, entries[i].payload);
        EXPECT_EQ(members[i].crc, DOCXArchiveBuilder::crc32(entries[i].payload));
    }
    const auto test = ExportTest::runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
}

TEST(DOCXArchiveBuilder, RefusesWhatTheClassicFormatCannotHold)
{
    // A ZIP name length is a 16-bit field with a maximum of 65535. Cut to 16 bits, 70000 would be
    // written as 4464 and each later offset would be misread.
    const QString longName(70000, QLatin1Char('n'));
    EXPECT_THROW(DOCXArchiveBuilder::build({{longName, "x"}}), std::length_error);
}

TEST(DOCXExporter, FixedPartsAndHeader)
{
    // Sizes are counted in UTF-8 bytes, so a change to the length of the fixed XML has to be
    // matched here.
    EXPECT_EQ(DOCXExporter::contentTypesXML().toUtf8().size(), 434);
    EXPECT_EQ(DOCXExporter::relationshipsXML().toUtf8().size(), 300);
    const QString document = DOCXExporter::documentXML(ExportTest::fixture(QStringLiteral("empty")));
    // The header is the text before the first paragraph. Without a paragraph, indexOf gives -1 and
    // left() returns the whole document, which then fails the size check.
    EXPECT_EQ(document.left(document.indexOf(QLatin1String("<w:p>"))).toUtf8().size(), 149);
}

// Unzips with libzip and unzip, and checks each part with xmllint.
TEST(DOCXExporter, PackageOpensInIndependentReaders)
{
    QTemporaryDir dir;
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    record.title = QStringLiteral("Bad \x01\x08 chars & <tags> \"q\" 'a'");
    // XML 1.0 allows neither form feed nor a lone surrogate, even when escaped. The literal is
    // split because f, e and d are hex digits and would be read as part of the \x0C escape.
    record.segments[0].text = QStringLiteral("form\x0C"
                                             "feed")
        + QChar(0xDC00);
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    ExportTest::runExport(DOCXExporter(), record, path);
    EXPECT_EQ(ExportTest::readFile(path), DOCXExporter::package(record)); // the same bytes on every build

    const auto test = ExportTest::runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    const QList<Member> members = readWithLibzip(path);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].name, QStringLiteral("[Content_Types].xml"));
    EXPECT_EQ(members[1].name, QStringLiteral("_rels/.rels"));
    EXPECT_EQ(members[2].name, QStringLiteral("word/document.xml"));
    for (const Member &member : members) {
        SCOPED_TRACE(member.name.toStdString());
        // The "-" makes xmllint read the payload from standard input, and --noout leaves only the
        // errors, so the exit code tells whether the part is well formed.
        const auto lint = ExportTest::runTool(QStringLiteral("xmllint"),
                                              {QStringLiteral("--noout"), QStringLiteral("-")}, member.payload);
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    }
    // The two control characters are dropped, not replaced, which leaves the spaces on either side
    // of them next to each other.
    EXPECT_TRUE(members[2].payload.contains("Bad  chars &amp; &lt;tags&gt; &quot;q&quot; &apos;a&apos;"));
    EXPECT_TRUE(members[2].payload.contains("<w:t>formfeed</w:t>"));
}

TEST(DOCXExporter, DocumentSections)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    QString document = DOCXExporter::documentXML(record);
    EXPECT_EQ(document.count(QLatin1String("Heading1")), 1);
    EXPECT_TRUE(
        document.contains(QLatin1String("<w:t>Transcript</w:t></w:r></w:p>\n<w:p><w:r><w:t>No segments.</w:t>")));
    EXPECT_FALSE(document.contains(QLatin1String("Duration")));

    // 3725.9 s is 3600 + 120 + 5.9, shown as 01:02:05 because the fraction is cut off.
    record.durationSeconds = 3725.9;
    // Blank lines split the summary, and a longer run of them adds no empty paragraphs. Notes
    // differ: "a\n\nb" below keeps its empty middle line as a paragraph.
    record.summary = QStringLiteral("A\n\nB\n\n\n\nC");
    // A start of -3 is shown as 00:00:00, and a segment without a speaker name gets the label
    // "Speaker".
    record.segments = {{-3, 1, QStringLiteral("t"), std::nullopt}};
    // An owner made only of spaces counts as none, so no brackets follow the item, while "  Bo  "
    // below is trimmed to "(Bo)".
    record.actionItems = QList<ActionItemExportDTO>{{QStringLiteral("x"), QStringLiteral("   "), std::nullopt, false}};
    record.decisions = QList<DecisionExportDTO>{{QStringLiteral("d"), QStringLiteral("  Bo  ")}};
    record.takes = QList<TakeExportDTO>{{3, 75.5, 42}, {12, 0, 0}};
    record.notes = QList<NoteExportDTO>{{5, QStringLiteral("a\n\nb")}, {6, QString()}};
    document = DOCXExporter::documentXML(record);
    // Several fragments run across paragraph ends, so they check order and adjacency as well as
    // text. Those with trailing or doubled spaces also expect xml:space="preserve".
    for (const char *expected : {
             "<w:t>Duration: 01:02:05</w:t>",
             "<w:t>A</w:t></w:r></w:p>\n<w:p><w:r><w:t>B</w:t></w:r></w:p>\n<w:p><w:r><w:t>C</w:t>",
             "<w:t xml:space=\"preserve\">Speaker   </w:t></w:r><w:r><w:rPr><w:rFonts w:ascii=\"Menlo\" "
             "w:hAnsi=\"Menlo\"/></w:rPr><w:t>00:00:00 – 00:00:01</w:t>",
             "<w:t xml:space=\"preserve\">☐  x</w:t>",
             "<w:t xml:space=\"preserve\">•  d (Bo)</w:t>",
             "•  Take 03 — starts at 01:15, runs 00:42<",
             "•  Take 12 — starts at 00:00, runs 00:00<",
             "<w:t>00:05</w:t></w:r></w:p>\n<w:p><w:r><w:t>a</w:t></w:r></w:p>\n<w:p><w:r><w:t></w:t></w:r></w:p>\n"
             "<w:p><w:r><w:t>b</w:t>",
             "<w:t>00:06</w:t></w:r></w:p>\n<w:p><w:r><w:t></w:t></w:r></w:p>\n<w:p><w:r><w:t>Exported by "
             "Corvane</w:t>",
         })
        EXPECT_TRUE(document.contains(QString::fromUtf8(expected))) << expected;
}
