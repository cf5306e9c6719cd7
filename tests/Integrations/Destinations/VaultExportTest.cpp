/*
 * Drives whole exports into a real folder and inspects the files that result. A record is saved to
 * a store file, read back, and handed to the vault store, which writes a note through the exporter
 * for the format; Markdown also brings source and speaker pages under wiki. The tests look at
 * paths, folder listings, page text and error codes, and a Python script follows the wiki links
 * across the finished vault. A store needs an adopted folder and an exporter registry before it
 * will export, which the shared fixture sets up.
 */
#include "Export/ExporterError.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/VaultIOError.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "support/RunTask.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Pins the process time zone, so that a date shown in local time still reads 09-05 for a record
// made at 09:05 UTC, whatever zone the machine is in.
void useUtc()
{
    qputenv("TZ", "UTC");
    ::tzset();
}

// A transcript stored in a real store file and read back as its export
// record, the way every export starts.
TranscriptExportDTO storedRecord(const QString &title, const QStringList &speakerNames = {},
                                 QDateTime createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC))
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        // This scope closes the first container before the second opens the same path, so what is
        // fetched below comes from the file and not from objects still in memory.
        ModelContainer container(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(path));
        auto &context = container.mainContext();
        auto recording = Recording::make(QUuid::createUuid(), createdAt, 42.0, std::nullopt,
                                         RecordingSource::microphone, title);
        // Only the recording is inserted; the transcript and its segments are reached through it
        // once they are linked, and the single save() comes after all links are set.
        context.insert(recording);
        auto transcript = Transcript::make(QUuid::createUuid(), createdAt, QStringLiteral("en"),
                                           QStringLiteral("whisper-base"), TranscriptStatus::complete,
                                           QStringLiteral("Summary: agreed."));
        std::vector<std::shared_ptr<Segment>> segments;
        std::vector<std::shared_ptr<Speaker>> speakers; // a segment does not keep its speaker alive
        double start = 0;
        for (const QString &name : speakerNames) {
            auto speaker = speakers.emplace_back(Speaker::make(QUuid::createUuid(), name));
            segments.push_back(Segment::make(QUuid::createUuid(), start, start + 2, QStringLiteral("Words of ") + name,
                                             false, false, false, nullptr, speaker));
            start += 2;
        }
        // With no speakers there is still one segment, but without a speaker attached, so such a
        // record names nobody for a speaker page.
        if (segments.empty())
            segments.push_back(Segment::make(QUuid::createUuid(), 0, 2, QStringLiteral("Hello.")));
        transcript->setSegments(segments);
        recording->setTranscript(transcript);
        context.save();
    }
    ModelContainer container(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::file(path));
    const auto transcripts = container.mainContext().fetch<Transcript>();
    EXPECT_EQ(transcripts.size(), 1u);
    return TranscriptExportDTO::from(*transcripts.front(), std::nullopt, QStringLiteral("Marker"));
}

// Every file exporter there is: the production set and the other complete ones.
std::shared_ptr<ExporterRegistry> fullRegistry(const UserDefaults &defaults)
{
    auto exporters = ExporterRegistry::productionFileExporters(defaults);
    for (const auto &exporter : ExporterRegistry::defaultFileExporters()) {
        // Production exporters win: a default one is added only for a format not yet present. The
        // default Markdown exporter is left out in any case, so Markdown notes come from the
        // production one.
        if (exporter->format() != ExportFormat::markdown && !ExporterRegistry(exporters).exporter(exporter->format()))
            exporters.append(exporter);
    }
    return std::make_shared<ExporterRegistry>(exporters);
}

// A configured vault in a directory of its own. The store is built on the defaults, so it is
// declared after them and destroyed before them.
struct Vault
{
    TempDir dir;
    TestUserDefaults defaults;
    QString root;
    std::unique_ptr<ExportFolderStore> store;

    Vault()
    {
        useUtc();
        root = dir.makeDir(QStringLiteral("vault"));
        store = std::make_unique<ExportFolderStore>(*defaults);
        store->persistAndAdopt(root);
        store->setExporterRegistry(fullRegistry(*defaults));
    }

    // Waits for the export to finish and returns the path of the note. An exception from the
    // export comes out here, which the refusal checks rely on. Without a destination the note goes
    // to raw.
    QString exportNote(const TranscriptExportDTO &record, ExportFormat format = ExportFormat::markdown,
                       std::optional<QString> destination = std::nullopt, bool sourcePage = true)
    {
        return runTask(store->exportTranscript(record, format, destination, sourcePage));
    }

    QString relative(const QString &path) const { return QDir(root).relativeFilePath(path); }

    // Every file below the root, relative, sorted.
    QStringList files() const
    {
        QStringList out;
        // Hidden and system entries are included so that a leftover dot file would show up in the
        // listing.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << relative(it.next());
        out.sort();
        return out;
    }
};

// Runs the call and turns the VaultIOError it must throw into a code that can be compared. Other
// exception types pass through and fail the test in the framework.
template<typename F>
VaultIOErrorCode vaultErrorOf(F &&call)
{
    try {
        call();
    } catch (const VaultIOError &error) {
        return error.code();
    }
    // Reached only when nothing was thrown; the test has failed by then, even where the value
    // returned below happens to equal the expected code.
    ADD_FAILURE() << "expected a VaultIOError";
    return VaultIOErrorCode::writeFailed;
}

// Reads every Markdown file of the vault with python3's YAML reader and
// checks that each wiki link names a page that exists; prints what fails.
QString vaultProblems(const QString &root)
{
    // Two passes are needed, as a page may link to one that the walk meets later. Pages are known
    // by file name alone, whatever their folder. Links in the front matter are taken from the
    // parsed values, after YAML has undone the quoting, and empty links are skipped. The search
    // for the closing marker starts at 3, the line feed of the opening one, so an empty front
    // matter is found too: end is 3, and the body begins at 3 + 5 = 8.
    static const char *script = R"PY(
import os, re, sys, yaml
root = sys.argv[1]
pages, problems = set(), []
for base, _, names in os.walk(root):
    for n in names:
        if n.endswith('.md'):
            pages.add(n[:-3])
for base, _, names in os.walk(root):
    for n in names:
        if not n.endswith('.md'):
            continue
        text = open(os.path.join(base, n), encoding='utf-8').read()
        body, values = text, []
        if text.startswith('---\n'):
            end = text.find('\n---\n', 3)
            body = text[end + 5:]
            try:
                front = yaml.safe_load(text[4:end])
            except Exception as e:
                problems.append('%s: front matter: %s' % (n, e))
                front = None
            def strings(v):
                if isinstance(v, str):
                    values.append(v)
                elif isinstance(v, dict):
                    for x in v.values(): strings(x)
                elif isinstance(v, list):
                    for x in v: strings(x)
            strings(front)
        for link in re.findall(r'\[\[([^\]]*)\]\]', body + '\n' + '\n'.join(values)):
            if link and link not in pages:
                problems.append('%s: dangling link [[%s]]' % (n, link))
print('\n'.join(problems))
)PY";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), root});
    // Also taken when python3 cannot be started. The text returned is not empty, so callers
    // comparing with an empty string fail with the reason on show.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// A Markdown exporter whose write fails every time, for checking what is left in the vault
// afterwards.
class CountingExporter final : public Exporter
{
public:
    ExportFormat format() const override { return ExportFormat::markdown; }
    QCoro::Task<> exportTo(TranscriptExportDTO, QString) const override
    {
        throw ExporterError::writeFailed(QStringLiteral("disk full"));
        // Makes the function a coroutine, so the exception is held by the task and thrown to
        // whoever awaits it instead of leaving the call itself.
        co_return;
    }
};

} // namespace

TEST(VaultExport, NotesGetDatedCollisionFreeNamesAndOneSourcePage)
{
    Vault vault;
    TranscriptExportDTO record = storedRecord(QStringLiteral("Weekly sync: Q3/roadmap"),
                                              {QStringLiteral("Ana"), QStringLiteral("Ben")});
    const QString first = vault.exportNote(record);
    record.createdAt = record.createdAt.addSecs(20); // same minute, later moment
    const QString second = vault.exportNote(record);
    const QString third = vault.exportNote(record);

    // The colon and slash in the title become spaces, and the run of spaces left by ": " shrinks
    // to one. The time goes only to the minute, so all three exports want this name and the later
    // two are numbered from 2.
    EXPECT_EQ(vault.relative(first), QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap.md"));
    EXPECT_EQ(vault.relative(second), QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap 2.md"));
    EXPECT_EQ(vault.relative(third), QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap 3.md"));
    EXPECT_EQ(vault.files(),
              (QStringList{
                  QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap 2.md"),
                  QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap 3.md"),
                  QStringLiteral("raw/2025-03-07 09-05 Weekly sync Q3 roadmap.md"),
                  QStringLiteral("wiki/Ana.md"),
                  QStringLiteral("wiki/Ben.md"),
                  QStringLiteral("wiki/Source - Weekly sync Q3 roadmap.md"),
              }));
    EXPECT_TRUE(QFileInfo(vault.root + QStringLiteral("/source")).isDir());

    // The rewritten source page keeps its first date and links to the newest note.
    const QString page = QString::fromUtf8(
        vault.dir.readFile(QStringLiteral("vault/wiki/Source - Weekly sync Q3 roadmap.md")));
    // The last two exports carried 09:05:20, so this time can only come from the page as first
    // written.
    EXPECT_TRUE(page.contains(QStringLiteral("created: 2025-03-07T09:05:00Z"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("> Raw transcript: [[2025-03-07 09-05 Weekly sync Q3 roadmap 3]]")));
    EXPECT_EQ(vaultProblems(vault.root), QString());
}

TEST(VaultExport, EveryRegisteredFormatFromAStoredTranscript)
{
    Vault vault;
    const TranscriptExportDTO record = storedRecord(QStringLiteral("All formats"), {QStringLiteral("Ana")});
    const auto formats = fullRegistry(*vault.defaults)->supportedFormats();
    ASSERT_GE(formats.size(), 9);
    for (const ExportFormat format : formats) {
        SCOPED_TRACE(rawValue(format).toStdString());
        const QString path = vault.exportNote(record, format);
        // Markdown and Logseq notes share ".md": the later one is numbered.
        const QString name = QFileInfo(path).fileName();
        // Compares only the beginning, which leaves room for the number before the extension.
        EXPECT_TRUE(name.startsWith(QStringLiteral("2025-03-07 09-05 All formats")));
        EXPECT_TRUE(name.endsWith(u'.' + ExportFormats::fileNameExtension(format))) << name.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    // Only Markdown adds pages.
    EXPECT_EQ(QDir(vault.root + QStringLiteral("/wiki")).entryList(QDir::Files),
              (QStringList{QStringLiteral("Ana.md"), QStringLiteral("Source - All formats.md")}));
    EXPECT_EQ(vaultProblems(vault.root), QString());
}

TEST(VaultExport, HostileTitlesAndNamesStayInsideTheVaultAndLinksResolve)
{
    Vault vault;
    // Both long titles exceed the 255 bytes checked below, though the emoji one has just 70
    // characters: 70 times 4 bytes is 280. A cut has to count encoded bytes and must not fall
    // inside a surrogate pair.
    const QString longTitle = QString(300, QChar(0x00E9));                        // 600 bytes of UTF-8
    const QString longEmoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70); // 280 bytes, surrogate pairs
    const QStringList titles = {QStringLiteral("../x"),
                                QStringLiteral("a/b"),
                                QStringLiteral("../../../../etc/passwd"),
                                longTitle,
                                longEmoji,
                                QStringLiteral("..."),
                                QStringLiteral("ctl\x01\x7f\ttab"),
                                QStringLiteral("Q3: \"Roadmap\" – [draft] #1"),
                                QString()};
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const TranscriptExportDTO record = storedRecord(
            title, {QStringLiteral("../Eve"), QStringLiteral("Smith, J."), longTitle});
        const QString path = vault.exportNote(record);
        EXPECT_TRUE(path.startsWith(vault.root + QStringLiteral("/raw/"))) << path.toStdString();
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
    }
    const QStringList files = vault.files();
    for (const QString &file : files) {
        EXPECT_FALSE(file.startsWith(QStringLiteral(".."))) << file.toStdString();
        // Catches a title such as "..." turning into a hidden file, as well as dot files left
        // behind by a write.
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.')) << file.toStdString();
    }
    // Nothing appeared beside the vault.
    EXPECT_EQ(QDir(vault.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vault")});
    // Nine notes and nine source pages of their own.
    EXPECT_EQ(QDir(vault.root + QStringLiteral("/raw")).entryList(QDir::Files).size(), 9);
    EXPECT_EQ(QDir(vault.root + QStringLiteral("/wiki")).entryList({QStringLiteral("Source - *")}).size(), 9);
    EXPECT_EQ(vaultProblems(vault.root), QString());
}

TEST(VaultExport, EachTranscriptKeepsItsOwnSourcePage)
{
    Vault vault;
    // Each call makes new ids, so the same title twice means two different transcripts.
    const TranscriptExportDTO a = storedRecord(QStringLiteral("Standup"));
    const TranscriptExportDTO b = storedRecord(QStringLiteral("Standup"));
    const TranscriptExportDTO untitledA = storedRecord(QString());
    const TranscriptExportDTO untitledB = storedRecord(QString());
    QStringList notes;
    // Exports a again at the end, after b has taken a page of its own. Each note is read right
    // after its export, through a path relative to the temporary directory, as readFile is used
    // throughout.
    for (const auto *record : {&a, &b, &untitledA, &untitledB, &a})
        notes << QString::fromUtf8(vault.dir.readFile(
            QDir(vault.dir.path()).relativeFilePath(vault.exportNote(*record))));

    // The first to use a title gets the plain name; a later transcript has the first eight
    // characters of its id added. Without a title the id part stands alone, so the untitled pages
    // do not collide.
    const QString idB = uuidText(b.id).left(8);
    QStringList pages = QDir(vault.root + QStringLiteral("/wiki")).entryList(QDir::Files);
    QStringList expected{QStringLiteral("Source - ") + uuidText(untitledA.id).left(8) + QStringLiteral(".md"),
                         QStringLiteral("Source - ") + uuidText(untitledB.id).left(8) + QStringLiteral(".md"),
                         QStringLiteral("Source - Standup ") + idB + QStringLiteral(".md"),
                         QStringLiteral("Source - Standup.md")};
    pages.sort();
    expected.sort();
    EXPECT_EQ(pages, expected);
    // a's second export rewrote a's page, not b's.
    const QString pageA = QString::fromUtf8(vault.dir.readFile(QStringLiteral("vault/wiki/Source - Standup.md")));
    // The page carries the id of its transcript, which tells a's page from b's although the titles
    // match.
    EXPECT_TRUE(pageA.contains(uuidText(a.id)));
    // The first note of a took "Standup" and that of b "Standup 2", so the second export of a is
    // number 3: notes are numbered by name, while pages are kept by transcript.
    EXPECT_TRUE(pageA.contains(QStringLiteral("[[2025-03-07 09-05 Standup 3]]"))) << pageA.toStdString();

    // Each note links to its own transcript's page: the second "Standup"
    // to the page named with its id, not to the first one's.
    const QStringList links{QStringLiteral("[[Source - Standup]]"),
                            QStringLiteral("[[Source - Standup ") + idB + QStringLiteral("]]"),
                            QStringLiteral("[[Source - ") + uuidText(untitledA.id).left(8) + QStringLiteral("]]"),
                            QStringLiteral("[[Source - ") + uuidText(untitledB.id).left(8) + QStringLiteral("]]"),
                            QStringLiteral("[[Source - Standup]]")};
    ASSERT_EQ(notes.size(), links.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        EXPECT_TRUE(notes[i].contains(QStringLiteral("> Source: ") + links[i])) << notes[i].toStdString();
}

TEST(VaultExport, DestinationFolders)
{
    struct Case
    {
        const char *name;
        QString destination;
        std::optional<QString> expectedFolder; // relative; nothing = refused
    };
    Vault vault;
    const QString outside = vault.dir.makeDir(QStringLiteral("outside"));
    // A link inside the vault whose target lies outside, so the text of the path alone does not
    // show that it leaves.
    vault.dir.makeLink(QStringLiteral("vault/escape"), outside);
    // "///" has no component left once the slashes are gone and falls back to raw. "a/../../b"
    // goes down one level and up two, landing beside the vault, so it is refused as a whole and
    // not cut back to something inside.
    const std::vector<Case> cases = {
        {"nested, trimmed", QStringLiteral(" Meetings/2025/ \n"), QStringLiteral("Meetings/2025")},
        {"only slashes", QStringLiteral("///"), QStringLiteral("raw")},
        {"dot components", QStringLiteral("./Team/./Notes"), QStringLiteral("Team/Notes")},
        {"absolute inside the vault", vault.root + QStringLiteral("/Inbox"), QStringLiteral("Inbox")},
        {"parent", QStringLiteral("../outside"), std::nullopt},
        {"parent in the middle", QStringLiteral("a/../../b"), std::nullopt},
        {"absolute outside", outside, std::nullopt},
        {"rooted path", QStringLiteral("/Meetings"), std::nullopt},
        {"link out of the vault", QStringLiteral("escape/sub"), std::nullopt},
    };
    const TranscriptExportDTO record = storedRecord(QStringLiteral("Dest"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expectedFolder) {
            const QString path = vault.exportNote(record, ExportFormat::srt, c.destination);
            EXPECT_EQ(QFileInfo(vault.relative(path)).path(), *c.expectedFolder);
        } else {
            EXPECT_EQ(vaultErrorOf([&] { vault.exportNote(record, ExportFormat::srt, c.destination); }),
                      VaultIOErrorCode::destinationOutsideVault);
        }
    }
    // A refusal must come before any folder is made, or "sub" would now exist behind the link.
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(vault.dir.filePath(QStringLiteral("b"))));
}

TEST(VaultExport, TwoExportsRacingForOneNameGetTwoFiles)
{
    Vault vault;
    const TranscriptExportDTO record = storedRecord(QStringLiteral("Race"));
    // Both start before either finishes writing.
    auto first = vault.store->exportTranscript(record, ExportFormat::markdown);
    auto second = vault.store->exportTranscript(record, ExportFormat::markdown);
    const QString a = runTask(std::move(first));
    const QString b = runTask(std::move(second));
    EXPECT_NE(a, b);
    EXPECT_EQ(QDir(vault.root + QStringLiteral("/raw")).entryList(QDir::Files).size(), 2);
    // Different paths are not enough: a name that was reserved but not written would show as an
    // empty file.
    EXPECT_GT(QFileInfo(a).size(), 0);
    EXPECT_GT(QFileInfo(b).size(), 0);
}

TEST(VaultExport, SpeakerPagesAreWrittenOnceAndNeverReplaced)
{
    Vault vault;
    vault.dir.writeFile(QStringLiteral("vault/wiki/Ana.md"), "my own notes");
    // The blank name must not yield a page, so Ana and Bo are the only two expected.
    const TranscriptExportDTO record = storedRecord(
        QStringLiteral("Speakers"), {QStringLiteral("Ana"), QStringLiteral("   "), QStringLiteral("Bo")});
    vault.exportNote(record, ExportFormat::markdown, std::nullopt, /*sourcePage=*/false);
    EXPECT_EQ(vault.dir.readFile(QStringLiteral("vault/wiki/Ana.md")), QByteArray("my own notes"));
    EXPECT_EQ(QDir(vault.root + QStringLiteral("/wiki")).entryList(QDir::Files),
              (QStringList{QStringLiteral("Ana.md"), QStringLiteral("Bo.md")}));
    const QString bo = QString::fromUtf8(vault.dir.readFile(QStringLiteral("vault/wiki/Bo.md")));
    EXPECT_TRUE(bo.contains(QStringLiteral("_Notes about Bo._")));
}

TEST(VaultExport, RefusalsCreateNothing)
{
    // The Vault fixture is not used here, because it would configure the store before the first
    // refusal can be seen.
    useUtc();
    TempDir dir;
    TestUserDefaults defaults;
    const QString root = dir.makeDir(QStringLiteral("vault"));
    ExportFolderStore store(*defaults);
    const TranscriptExportDTO record = storedRecord(QStringLiteral("Nothing"));
    auto exportAs = [&](ExportFormat format) { runTask(store.exportTranscript(record, format)); };

    // The refusals come in the order of the checks: folder, then registry, then format. Each step
    // below supplies what the previous one lacked, which brings the next check to light.
    EXPECT_EQ(vaultErrorOf([&] { exportAs(ExportFormat::markdown); }), VaultIOErrorCode::notConfigured);
    EXPECT_EQ(vaultErrorOf([&] { store.ensureSubfolders(); }), VaultIOErrorCode::notConfigured);
    store.persistAndAdopt(root);
    EXPECT_EQ(vaultErrorOf([&] { exportAs(ExportFormat::markdown); }), VaultIOErrorCode::noExporterRegistry);
    store.setExporterRegistry(std::make_shared<ExporterRegistry>(ExporterRegistry::productionFileExporters(*defaults)));
    EXPECT_EQ(vaultErrorOf([&] { exportAs(ExportFormat::pdf); }), VaultIOErrorCode::unsupportedFormat);
    // Even raw and wiki must not exist yet: the subfolders are made only once these checks have
    // passed.
    EXPECT_TRUE(QDir(root).isEmpty());

    // A failing exporter gives its reserved name back.
    store.setExporterRegistry(
        std::make_shared<ExporterRegistry>(ExporterRegistry::ExporterList{std::make_shared<CountingExporter>()}));
    EXPECT_THROW(exportAs(ExportFormat::markdown), ExporterError);
    EXPECT_TRUE(QDir(root + QStringLiteral("/raw")).isEmpty());
}

TEST(VaultExport, VaultThatWentAwayIsNeverRecreated)
{
    Vault vault;
    const TranscriptExportDTO record = storedRecord(QStringLiteral("Gone"));
    // The store still holds the status from when the folder was there, so the export itself has to
    // notice the loss.
    ASSERT_TRUE(QDir(vault.root).removeRecursively());
    EXPECT_EQ(vaultErrorOf([&] { vault.exportNote(record); }), VaultIOErrorCode::notConfigured);
    EXPECT_EQ(vault.store->vaultStatus(), VaultStatus(FolderUnavailable{FolderUnavailableReason::missingDirectory}));
    EXPECT_FALSE(QFileInfo::exists(vault.root));

    // Something other than a folder where a layout folder belongs.
    vault.dir.makeDir(QStringLiteral("vault"));
    vault.dir.writeFile(QStringLiteral("vault/wiki"), "not a folder");
    // Adopted again, so that the folder is configured and the failure can only come from the file
    // in the place of wiki.
    vault.store->persistAndAdopt(vault.root);
    EXPECT_EQ(vaultErrorOf([&] { vault.store->ensureSubfolders(); }), VaultIOErrorCode::writeFailed);
}

// A vault on a disk that was away during one export is found again by the
// next export once it is back; while it is away, each export fails and
// nothing is made in its place.
TEST(VaultExport, AVaultThatCameBackIsUsedByTheNextExport)
{
    Vault vault;
    const TranscriptExportDTO record = storedRecord(QStringLiteral("Back"));
    const QString away = vault.root + QStringLiteral(".unplugged");
    ASSERT_TRUE(QDir().rename(vault.root, away));
    // The first attempt starts from a configured status and the second from an unavailable one;
    // both must fail alike.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(vaultErrorOf([&] { vault.exportNote(record); }), VaultIOErrorCode::notConfigured);
        EXPECT_EQ(vault.store->vaultStatus(),
                  VaultStatus(FolderUnavailable{FolderUnavailableReason::missingDirectory}));
        EXPECT_FALSE(QFileInfo::exists(vault.root));
    }

    ASSERT_TRUE(QDir().rename(away, vault.root));
    int changes = 0;
    QObject::connect(vault.store.get(), &ExportFolderStore::vaultStatusChanged, [&] { ++changes; });
    // Looks at the folder afresh, which turns the status back to configured and sends the one
    // notice; nothing has to be picked again.
    EXPECT_TRUE(isConfigured(vault.store->recheckedStatus()));
    EXPECT_EQ(changes, 1);
    const QString note = vault.exportNote(record);
    EXPECT_EQ(vault.relative(note), QStringLiteral("raw/2025-03-07 09-05 Back.md"));
    EXPECT_EQ(changes, 1) << "no change while it stays";
}
