// The real `corvane` program on the test run's session bus, over a library
// seeded beforehand with the app's own store code: the subcommands search,
// export (to a folder and to the vault) and transcribe (real speech through
// the whisper test model) talk to the running instance; links given to a
// first launch are replayed once it is ready, links given to a second launch
// reach the first, and a link's response never replaces a file.
#include "Corvane/Automation/AutomationErrorTable.h"
#include "Corvane/Automation/AutomationHost.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"
#include "support/Screens/LibrarySeed.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"
#include "support/WavWriter.h"
#include "Diarization/TwoVoiceRecording.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

struct Seeded
{
    QUuid budget;
    QUuid roadmap;
    QUuid trashed;
    // Folder that exports without --to should reach; the tests look for the notes in its "raw"
    // subfolder.
    QString vault;
};

// A library of three transcripts (one in the trash), the whisper test model
// installed as the default, and a vault folder chosen in the settings.
Seeded seedLibrary(const CorvaneProcess &program, const TempDir &home)
{
    Seeded seeded;
    // Held until the function returns: the container, AppPaths::appDataDir() and
    // UserDefaults::defaultFilePath() below are asked for without naming the program, so this
    // guard has to be in place first for the seed to land where the launched program will look.
    const UsingProgramFolders folders(program);
    auto container = ModelContainerFactory::makePersistentContainer();
    ModelContext &context = container->mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto add = [&](const QString &title, const QString &text, const QDateTime &created, bool inTrash) {
        const auto transcript = addDatedTranscript(context, title, text, created);
        // The trash mark goes on the recording, not on the transcript itself.
        if (inTrash)
            transcript->recording()->setDeletedAt(now);
        return transcript->id();
    };
    seeded.budget = add(QStringLiteral("Budget review"), QStringLiteral("We went through the budget line by line."),
                        now.addSecs(-300), false);
    seeded.roadmap = add(QStringLiteral("Roadmap"), QStringLiteral("The roadmap for the next quarter."),
                         now.addSecs(-200), false);
    // The trashed transcript is deliberately the latest of the three, 100 seconds old against 200
    // for "Roadmap". A lookup of the newest that forgot the trash would return this one, and a
    // search for "budget" would give two hits instead of one.
    seeded.trashed = add(QStringLiteral("Budget draft"), QStringLiteral("An old budget draft."), now.addSecs(-100),
                         true);
    const QString models = AppPaths::appDataDir() + QStringLiteral("/Models");
    // An EXPECT, because the ASSERT macros need a function returning void. A failure here is
    // reported, but seeding goes on.
    EXPECT_FALSE(makeWhisperTestModelFolder(models, QStringLiteral("tiny.en")).isEmpty());
    context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75, now,
                                        QStringLiteral("tiny.en"), std::nullopt, true));
    // The program is another process and sees just what has reached the disk, so the save has to
    // come before any launch.
    context.save();

    seeded.vault = home.makeDir(QStringLiteral("vault"));
    UserDefaults defaults(UserDefaults::defaultFilePath());
    ExportFolderStore vault(defaults);
    vault.persistAndAdopt(seeded.vault);
    return seeded;
}

// A file that cannot be opened, or does not hold a JSON array, gives an empty array. Callers
// therefore assert the size before they index into it.
QJsonArray readArray(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

class AutomationProgram : public ::testing::Test
{
protected:
    // Skipping or failing an assertion here keeps the test body from running. An instance that
    // already holds the bus name would answer the commands in place of the one under test, from a
    // library this fixture did not seed.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        ASSERT_FALSE(corvaneNameIsServed()) << "another Corvane already serves the bus name";
        seeded = seedLibrary(program, home);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped, hence the second look at the
        // connection. Waiting for the name to be released matters to the next test, whose SetUp
        // refuses to start while it is served.
        if (QDBusConnection::sessionBus().isConnected()) {
            EXPECT_TRUE(waitUntil([] { return !corvaneNameIsServed(); }, 15s));
        }
    }

    // An empty name gives the responses folder itself, which is how the link test creates it.
    QString responsePath(const QString &name) const
    {
        return program.dataFolder() + QStringLiteral("/responses/") + name;
    }

    // The order of the members counts: program is built from home, and since destruction runs
    // backwards, the folder outlives the process object that uses it.
    TempDir home;
    CorvaneProcess program{QStringLiteral(CORVANE_PROGRAM), home};
    Seeded seeded;
};

} // namespace

TEST_F(AutomationProgram, SubcommandsSearchExportAndTranscribeThroughTheRunningInstance)
{
    // Nobody runs yet: the client says so and starts nothing.
    const auto alone = program.run({QStringLiteral("search"), QStringLiteral("budget")});
    EXPECT_EQ(alone.exitCode, AutomationErrorTable::exitNotRunning) << alone.standardError.toStdString();
    EXPECT_TRUE(alone.standardError.contains(QStringLiteral("not running")));
    EXPECT_FALSE(corvaneNameIsServed());

    QProcess *app = program.start();
    // Commands sent before the library is open could fail for that reason alone, so nothing is
    // asked until the state has settled on "ready".
    ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready")) << app->readAllStandardError().toStdString();

    const auto found = program.run({QStringLiteral("search"), QStringLiteral("budget")});
    ASSERT_EQ(found.exitCode, 0) << found.standardError.toStdString();
    // Comparing the whole output, id, tab, title and newline, also proves there is no second line
    // for the trashed "Budget draft".
    EXPECT_EQ(found.standardOutput, uuidText(seeded.budget) + QStringLiteral("\tBudget review\n"))
        << "the transcript in the trash is left out";

    const QString folder = home.makeDir(QStringLiteral("notes"));
    const auto toFolder = program.run(
        {QStringLiteral("export"), uuidText(seeded.roadmap), QStringLiteral("--to"), folder});
    ASSERT_EQ(toFolder.exitCode, 0) << toFolder.standardError.toStdString();
    EXPECT_EQ(toFolder.standardOutput.trimmed(), folder + QStringLiteral("/Roadmap.md"));
    QFile note(folder + QStringLiteral("/Roadmap.md"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().contains("roadmap for the next quarter"));

    // With neither an id nor --to, the command has to choose both the transcript and the
    // destination: "Roadmap", 200 seconds old, is newer than "Budget review" at 300, and the
    // folder comes from the saved vault setting.
    const auto toVault = program.run({QStringLiteral("export"), QStringLiteral("--last")});
    ASSERT_EQ(toVault.exitCode, 0) << toVault.standardError.toStdString();
    const QString vaultNote = toVault.standardOutput.trimmed();
    EXPECT_TRUE(vaultNote.startsWith(seeded.vault + QStringLiteral("/raw/"))) << vaultNote.toStdString();
    EXPECT_TRUE(vaultNote.endsWith(QStringLiteral(" Roadmap.md"))) << "the newest outside the trash";
    EXPECT_TRUE(QFileInfo(vaultNote).isFile());

    // Naming the id outright does not get round the trash: the answer is the same "not found" as
    // for an unknown transcript.
    const auto trashed = program.run(
        {QStringLiteral("export"), uuidText(seeded.trashed), QStringLiteral("--to"), folder});
    EXPECT_EQ(trashed.exitCode, AutomationErrorTable::mapping(AutomationErrorCode::transcriptNotFound).exitCode);

    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    // The file name matters, since the transcript is expected to take its title, "Kitchen idea",
    // from it.
    const QString speech = home.filePath(QStringLiteral("Kitchen idea.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("remember to buy a new kettle for the kitchen"), speech));
    // Real speech recognition runs inside this call, hence the much longer limit.
    const auto transcribed = program.run({QStringLiteral("transcribe"), speech}, 240s);
    ASSERT_EQ(transcribed.exitCode, 0) << transcribed.standardError.toStdString();
    EXPECT_TRUE(transcribed.standardOutput.trimmed().endsWith(QStringLiteral("\tKitchen idea")))
        << transcribed.standardOutput.toStdString();
    // The seeded transcripts are dated minutes back, so the one just made must win. Both commands
    // print the same id and title line, which lets the outputs be compared directly.
    const auto newest = program.run({QStringLiteral("open-last")});
    ASSERT_EQ(newest.exitCode, 0) << newest.standardError.toStdString();
    EXPECT_EQ(newest.standardOutput, transcribed.standardOutput) << "the new transcript is the newest";

    app->terminate();
    EXPECT_TRUE(app->waitForFinished(15'000));
}

// Two people talking, handed to the running program by path: the transcript
// is stored with a speaker for each voice, the first of them the user's.
TEST_F(AutomationProgram, ATwoVoiceFileTranscribedByPathIsStoredWithTwoSpeakers)
{
    // Checked before the program is started, so a skip leaves no process behind.
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    SpokenConversation conversation;
    ASSERT_TRUE(speakConversation(home.makeDir(QStringLiteral("turns")), {kLowMaleVoice, kHighFemaleVoice},
                                  kMeetingTurns, conversation));
    const QString speech = home.filePath(QStringLiteral("Planning call.wav"));
    // The turns are joined into one recording, so telling the voices apart is left entirely to the
    // program.
    ASSERT_TRUE(writeSamplesAsWav(speech, conversation.samples));

    QProcess *app = program.start();
    ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready")) << app->readAllStandardError().toStdString();
    const auto transcribed = program.run({QStringLiteral("transcribe"), speech}, 240s);
    ASSERT_EQ(transcribed.exitCode, 0) << transcribed.standardError.toStdString();
    // The output is the id, a tab and the title; the part before the first tab is the id.
    const QString id = transcribed.standardOutput.section(QLatin1Char('\t'), 0, 0).trimmed();
    app->terminate();
    // The library is opened from this process next, so the program must have exited and finished
    // its writing first.
    ASSERT_TRUE(app->waitForFinished(15'000));

    const UsingProgramFolders folders(program);
    auto container = ModelContainerFactory::makePersistentContainer();
    ModelContext &context = container->mainContext();
    // The seeded library has no speakers: every one here is the new transcript's.
    const auto speakers = context.fetch<Speaker>();
    ASSERT_EQ(speakers.size(), 2u) << "speakers stored for " << id.toStdString();
    QStringList names;
    for (const auto &speaker : speakers)
        names << speaker->name();
    EXPECT_EQ(names.count(QStringLiteral("You")), 1) << names.join(u',').toStdString();
    // Together with the count of two and the single "You", this accounts for both names. Either
    // number passes, so the test does not settle which one the other voice gets.
    EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^Speaker [12]$"))).size(), 1)
        << names.join(u',').toStdString();
    FetchDescriptor<Transcript> byID;
    // Text that is not a UUID parses to a null id, which should match nothing; the size check
    // below then stops the test before front() is called on an empty result.
    byID.predicate = Transcript::Keys::id == QUuid::fromString(id);
    const auto stored = context.fetch(byID);
    ASSERT_EQ(stored.size(), 1u) << id.toStdString();
    for (const auto &segment : stored.front()->segments())
        EXPECT_NE(segment->speaker(), nullptr) << "every segment is on a voice";
}

// Nothing can transcribe (no speech model installed): the command fails with
// the pipeline's own reason, not a message about the pipeline's return value.
TEST_F(AutomationProgram, ATranscriptionThatCannotRunFailsWithThePipelinesReason)
{
    {
        // The inner scope closes the container and drops the folder guard before the program opens
        // the same library.
        const UsingProgramFolders folders(program);
        auto container = ModelContainerFactory::makePersistentContainer();
        ModelContext &context = container->mainContext();
        for (const auto &model : context.fetch<InstalledModel>())
            context.deleteModel(model);
        context.save();
    }
    const QString audio = home.filePath(QStringLiteral("speech.wav"));
    // 16000 zero samples at 16000 a second make one second of silence: a readable file, so the
    // refusal must come from the missing model. It also spares this test the speech tools.
    ASSERT_TRUE(writeWav(audio, std::vector<int16_t>(16000, 0), 16000));

    QProcess *app = program.start();
    ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready")) << app->readAllStandardError().toStdString();
    const auto refused = program.run({QStringLiteral("transcribe"), audio}, 120s);
    EXPECT_EQ(refused.exitCode, AutomationErrorTable::mapping(AutomationErrorCode::pipelineFailed).exitCode);
    EXPECT_TRUE(refused.standardError.contains(QStringLiteral("No speech model is installed")))
        << refused.standardError.toStdString();
    EXPECT_FALSE(refused.standardError.contains(QStringLiteral("returned nil")));
    app->terminate();
    EXPECT_TRUE(app->waitForFinished(15'000));
}

TEST_F(AutomationProgram, LinksAreReplayedAfterStartUpAndReachTheFirstInstanceWithoutReplacingFiles)
{
    // The program has not run yet, so the folder is made here to hold a file that is in place
    // before any link names it.
    QDir().mkpath(responsePath(QString()));
    {
        // Leaving the scope closes the file, so its content is on disk before the launch.
        QFile taken(responsePath(QStringLiteral("taken.json")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("keep me");
    }

    // Given to the first launch: waits for the library, then runs.
    QProcess *app = program.start({QStringLiteral("corvane://search?q=budget&respond=cold.json")});
    ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready")) << app->readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(responsePath(QStringLiteral("cold.json"))); }, 30s));
    const QJsonArray cold = readArray(responsePath(QStringLiteral("cold.json")));
    ASSERT_EQ(cold.size(), 1);
    EXPECT_EQ(cold.at(0).toObject().value(QStringLiteral("id")).toString(), uuidText(seeded.budget));

    // A second launch hands its links over and exits; the first runs them in order.
    const auto second = program.run({QStringLiteral("corvane://search?q=roadmap&respond=taken.json"),
                                     QStringLiteral("corvane://search?q=roadmap&respond=../../warm.json")});
    EXPECT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    // Links run in order, so once warm.json exists the one aimed at taken.json has had its turn.
    // Without that wait, finding "keep me" intact would prove little.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(responsePath(QStringLiteral("warm.json"))); }, 30s));
    const QJsonArray warm = readArray(responsePath(QStringLiteral("warm.json")));
    ASSERT_EQ(warm.size(), 1);
    EXPECT_EQ(warm.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Roadmap"));
    EXPECT_FALSE(QFileInfo::exists(program.dataHome() + QStringLiteral("/warm.json")));
    QFile taken(responsePath(QStringLiteral("taken.json")));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("keep me"));

    // A link that would start work runs nothing.
    const auto refused = program.run(
        {QStringLiteral("corvane://export?id=") + uuidText(seeded.budget) + QStringLiteral("&respond=export.json")});
    // Zero means that the link was handed over, not that it was carried out.
    EXPECT_EQ(refused.exitCode, 0);
    // This later search acts as a marker: when after.json appears, the export link has already
    // been dealt with, and the absence of its response and of a vault note means something.
    program.run({QStringLiteral("corvane://search?q=budget&respond=after.json")});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(responsePath(QStringLiteral("after.json"))); }, 30s));
    EXPECT_FALSE(QFileInfo::exists(responsePath(QStringLiteral("export.json"))));
    // A folder that does not exist also lists as empty, so this holds whether or not "raw" was
    // ever created.
    EXPECT_TRUE(QDir(seeded.vault + QStringLiteral("/raw")).entryList(QDir::Files).isEmpty());

    app->terminate();
    EXPECT_TRUE(app->waitForFinished(15'000));
}
