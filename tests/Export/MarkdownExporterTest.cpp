/*
 * Checks how a transcript record becomes a Markdown note on disk: which template is rendered, how
 * the file replaces what is at the target, and which errors come back. Most tests run the exporter
 * through the shared runExport helper into a temporary folder and read the result back, while the
 * fixed layout and the control character test look at the rendered text directly. Failures are
 * expected as ExporterError, and the tests then also check that nothing already on disk was
 * changed.
 */
#include "Export/ExportTemplate.h"
#include "Export/ExporterError.h"
#include "Export/FakeMarkdownExporter.h"
#include "Export/MarkdownExporter.h"
#include "ExportTestSupport.h"
#include "Export/ExportSettings.h"
#include "support/TestUserDefaults.h"
#include "Platform/UserDefaults.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Has a title but no segments, so a template with {{title}} renders to a short, known text.
TranscriptExportDTO smallRecord()
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    record.title = QStringLiteral("Standup");
    return record;
}

} // namespace

TEST(MarkdownExporter, ChoosesFixedThenSettingThenDefaultTemplate)
{
    QTemporaryDir dir;
    Corvane::Testing::TestUserDefaults defaults;
    const QString defaultNote = ExportTemplate::render(ExportTemplate::defaultTemplate(), smallRecord());
    // For both optionals, nullopt means "not given" and an empty QString means "given but empty".
    // The two differ: an empty fixed template wins and gives an empty note, while an empty setting
    // falls back to the default template.
    struct Row
    {
        const char *name;
        std::optional<QString> fixed;
        std::optional<QString> setting;
        QString expected;
    };
    const Row rows[] = {
        {"nothing set", std::nullopt, std::nullopt, defaultNote},
        {"empty setting", std::nullopt, QString(), defaultNote},
        {"setting without placeholders", std::nullopt, QStringLiteral("plain text"), QStringLiteral("plain text")},
        {"whitespace setting counts", std::nullopt, QStringLiteral("  "), QStringLiteral("  ")},
        {"setting with placeholder", std::nullopt, QStringLiteral("# {{title}}"), QStringLiteral("# Standup")},
        {"fixed wins over setting", QStringLiteral("{{title}}!"), QStringLiteral("ignored"),
         QStringLiteral("Standup!")},
        {"fixed empty wins too", QString(), QStringLiteral("ignored"), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one defaults object, so a row without a setting must clear what the row
        // before it stored.
        if (row.setting)
            defaults->setValue(ExportSettings::markdownTemplate, *row.setting);
        else
            defaults->reset(ExportSettings::markdownTemplate);
        // A string fixes the template; passing the defaults instead makes the exporter take it
        // from the settings.
        const MarkdownExporter exporter = row.fixed ? MarkdownExporter(*row.fixed) : MarkdownExporter(*defaults);
        const QString path = dir.filePath(QStringLiteral("note.md"));
        ExportTest::runExport(exporter, smallRecord(), path);
        EXPECT_EQ(QString::fromUtf8(ExportTest::readFile(path)), row.expected);
    }
}

TEST(MarkdownExporter, ReplacesAnExistingNote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.md"));
    // The first text is the longer one, so a write over the old bytes without truncation would
    // leave a tail behind "second".
    ExportTest::runExport(MarkdownExporter(QStringLiteral("first and longer")), smallRecord(), path);
    ExportTest::runExport(MarkdownExporter(QStringLiteral("second")), smallRecord(), path);
    EXPECT_EQ(ExportTest::readFile(path), "second");
    // A single name in the listing shows that the replacement left no second file beside the note.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("note.md")});
}

TEST(MarkdownExporter, WriteFailuresAreReportedAndLoseNothing)
{
    QTemporaryDir dir;
    const MarkdownExporter exporter(QStringLiteral("text"));

    // A folder that does not exist is not created.
    const QString missing = dir.filePath(QStringLiteral("missing/note.md"));
    // The error is caught rather than only expected, so that its code and the path in its message
    // can be checked too.
    try {
        ExportTest::runExport(exporter, smallRecord(), missing);
        ADD_FAILURE() << "no error";
    } catch (const ExporterError &error) {
        EXPECT_EQ(error.code(), ExporterErrorCode::writeFailed);
        EXPECT_TRUE(error.message().contains(missing)) << error.message().toStdString();
    }
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());

    // A destination that cannot be replaced (a folder with content) is left
    // as it was, and no temporary file stays behind.
    QDir(dir.path()).mkpath(QStringLiteral("taken.md"));
    // The file inside keeps the folder from being empty, so it can't simply be removed to make
    // room for the note.
    ExportTest::writeFile(dir.filePath(QStringLiteral("taken.md/keep.txt")), "keep");
    EXPECT_THROW(ExportTest::runExport(exporter, smallRecord(), dir.filePath(QStringLiteral("taken.md"))),
                 ExporterError);
    EXPECT_EQ(ExportTest::readFile(dir.filePath(QStringLiteral("taken.md/keep.txt"))), "keep");
    // Hidden entries are listed as well, because a temporary file may have a name that starts with
    // a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.md")});
}

TEST(FakeMarkdownExporter, FixedLayout)
{
    // With no segments the note stops after the heading's empty line, and the absent speakers are
    // written as an empty YAML list.
    TranscriptExportDTO record = smallRecord();
    EXPECT_EQ(FakeMarkdownExporter::note(record),
              QStringLiteral("---\ntitle: Standup\nsource: \ncreated: 2025-03-01T23:30:09Z\nlanguage: \nmodel: \n"
                             "speakers: []\n---\n\n# Standup\n\n"));

    // "Ann: lead" has to be quoted in the front matter, since a colon followed by a space starts a
    // mapping in YAML; bob needs no quotes. In the body the end time 2.5 is cut to 00:00:02, and a
    // segment without a speaker is labelled "Speaker".
    record.speakers = {{QStringLiteral("Ann: lead"), {}, {}}, {QStringLiteral("bob"), {}, {}}};
    record.segments = {{0, 2.5, QStringLiteral("Hello"), QStringLiteral("Ann: lead")},
                       {3, 4, QStringLiteral("Hi"), std::nullopt}};
    EXPECT_EQ(FakeMarkdownExporter::note(record),
              QStringLiteral("---\ntitle: Standup\nsource: \ncreated: 2025-03-01T23:30:09Z\nlanguage: \nmodel: \n"
                             "speakers:\n  - \"Ann: lead\"\n  - bob\n---\n\n# Standup\n\n"
                             "**Ann: lead:** [00:00:00 - 00:00:02] Hello\n\n**Speaker:** [00:00:03 - 00:00:04] Hi"));
}

// The note goes where the user chose: a link at that name is replaced, never
// written through to a file elsewhere, and a FIFO or device there is refused
// (writing to it would block or go nowhere).
TEST(MarkdownExporter, ReplacesALinkAtTheTargetAndRefusesSpecialFiles)
{
    Testing::TempDir outside;
    Testing::TempDir dir;
    // The linked file lives in a different folder from the note, so a write through the link would
    // show up as a change to its content.
    const QString victim = outside.writeFile(QStringLiteral("victim.md"), "keep me");
    const QString path = dir.makeLink(QStringLiteral("note.md"), victim);
    ExportTest::runExport(MarkdownExporter(QStringLiteral("note")), smallRecord(), path);
    EXPECT_EQ(ExportTest::readFile(victim), "keep me");
    // Reading the note alone would not tell a replaced link from a followed one, so the type of
    // the entry is checked as well.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ExportTest::readFile(path), "note");

    for (const QString &special : {dir.makeFifo(QStringLiteral("fifo.md")), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(special.toStdString());
        try {
            ExportTest::runExport(MarkdownExporter(QStringLiteral("note")), smallRecord(), special);
            ADD_FAILURE() << "no error";
        } catch (const ExporterError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("not a regular file"))) << error.what();
        }
    }
    // Refusing the FIFO must also leave it in place, not delete it or put a note there.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("fifo.md"))).exists());
}

// Control characters are dropped from the note; in front matter, where YAML
// can hold them, they are escaped, and a U+FFFE (not printable in YAML) too.
TEST(MarkdownExporter, ControlCharactersAreDroppedOrEscapedAndTheFrontMatterStaysValid)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    // The NUL and U+FFFE are dropped but the spaces around them stay, so the heading reads "Q3
    // Roadmap" with two spaces.
    record.title = ExportTest::text(u"Q3\u0000 \uFFFE Roadmap\u0007");
    record.segments[0].text = ExportTest::text(u"said\u0000 \u0001this\u009b\uFFFF");
    const QString note = QString::fromUtf8(MarkdownExporter(ExportTemplate::defaultTemplate()).fileData(record));
    // Line feed and tab are the only controls allowed. The ranges exclude those below 0x20, DEL at
    // 0x7F, the block from 0x80 to 0x9F, and the noncharacters U+FFFE and U+FFFF.
    for (const QChar c : note)
        EXPECT_TRUE(c == u'\n' || c == u'\t'
                    || (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0)
                        && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF))
            << int(c.unicode());
    EXPECT_TRUE(note.contains(QStringLiteral("said this"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("\n# Q3  Roadmap\n"))) << note.toStdString();

    // The note opens with "---", so field 0 of the split is empty and field 1 is the YAML between
    // the two fences. It is passed to the script on standard input.
    const auto parsed = ExportTest::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, yaml, json; d = yaml.safe_load(sys.stdin.read()); print(json.dumps(d['title']))")},
        note.section(QStringLiteral("---\n"), 1, 1).toUtf8());
    ASSERT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
    // The parsed title must equal the original with its controls still in it: the front matter
    // escapes them, whereas the heading loses them.
    EXPECT_EQ(Json::parse(parsed.output.toStdString()), Json(record.title.toStdString()));
}
