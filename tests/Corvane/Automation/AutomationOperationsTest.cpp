// The operations every surface shares, over an in-memory library: exports to
// the vault and to a folder (safe names, nothing replaced), search (one entry
// per transcript, the trash left out), transcription of a path and of handed
// over bytes, and the newest transcript.
#include "Corvane/Automation/AutomationOperations.h"

#include "AutomationFixture.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Export/ExportSettings.h"
#include "Integrations/Destinations/DestinationSubfolder.h"

#include "support/RunTask.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Runs work and returns the code of the AutomationError it throws. Other exception types are not
// caught and fail the test by themselves. If nothing is thrown, the failure is already recorded
// and refused merely fills the return value; no test here expects that code.
template<typename F>
AutomationErrorCode failureOf(F &&work)
{
    try {
        work();
    } catch (const AutomationError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no failure";
    return AutomationErrorCode::refused;
}

// A file that cannot be opened reads as empty, so compare against text that is not empty, or a
// missing file would pass.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AutomationOperations, FolderExportsUseASafeNameAndNeverReplaceANote)
{
    AutomationFixture fixture;
    const QString folder = fixture.folders.makeDir(QStringLiteral("out"));
    const auto sneaky = fixture.addTranscript(QStringLiteral("../../Plans/Q3"), {QStringLiteral("ship it")});
    // An empty title, not an absent one: the recording exists, and the note's name falls back to
    // "Transcript".
    const auto untitled = fixture.addTranscript(QString(), {QStringLiteral("no title")});
    // Occupies the very name the untitled note would take, so the export has to step aside.
    const QString existing = QDir(folder).filePath(QStringLiteral("Transcript.md"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }

    const QString first = runTask(fixture.operations->exportToFolder(sneaky->id(), folder));
    // The note lies directly in the folder: the title "../../Plans/Q3" neither climbs out of it
    // nor makes subfolders.
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath()) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(".md")));
    EXPECT_TRUE(contents(first).contains("ship it"));

    const QString second = runTask(fixture.operations->exportToFolder(untitled->id(), folder));
    // Transcript.md is taken, so counting starts at 2. Exporting the same transcript once more
    // finds 2 taken as well and gives 3; an earlier export is kept just like a foreign file.
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Transcript 2.md"));
    EXPECT_EQ(contents(existing), QByteArray("mine"));
    const QString third = runTask(fixture.operations->exportToFolder(untitled->id(), folder));
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("Transcript 3.md"));
}

// Without an exporter registry the note is still rendered from the user's
// template, never from a fixed stand-in.
TEST(AutomationOperations, AFolderExportWithoutARegistryFollowsTheUsersTemplate)
{
    AutomationFixture fixture;
    fixture.defaults->setValue(ExportSettings::markdownTemplate, QStringLiteral("# {{title}} (mine)"));
    // Only the store and the defaults are filled in, so exporters stays unset. The store is the
    // fixture's own, which lets these operations find the transcript added below.
    AutomationOperations::Services services{fixture.context(), *fixture.defaults};
    AutomationOperations operations(std::move(services));
    const QString folder = fixture.folders.makeDir(QStringLiteral("out"));
    const auto transcript = fixture.addTranscript(QStringLiteral("Standup"), {QStringLiteral("ship it")});

    const QString note = runTask(operations.exportToFolder(transcript->id(), folder));
    // Compares the whole file: {{title}} becomes Standup, and since the template does not ask for
    // the segment text, "ship it" must not appear.
    EXPECT_EQ(contents(note), QByteArray("# Standup (mine)"));
}

TEST(AutomationOperations, ExportsFailClearly)
{
    AutomationFixture fixture;
    const auto live = fixture.addTranscript(QStringLiteral("Live"), {QStringLiteral("a")});
    const auto trashed = fixture.addTranscript(QStringLiteral("Trashed"), {QStringLiteral("b")},
                                               QDateTime::currentDateTimeUtc(), true);
    const QString folder = fixture.folders.makeDir(QStringLiteral("out"));

    // The transcript is live and can be exported, so the vault that was never adopted is what
    // fails here.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->exportToVault(live->id())); }),
              AutomationErrorCode::vaultNotConfigured);
    // A transcript in the trash is reported as not found, although its id is still in the store.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->exportToFolder(trashed->id(), folder)); }),
              AutomationErrorCode::transcriptNotFound);
    // A relative folder is refused and not resolved against the working directory, which a caller
    // in another process would not know.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->exportToFolder(live->id(), QStringLiteral("relative"))); }),
              AutomationErrorCode::missingParameter);
    // A folder that is not there: nothing is made, the write fails.
    const QString missing = fixture.folders.filePath(QStringLiteral("missing"));
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->exportToFolder(live->id(), missing)); }),
              AutomationErrorCode::pipelineFailed);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // This folder was valid and was named in the export of the trashed transcript, so it also
    // shows that the refused export wrote nothing.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(AutomationOperations, TheVaultRootGoesThroughTheVaultWithItsSubfolderSetting)
{
    AutomationFixture fixture;
    const QString root = fixture.adoptVault();
    // Spaces and outer slashes are there to be stripped: the setting has to arrive as
    // Meetings/2024 under the root.
    fixture.defaults->setValue(PipelineSettings::exportDestinationSubfolder, QStringLiteral("  /Meetings/2024/ "));
    const auto transcript = fixture.addTranscript(QStringLiteral("Kickoff"), {QStringLiteral("welcome")});

    // The trailing slash makes the path differ from the stored root as text, yet it must still be
    // recognised as the vault. Treated as a plain folder, the note would land in the root itself
    // and not in the subfolder.
    const QString viaFolder = runTask(fixture.operations->exportToFolder(transcript->id(), root + QStringLiteral("/")));
    EXPECT_EQ(QFileInfo(viaFolder).absolutePath(), QDir(root).filePath(QStringLiteral("Meetings/2024")));
    // Just the end of the name is compared, since a vault note has something in front of its
    // title.
    EXPECT_TRUE(QFileInfo(viaFolder).fileName().endsWith(QStringLiteral(" Kickoff.md")));
    // Both routes lead to the same place: the second export meets the first one's note and takes
    // the suffix 2.
    const QString viaVault = runTask(fixture.operations->exportToVault(transcript->id()));
    EXPECT_NE(viaVault, viaFolder) << "the second note gets a name of its own";
    EXPECT_TRUE(QFileInfo(viaVault).fileName().endsWith(QStringLiteral(" Kickoff 2.md")));
    // A vault export also writes a source page into wiki, which lies under the root and not under
    // the configured subfolder.
    EXPECT_TRUE(QDir(QDir(root).filePath(QStringLiteral("wiki"))).entryList({"Source - *"}, QDir::Files).size() >= 1);
}

TEST(AutomationOperations, SubfolderSettingIsCleanedByTheSharedRule)
{
    // std::nullopt means no subfolder. It results when nothing is left after cleaning, as with " /
    // // ", and when a part of the path is exactly "..", which could lead out of the root. The
    // setting is then dropped whole, not shortened. "..hidden" is kept because parts are compared
    // in full, not by how they begin.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral(" / // "), std::nullopt},
        {QStringLiteral(" /Work/Notes/ "), QStringLiteral("Work/Notes")},
        {QStringLiteral("Work/../Elsewhere"), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("..hidden"), QStringLiteral("..hidden")},
        {QStringLiteral(" /Meetings/2025/ "), QStringLiteral("Meetings/2025")},
        {QStringLiteral("/Meetings"), QStringLiteral("Meetings")},
    };
    for (const auto &[setting, expected] : cases)
        EXPECT_EQ(DestinationSubfolder::sanitized(setting), expected) << setting.toStdString();
}

TEST(AutomationOperations, SearchKeepsTheBestHitOfEachLiveTranscript)
{
    AutomationFixture fixture;
    const auto a = fixture.addTranscript(QStringLiteral("A"), {QStringLiteral("alpha")});
    const auto b = fixture.addTranscript(QStringLiteral("B"), {QStringLiteral("beta")});
    const auto trashed = fixture.addTranscript(QStringLiteral("T"), {QStringLiteral("gamma")},
                                               QDateTime::currentDateTimeUtc(), true);
    // The hits come unsorted. For A the scores are 0.4, 0.9 and NaN, so a2 has to win and the NaN
    // that follows must not displace it. B has 0.6 twice, so b1 stays. The trashed hit scores 0.99
    // and would lead the list if it were not dropped. What remains is a2 at 0.9, then b1 at 0.6.
    fixture.hits = {hitOf(*a, 0.4, "a1"),       hitOf(*b, 0.6, "b1"), hitOf(*a, 0.9, "a2"),
                    hitOf(*trashed, 0.99, "t"), hitOf(*b, 0.6, "b2"), hitOf(*a, std::nan(""), "nan")};

    const auto hits = runTask(fixture.operations->searchHits(QStringLiteral("x")));
    // An ASSERT, because the lines below index into the result and would read past its end if it
    // were shorter.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].text, QStringLiteral("a2"));
    EXPECT_EQ(hits[1].text, QStringLiteral("b1")) << "equal scores keep the first";
    const auto entities = runTask(fixture.operations->search(QStringLiteral("x")));
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].title, QStringLiteral("A"));

    fixture.searchFailure = QStringLiteral("broken index");
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->search(QStringLiteral("x"))); }),
              AutomationErrorCode::pipelineFailed);
    // searchFailure is still set, so an empty query that reached the search would give
    // pipelineFailed. missingParameter shows it was turned away earlier.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->search(QString())); }),
              AutomationErrorCode::missingParameter);
}

TEST(AutomationOperations, TranscribesAPathWhereItLiesAndReportsARunWithoutTranscript)
{
    AutomationFixture fixture;
    // Two dots in the name: only the last suffix may go, leaving "Team call.final" as the title.
    const QString audio = fixture.folders.writeFile(QStringLiteral("calls/Team call.final.wav"), "RIFF");
    const TranscriptEntity entity = runTask(fixture.operations->transcribeFile(audio));
    ASSERT_EQ(fixture.transcribed.size(), 1u);
    // The run gets the caller's own path, not a copy in the recordings folder.
    EXPECT_EQ(fixture.transcribed[0].first, QUrl::fromLocalFile(audio));
    EXPECT_EQ(fixture.transcribed[0].second, QStringLiteral("Team call.final"));
    EXPECT_EQ(entity.title, QStringLiteral("Team call.final"));
    // Cutting the suffix from ".wav" would leave an empty title, so the whole name is kept.
    EXPECT_EQ(AutomationOperations::titleForFile(QStringLiteral("/x/.wav")), QStringLiteral(".wav"));

    fixture.transcriptionSucceeds = false;
    try {
        runTask(fixture.operations->transcribeFile(audio));
        ADD_FAILURE() << "no failure";
    } catch (const AutomationError &error) {
        EXPECT_EQ(error.code(), AutomationErrorCode::pipelineFailed);
        // The message names the file with its suffix, as the caller knows it, and not the
        // shortened title.
        EXPECT_EQ(error.message(), QStringLiteral("No transcript was made from Team call.final.wav."));
    }
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->transcribeFile(QStringLiteral("memo.wav"))); }),
              AutomationErrorCode::missingParameter);
}

// Only a readable regular file starts a run: anything else is the caller's
// unreadable file (exit code 6, FileNotReadable), not a failed run.
TEST(AutomationOperations, APathThatIsNoReadableFileFailsAsNotReadableBeforeAnyRun)
{
    AutomationFixture fixture;
    // An ordinary looking name that links to a device: the check has to follow the link, since
    // reading /dev/zero never comes to an end.
    const QString device = fixture.folders.filePath(QStringLiteral("zero.wav"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    // The kind of file has to be known before it is read: opening a fifo without a writer blocks,
    // and the test would hang instead of failing.
    const QString cases[] = {
        fixture.folders.makeFifo(QStringLiteral("pipe.wav")),
        device,
        QStringLiteral("/dev/null"),
        fixture.folders.makeDir(QStringLiteral("folder.wav")),
        fixture.folders.filePath(QStringLiteral("missing.wav")),
    };
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            runTask(fixture.operations->transcribeFile(path));
            ADD_FAILURE() << "no failure";
        } catch (const AutomationError &error) {
            EXPECT_EQ(error.code(), AutomationErrorCode::fileNotReadable);
            // For the link this is zero.wav, the name the caller gave, and not the device behind
            // it.
            EXPECT_TRUE(error.message().contains(QFileInfo(path).fileName())) << error.message().toStdString();
        }
    }
    EXPECT_TRUE(fixture.transcribed.empty());
}

// Bytes handed over that make no transcript (empty, garbage, undecodable)
// leave nothing in the recordings folder: no file without a library entry.
TEST(AutomationOperations, HandedOverBytesThatMakeNoTranscriptLeaveNoFileBehind)
{
    AutomationFixture fixture;
    fixture.transcriptionSucceeds = false;
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not audio at all"), QByteArray(4096, '\xff')}) {
        EXPECT_EQ(failureOf([&] { runTask(fixture.operations->transcribeData(QStringLiteral("memo.m4a"), bytes)); }),
                  AutomationErrorCode::pipelineFailed);
    }
    // Three recorded calls prove that each input, even the empty one, got as far as a run. Without
    // this, an early refusal would also leave the folder empty and the next check would prove
    // little.
    ASSERT_EQ(fixture.transcribed.size(), 3u);
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(fixture.recordingsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // The counterpart: a run that succeeds keeps its file. It gets the plain name memo.m4a and not
    // a numbered one, so the failed runs left that name free.
    fixture.transcriptionSucceeds = true;
    runTask(fixture.operations->transcribeData(QStringLiteral("memo.m4a"), "kept"));
    EXPECT_EQ(contents(fixture.recordingsFolder() + QStringLiteral("/memo.m4a")), QByteArray("kept"));
}

// A name that is not UTF-8 arrives as a file: URL with its bytes: the run
// gets exactly that file, titled with replacement characters for the bytes.
TEST(AutomationOperations, TranscribesAFileWhoseNameIsNotUtf8)
{
    AutomationFixture fixture;
    // 0xE9 before a space and 0xFF anywhere are invalid in UTF-8, so this name cannot pass through
    // ordinary text decoding unchanged.
    const QByteArray path = QFile::encodeName(fixture.folders.path()) + "/caf\xE9 \xFF.wav";
    // Made through its bytes: QFile would write the name as UTF-8.
    RegularFile::writeAtomically(LocalPath::decode(path), QByteArray());
    // Slashes stay as they are and the odd bytes become %E9 and %FF. FullyEncoded below keeps
    // those escapes in the string; a decoded form could lose the bytes.
    const QUrl url = QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
    const TranscriptEntity entity = runTask(fixture.operations->transcribeFile(url.toString(QUrl::FullyEncoded)));
    ASSERT_EQ(fixture.transcribed.size(), 1u);
    // Compared as bytes, because two different broken names can look the same once replacement
    // characters stand in for them.
    EXPECT_EQ(LocalPath::encode(LocalPath::fromUrl(fixture.transcribed[0].first)), path);
    EXPECT_EQ(fixture.transcribed[0].second, QStringLiteral("caf\uFFFD \uFFFD"));
    EXPECT_EQ(entity.title, QStringLiteral("caf\uFFFD \uFFFD"));
    // A file: URL with a relative path is refused in the same way as a plain relative path.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->transcribeFile(QStringLiteral("file:relative.wav"))); }),
              AutomationErrorCode::missingParameter);
}

TEST(AutomationOperations, HandedOverBytesAreCopiedIntoTheRecordingsFolderUnderAUniqueSafeName)
{
    AutomationFixture fixture;
    const QString first = fixture.recordingsFolder() + QStringLiteral("/memo.wav");
    // The directories in the handed over name are dropped, leaving memo.wav. The second call then
    // finds that name taken and becomes "memo 2.wav".
    runTask(fixture.operations->transcribeData(QStringLiteral("../../memo.wav"), "one"));
    runTask(fixture.operations->transcribeData(QStringLiteral("memo.wav"), "two"));
    ASSERT_EQ(fixture.transcribed.size(), 2u);
    EXPECT_EQ(fixture.transcribed[0].first, QUrl::fromLocalFile(first));
    EXPECT_EQ(fixture.transcribed[1].first, QUrl::fromLocalFile(fixture.recordingsFolder() + "/memo 2.wav"));
    // The title comes from the name handed over, so the number added to keep the stored file apart
    // does not show in it.
    EXPECT_EQ(fixture.transcribed[1].second, QStringLiteral("memo"));
    EXPECT_EQ(contents(first), QByteArray("one"));
    EXPECT_FALSE(QFile::exists(fixture.folders.filePath(QStringLiteral("memo.wav"))));
    // Nothing is left of "/" once the directories are gone, so there is no name to store the bytes
    // under.
    EXPECT_EQ(failureOf([&] { runTask(fixture.operations->transcribeData(QStringLiteral("/"), "x")); }),
              AutomationErrorCode::missingParameter);
}

TEST(AutomationOperations, OpenLastShowsTheNewestTranscriptOutsideTheTrash)
{
    AutomationFixture fixture;
    // With an empty library there is nothing to show, and the window must stay where it was
    // instead of switching to an empty list.
    EXPECT_EQ(fixture.operations->openLastTranscript(), std::nullopt);
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::home));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Fixed times, not two readings of the clock, make the order certain: the live transcript is
    // 60 seconds older than the trashed one, so picking by date alone would choose the wrong one.
    const auto older = fixture.addTranscript(QStringLiteral("Older"), {QStringLiteral("a")}, now.addSecs(-60));
    fixture.addTranscript(QStringLiteral("Newest but trashed"), {QStringLiteral("b")}, now, true);
    const auto shown = fixture.operations->openLastTranscript();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, older->id());
    // The coordinator must be given both the transcript and the section of the sidebar that lists
    // it.
    EXPECT_EQ(fixture.coordinator.pendingTranscriptID(), older->id());
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

TEST(AutomationOperations, ScriptPropertiesCarryTheWholeTextAndNoVaultAddress)
{
    AutomationFixture fixture;
    // No title means no recording either, so the name has to come from the date and the duration
    // is 0.
    const auto transcript = fixture.addTranscript(std::nullopt, {QStringLiteral("one"), QStringLiteral("two")});
    const QJsonObject properties = fixture.operations->transcriptProperties(transcript->id());
    EXPECT_EQ(properties.value("id").toString(), uuidText(transcript->id()));
    EXPECT_EQ(properties.value("body").toString(), QStringLiteral("one two"));
    // No vault was adopted, so there is no address to give; value() would also answer an absent
    // key with an empty string, so this holds either way.
    EXPECT_EQ(properties.value("vaultURL").toString(), QString());
    EXPECT_FALSE(properties.value("name").toString().isEmpty()) << "untitled: the formatted date";
    EXPECT_EQ(properties.value("duration").toDouble(), 0.0);
    EXPECT_EQ(failureOf([&] { fixture.operations->transcriptProperties(QUuid::createUuid()); }),
              AutomationErrorCode::transcriptNotFound);
}
