// Command output into a temporary vault: log entries byte for byte, wiki
// pages under free names, and names that try to leave the vault.

#include "Integrations/LocalAICommands/LocalAIIngestOutputWriter.h"
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriterError.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Fixed and in UTC, so the stamp in the log entries is the same on every machine:
// 2025-03-01T09:30:05Z.
const QDateTime kWhen(QDate(2025, 3, 1), QTime(9, 30, 5), Qt::UTC);

// Returns the writer's error so that a test can check its code and path, which EXPECT_THROW would
// not hand over. A write that succeeds gives nullopt, and an exception of another type passes
// through and fails the test.
std::optional<LocalAIIngestOutputWriterError> writeFailure(const std::function<void()> &write)
{
    try {
        write();
    } catch (const LocalAIIngestOutputWriterError &error) {
        return error;
    }
    return std::nullopt;
}

class OutputWriterTest : public ::testing::Test
{
protected:
    // Links in the path are resolved, so expected paths built from it also match as text where the
    // temporary folder is itself reached through a link.
    QString vault() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

    // Only the title has a value here; the result is the full path of the page that was written.
    QString page(const QByteArray &output, const QString &templateText, const QString &title = QStringLiteral("T"))
    {
        return m_writer.writeWikiPage(output, templateText, {{LocalAICommandToken::title, title}}, vault());
    }

    TempDir m_dir;
    LocalAIIngestOutputWriter m_writer;
};

} // namespace

// Each entry is a header line and then the output. A line feed is added only where the output does
// not end in one: "abc" gets one, "line\n" gets no second, and an empty output leaves just the
// header.
TEST_F(OutputWriterTest, LogEntriesAreAppendedByteForByte)
{
    // The padded name has to reach the same file as the plain "ai.log" below, or the first entry
    // would be missing from it.
    m_writer.appendToLog("abc", QStringLiteral("  ai.log \n"), QStringLiteral("Sum"), kWhen, vault());
    m_writer.appendToLog("line\n", QStringLiteral("ai.log"), QStringLiteral("Tag"), kWhen, vault());
    m_writer.appendToLog("", QStringLiteral("ai.log"), QStringLiteral("Empty"), kWhen, vault());
    EXPECT_EQ(m_dir.readFile(QStringLiteral("ai.log")),
              QByteArray("[2025-03-01T09:30:05Z] [Sum]\nabc\n"
                         "[2025-03-01T09:30:05Z] [Tag]\nline\n"
                         "[2025-03-01T09:30:05Z] [Empty]\n"));
}

// Unlike page names, log names are not templates, so the braces end up in the file name.
TEST_F(OutputWriterTest, LogNamesAreLiteralAndTheirFolderIsNeverMade)
{
    m_writer.appendToLog("x", QStringLiteral("{{title}}.log"), QStringLiteral("c"), kWhen, vault());
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("{{title}}.log"))));

    const auto failure = writeFailure(
        [&] { m_writer.appendToLog("x", QStringLiteral("missing/ai.log"), QStringLiteral("c"), kWhen, vault()); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), LocalAIIngestOutputWriterErrorCode::writeFailed);
    EXPECT_EQ(failure->path(), vault() + QStringLiteral("/missing/ai.log"));
    // The failed append must not leave the folder behind either.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}

// A taken name gets a number before its last extension: "a.b.md" is followed by "a.b-1.md", and
// "notes/T", with no extension, by "notes/T-1". The folders do not exist beforehand, so writing a
// page also creates them, which appending to a log does not.
TEST_F(OutputWriterTest, WikiPagesTakeFreeNamesAndNeverOverwrite)
{
    struct Case
    {
        const char *name;
        QString templateText;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"extension",
         QStringLiteral("wiki/{{title}}.md"),
         {QStringLiteral("wiki/T.md"), QStringLiteral("wiki/T-1.md"), QStringLiteral("wiki/T-2.md")}},
        {"no extension", QStringLiteral("notes/{{title}}"), {QStringLiteral("notes/T"), QStringLiteral("notes/T-1")}},
        {"several dots", QStringLiteral("a.b.md"), {QStringLiteral("a.b.md"), QStringLiteral("a.b-1.md")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same template is written once for each expected name, so every round finds the names
        // of the earlier rounds taken.
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const QByteArray output = "page " + QByteArray::number(i);
            EXPECT_EQ(page(output, c.templateText), vault() + QLatin1Char('/') + c.expected[i]);
            EXPECT_EQ(m_dir.readFile(c.expected[i]), output);
        }
    }
    // Read again after T-1 and T-2 were written: the later pages left the first one as it was.
    EXPECT_EQ(m_dir.readFile(QStringLiteral("wiki/T.md")), QByteArray("page 0"));
    // An empty output is an empty page.
    EXPECT_EQ(m_dir.readFile(QFileInfo(page("", QStringLiteral("empty.md"))).fileName()), QByteArray());
}

TEST_F(OutputWriterTest, WhenNoNameIsLeftTheWriteFailsInsteadOfOverwriting)
{
    m_dir.writeFile(QStringLiteral("full/p.md"), "original");
    // Opening for writing creates an empty file. With p.md itself and every numbered name up to
    // the limit taken, the writer has nothing left to try.
    for (int i = 1; i <= LocalAIIngestOutputWriter::maxNameAttempts; ++i)
        QFile(m_dir.filePath(QStringLiteral("full/p-%1.md").arg(i))).open(QIODevice::WriteOnly);
    const auto failure = writeFailure([&] { page("new", QStringLiteral("full/p.md")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), LocalAIIngestOutputWriterErrorCode::writeFailed);
    EXPECT_EQ(m_dir.readFile(QStringLiteral("full/p.md")), QByteArray("original"));
}

TEST_F(OutputWriterTest, TitlesNeverMakeFoldersOrLeaveTheVault)
{
    // "/" in the title becomes "-": the title "A/../B" names one file.
    EXPECT_EQ(page("x", QStringLiteral("wiki/{{title}}.md"), QStringLiteral("A/../B")),
              vault() + QStringLiteral("/wiki/A-..-B.md"));
    // All three slashes turn into dashes while the dots stay. Without a slash, ".." is just part
    // of a file name and leads nowhere.
    EXPECT_EQ(page("x", QStringLiteral("{{title}}.md"), QStringLiteral("../../etc/passwd")),
              vault() + QStringLiteral("/..-..-etc-passwd.md"));
}

// Pages and logs go through the same cases, because both take a name that may hold folders.
TEST_F(OutputWriterTest, NamesLeadingOutOfTheVaultAreRefusedBeforeAnythingIsMade)
{
    TempDir outside;
    // The names under this link hold no "..", so they look harmless as text. Only resolving the
    // link shows that they lead out of the vault.
    m_dir.makeLink(QStringLiteral("escape"), outside.path());
    struct Case
    {
        const char *name;
        QString fileName;
    };
    const std::vector<Case> cases{
        {"parent", QStringLiteral("../x.md")},
        {"deep parent", QStringLiteral("wiki/../../x.md")},
        {"absolute", outside.filePath(QStringLiteral("x.md"))},
        {"link to a folder outside", QStringLiteral("escape/x.md")},
        {"new folder under a link", QStringLiteral("escape/new/x.md")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pageFailure = writeFailure([&] { page("x", c.fileName); });
        ASSERT_TRUE(pageFailure);
        EXPECT_EQ(pageFailure->code(), LocalAIIngestOutputWriterErrorCode::outsideVault);
        const auto logFailure = writeFailure(
            [&] { m_writer.appendToLog("x", c.fileName, QStringLiteral("c"), kWhen, vault()); });
        ASSERT_TRUE(logFailure);
        EXPECT_EQ(logFailure->code(), LocalAIIngestOutputWriterErrorCode::outsideVault);
    }
    // For "escape/new/x.md" this also shows that the folder "new" was not created before the
    // refusal.
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(OutputWriterTest, BlankNamesAndDiscardedOutput)
{
    EXPECT_EQ(writeFailure([&] { page("x", QStringLiteral(" \n ")); })->code(),
              LocalAIIngestOutputWriterErrorCode::emptyFilename);
    // The template is not blank; the name becomes blank only once the title is filled in, so the
    // check has to come after the substitution.
    EXPECT_EQ(writeFailure([&] { page("x", QStringLiteral("{{title}}"), QStringLiteral("  ")); })->code(),
              LocalAIIngestOutputWriterErrorCode::emptyFilename);
    EXPECT_EQ(writeFailure([&] {
                  m_writer.appendToLog("x", QStringLiteral("\t"), QStringLiteral("c"), kWhen, vault());
              })->code(),
              LocalAIIngestOutputWriterErrorCode::emptyFilename);
    m_writer.write("dropped", DiscardStdout{}, QStringLiteral("c"), kWhen, vault(), {});
    // Covers the discarded output and the three refused names above alike: none of them left a
    // file.
    EXPECT_TRUE(QDir(vault()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
