// Every entry of the application, run for real through the pipelines the
// production container builds: espeak-ng speech transcribed by the on-device
// engine over a generated model, a vault folder, a loopback Notion workspace,
// a loopback local model server (Ollama API) for the summary, the real command
// helper running a shell script, the store file with its full-text index and
// embeddings. Then each hook's setting off, and a Notion server that hangs.
//
// The generated model hears "hello" in any speech; a find-and-replace rule
// turns it into "Friday", so every later hook must carry "Friday".

#include "Corvane/App/AppPipelineServices.h"
#include "Corvane/App/AppServices.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/PipelineRequests.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "FreshDataHome.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/OllamaStub.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/CommandHelperWire.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionSettings.h"
#include "support/NotionStub.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/FindReplaceRule.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Transcript.h"
#include "Platform/AppPaths.h"
#include "Platform/TextFormat.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <set>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString corvaneProgram = QStringLiteral(CORVANE_PROGRAM);

QString helperDirectory()
{
    return QFileInfo(corvaneProgram).absolutePath();
}

// The database the user picked in Notion, with the property names the
// exporter fills when no property map was saved.
NotionStub::Database callsDatabase()
{
    return {QStringLiteral("db-1"),
            QStringLiteral("Calls"),
            {{QStringLiteral("title"), QStringLiteral("Title"), QStringLiteral("title")},
             {QStringLiteral("c%3D"), QStringLiteral("Created"), QStringLiteral("date")},
             {QStringLiteral("d%3F"), QStringLiteral("Duration"), QStringLiteral("number")},
             {QStringLiteral("mdl"), QStringLiteral("Model"), QStringLiteral("rich_text")},
             {QStringLiteral("lang"), QStringLiteral("Language"), QStringLiteral("select")},
             {QStringLiteral("spk"), QStringLiteral("Speakers"), QStringLiteral("multi_select")},
             {QStringLiteral("tag"), QStringLiteral("Tags"), QStringLiteral("multi_select")},
             {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}};
}

// What one run left behind.
struct Outcome
{
    std::shared_ptr<Transcript> transcript;
    std::optional<QUrl> note;
};

enum class Entry { capture, import, watchImport };

// The hooks the user switched on.
struct Switches
{
    bool vault = true;
    bool notion = true;
    bool summary = true;
    bool embeddings = true;
    bool findReplace = true;
    bool command = true;
};

// One machine on which the app was set up with every hook on: the settings,
// the stubs, the helper, the vault, a command, a rule and a speech model.
class HookWorld
{
public:
    explicit HookWorld(Switches on = {})
        : m_on(on)
    {
        m_savedSocket = qgetenv(CommandHelperWire::socketPathVariable);
        socket = home.home().filePath(QStringLiteral("helper.sock"));
        qputenv(CommandHelperWire::socketPathVariable, socket.toLocal8Bit());

        EXPECT_TRUE(notionServer.listen());
        notion.addDatabase(callsDatabase());
        ollama.server.route("POST", QStringLiteral("/api/chat"), [](const RecordedRequest &) {
            return HttpReply::json(OllamaStub::messageReply(
                R"({"summary":"The release ships on Friday.","highlights":["Friday"],"items":[],"decisions":[]})"));
        });
        QObject::connect(&notionServer, &HttpTestServer::requestReceived,
                         [this](const RecordedRequest &) { stamp(QStringLiteral("notion")); });
        QObject::connect(&ollama.server, &HttpTestServer::requestReceived, [this](const RecordedRequest &request) {
            if (request.path == QStringLiteral("/api/chat"))
                stamp(QStringLiteral("summary"));
        });

        defaults->setValue(PipelineSettings::autoExportEnabled, on.vault);
        defaults->setValue(PipelineSettings::autoExportNotionEnabled, on.notion);
        defaults->setValue(PipelineSettings::summaryAutoGenerate, on.summary);
        defaults->setValue(PipelineSettings::embeddingAutoIndex, on.embeddings);
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, ollama.baseURL());
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
        defaults->setValue(NotionSettings::apiBaseURL, notion.baseURL().toString());

        startHelper();
        services = runTask(AppServices::production(*defaults, {helperDirectory()}), 30s);
        if (!services)
            return;
        vault = home.home().makeDir(QStringLiteral("Vault"));
        services->integrations.vaultStore->persistAndAdopt(vault);
        // What the start-up sequence does: the helper's login item, which
        // finds the helper already answering and starts no second one.
        services->integrations.commandHelperLifecycle->install();
        EXPECT_TRUE(services->integrations.commandHelperLifecycle->isEnabled());
        configure();
    }

    ~HookWorld()
    {
        if (services && keyWritten)
            runTask(services->ai.credentialStore->remove(CredentialKey::notionToken), 20s);
        services.reset();
        if (helper.state() != QProcess::NotRunning) {
            helper.terminate();
            if (!helper.waitForFinished(5000))
                helper.kill();
            helper.waitForFinished(5000);
        }
        qputenv(CommandHelperWire::socketPathVariable, m_savedSocket);
    }

    HookWorld(const HookWorld &) = delete;
    HookWorld &operator=(const HookWorld &) = delete;

    ModelContext &context() const { return services->persistence.modelContainer->mainContext(); }

    // Runs one entry over the speech file with `factory`'s pipelines (the
    // container's own unless given) and returns what it stored.
    Outcome run(Entry entry, const PipelineFactory *factory = nullptr)
    {
        if (!factory)
            factory = services->lifecycle.pipelines.get();
        std::set<QUuid> before;
        for (const auto &transcript : context().fetch<Transcript>())
            before.insert(transcript->id());
        stamps.clear();

        const QString audio = home.home().filePath(QStringLiteral("call-%1.wav").arg(++m_runs));
        EXPECT_TRUE(QFile::copy(speech(), audio));
        std::unique_ptr<RecordingPipeline> pipeline;
        switch (entry) {
        case Entry::capture: {
            pipeline = factory->makeCapturePipeline();
            const QString captured = QDir(AppPaths::recordingsDir()).filePath(QFileInfo(audio).fileName());
            QDir().mkpath(AppPaths::recordingsDir());
            EXPECT_TRUE(QFile::rename(audio, captured));
            FullPipelineRequest request;
            request.audioURL = QUrl::fromLocalFile(captured);
            runTask(pipeline->runFullPipeline(request), 120s);
            break;
        }
        case Entry::import: {
            pipeline = factory->makePipeline();
            VoiceMemoRequest request;
            request.audioURL = QUrl::fromLocalFile(audio);
            request.title = QStringLiteral("Release call");
            request.hint = DiarizationHint::single;
            runTask(pipeline->transcribeVoiceMemo(request), 120s);
            break;
        }
        case Entry::watchImport:
            pipeline = factory->makePipeline();
            runTask(pipeline->importWatchedFile(QUrl::fromLocalFile(audio), std::nullopt, QStringLiteral("Watched")),
                    120s);
            break;
        }
        EXPECT_EQ(pipeline->status(), PipelineStatus::completed()) << describe(pipeline->status()).toStdString();

        Outcome outcome;
        outcome.note = pipeline->lastAutoExportDestination();
        if (outcome.note)
            writtenNotes.append(outcome.note->toLocalFile());
        for (const auto &transcript : context().fetch<Transcript>()) {
            if (!before.count(transcript->id()))
                outcome.transcript = transcript;
        }
        EXPECT_TRUE(outcome.transcript) << "the entry stored no transcript";
        // The detached hooks run in order; the waveform is the last of them.
        if (outcome.transcript) {
            EXPECT_TRUE(waitUntil([&] { return outcome.transcript->recording()->waveformPeaks().has_value(); }, 60s));
        }
        return outcome;
    }

    qint64 embeddingsOf(const Transcript &transcript)
    {
        FetchDescriptor<SegmentEmbedding> rows;
        rows.predicate = SegmentEmbedding::Keys::transcriptID == transcript.id();
        return context().fetchCount(rows);
    }

    std::vector<LocalAIIngestRunRecord> commandRuns() const
    {
        return services->integrations.runHistoryStore->latestNow(100, vault);
    }

    QString commandLog() const { return QDir(vault).filePath(QStringLiteral("commands.log")); }

    // Every Markdown file in the vault.
    QStringList notes() const
    {
        QStringList found;
        QDirIterator it(vault, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }

    FreshDataHome home;
    TestUserDefaults defaults;
    HttpTestServer notionServer;
    NotionStub notion{notionServer};
    OllamaStub ollama;
    QProcess helper;
    QString socket;
    QString vault;
    QStringList writtenNotes;
    bool keyWritten = false;
    std::shared_ptr<AppServices> services;
    QMap<QString, qint64> stamps; // first request of each stub in the current run, ms since the epoch

private:
    void stamp(const QString &stub)
    {
        if (!stamps.contains(stub))
            stamps.insert(stub, QDateTime::currentMSecsSinceEpoch());
    }

    void startHelper()
    {
        helper.setProgram(helperDirectory() + QStringLiteral("/corvane-command-helper"));
        helper.setArguments({QStringLiteral("--socket"), socket});
        helper.start();
        EXPECT_TRUE(helper.waitForStarted(10000));
        EXPECT_TRUE(waitUntil([&] { return helper.readAllStandardOutput().contains("listening"); }, 10s))
            << "the command helper did not start listening";
    }

    void configure()
    {
        KeychainCredentialStore &keychain = *services->ai.credentialStore;
        runTask(keychain.write(QString::fromLatin1(NotionStub::token), CredentialKey::notionToken), 20s);
        keyWritten = true;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        runTask(services->integrations.notionConfigStore->save(
                    NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db-1"),
                                                  QStringLiteral("Calls"), std::nullopt, now, now)),
                20s);

        // A command that reads the note and answers with one line, logged in the vault.
        const QString script = home.home().writeFile(QStringLiteral("summarise.sh"),
                                                     "#!/bin/sh\n"
                                                     "words=$(wc -w)\n"
                                                     "echo \"read $words words\"\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        LocalAICommand command;
        command.id = QUuid::createUuid();
        command.name = QStringLiteral("Count words");
        command.executablePath = script;
        command.outputBehavior = AppendToLog{QStringLiteral("commands.log")};
        command.stdinPayload = StdinPayload::rawNote;
        command.workingDirectory = VaultRootDirectory{};
        command.timeoutSeconds = 30;
        command.enabled = m_on.command;
        runTask(services->integrations.localAICommandConfigStore->upsert(command), 20s);

        context().insert(FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("hello"), QStringLiteral("Friday"),
                                               false, true, false, m_on.findReplace));
        context().save();

        // The speech model the engine selector finds installed.
        const QString models = services->transcription.modelsRoot.toLocalFile();
        const QString folder = makeMultilingualWhisperTestModelFolder(models, QStringLiteral("tiny"));
        EXPECT_FALSE(folder.isEmpty());
        runTask(services->transcription.modelStore->registerModel(
                    ModelCatalogEntry{QStringLiteral("tiny"), QStringLiteral("Tiny"), 75, {}, false},
                    QUrl::fromLocalFile(folder)),
                20s);
    }

    // Spoken once per process.
    static QString speech()
    {
        static TempDir dir;
        static const QString path = [] {
            const QString file = dir.filePath(QStringLiteral("speech.wav"));
            EXPECT_TRUE(speakToWav(QStringLiteral("we ship the release on friday, hello to everyone"), file));
            return file;
        }();
        return path;
    }

    Switches m_on;
    QByteArray m_savedSocket;
    int m_runs = 0;
};

// The files whose YAML front matter was read, each as a mapping (a file
// without front matter is passed over; one that does not parse fails).
QStringList filesWithValidFrontMatter(const QStringList &files)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys, yaml\n"
                                            "for path in sys.argv[1:]:\n"
                                            "    text = open(path, encoding='utf-8').read()\n"
                                            "    if not text.startswith('---\\n'):\n"
                                            "        continue\n"
                                            "    block = text[4:text.index('\\n---\\n', 3)]\n"
                                            "    data = yaml.safe_load(block)\n"
                                            "    assert isinstance(data, dict), path\n"
                                            "    print(path)\n")}
                     + files);
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool skipWithoutSpeech()
{
    return !speechToolsAvailable();
}

} // namespace

TEST(EntryHooks, EveryEntryReachesEveryHookInOrder)
{
    if (skipWithoutSpeech())
        GTEST_SKIP() << "espeak-ng is not installed";
    HookWorld world;
    ASSERT_TRUE(world.services);

    const struct
    {
        const char *name;
        Entry entry;
    } entries[] = {{"capture", Entry::capture}, {"import", Entry::import}, {"watched file", Entry::watchImport}};
    size_t pages = 0;
    for (const auto &e : entries) {
        SCOPED_TRACE(e.name);
        const auto commandRunsBefore = world.commandRuns().size();
        const Outcome outcome = world.run(e.entry);
        ASSERT_TRUE(outcome.transcript);
        const auto &transcript = outcome.transcript;

        // The text rules ran first and their audit was saved.
        const auto segments = transcript->segments();
        ASSERT_FALSE(segments.empty());
        EXPECT_TRUE(std::any_of(segments.begin(), segments.end(),
                                [](const auto &s) { return s->text().contains(QStringLiteral("Friday")); }));
        {
            ModelContext fresh(*world.services->persistence.modelContainer);
            FetchDescriptor<Transcript> byId;
            byId.predicate = Transcript::Keys::id == transcript->id();
            const auto stored = fresh.fetch(byId);
            ASSERT_EQ(stored.size(), 1u);
            ASSERT_TRUE(stored.front()->findReplaceAuditLog());
            EXPECT_FALSE(stored.front()->findReplaceAuditLog()->empty());
        }

        // The vault note, with the corrected text.
        ASSERT_TRUE(outcome.note);
        QFile note(outcome.note->toLocalFile());
        ASSERT_TRUE(note.open(QIODevice::ReadOnly));
        EXPECT_TRUE(note.readAll().contains("Friday"));
        if (e.entry == Entry::watchImport) {
            EXPECT_TRUE(outcome.note->toLocalFile().contains(QStringLiteral("/Watched/")));
        }

        // Notion received the page.
        ++pages;
        ASSERT_EQ(world.notion.pages().size(), pages) << [&] {
            std::string sent;
            for (const RecordedRequest &request : world.notionServer.requests())
                sent += request.method.toStdString() + " " + request.target.toStdString() + " "
                    + request.body.left(600).toStdString() + "\n";
            return sent;
        }();

        // The summary from the local model server, stored on the transcript.
        ASSERT_TRUE(waitUntil([&] { return transcript->summary().has_value(); }, 30s));
        EXPECT_EQ(*transcript->summary(), QStringLiteral("The release ships on Friday."));
        const auto chats = world.ollama.server.requests(QStringLiteral("/api/chat"));
        ASSERT_FALSE(chats.isEmpty());
        EXPECT_TRUE(chats.back().body.contains("Friday"));

        // The indexes: the full-text row and the embeddings.
        const auto matches = world.services->lifecycle.searchIndexer->searchTranscripts(QStringLiteral("Friday"), 50);
        EXPECT_TRUE(std::any_of(matches.begin(), matches.end(),
                                [&](const FullTextMatch &m) { return m.identifier == uuidText(transcript->id()); }));
        EXPECT_GT(world.embeddingsOf(*transcript), 0);

        // The local AI command ran through the helper: its output and its run record.
        ASSERT_TRUE(waitUntil([&] { return world.commandRuns().size() > commandRunsBefore; }, 30s));
        const LocalAIIngestRunRecord record = world.commandRuns().front();
        EXPECT_EQ(record.transcriptID, transcript->id());
        EXPECT_EQ(record.succeeded, 1) << (record.commands.empty()
                                               ? std::string()
                                               : record.commands.front().error.value_or(QString()).toStdString());
        QFile log(world.commandLog());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("[Count words]"));

        // Waveform peaks (awaited by run()).
        EXPECT_TRUE(transcript->recording()->waveformPeaks().has_value());

        // Order: the note (blocking) before the Notion page (blocking), and
        // both before the summary (detached, after the blocking hooks).
        const qint64 noteWritten = QFileInfo(outcome.note->toLocalFile()).lastModified().toMSecsSinceEpoch();
        ASSERT_TRUE(world.stamps.contains(QStringLiteral("notion"))
                    && world.stamps.contains(QStringLiteral("summary")));
        EXPECT_LE(noteWritten, world.stamps.value(QStringLiteral("notion")));
        EXPECT_LE(world.stamps.value(QStringLiteral("notion")), world.stamps.value(QStringLiteral("summary")));
    }

    // Every note and source page has front matter that YAML reads.
    const QStringList notes = world.notes();
    const QStringList valid = filesWithValidFrontMatter(notes);
    EXPECT_GE(valid.size(), 6) << notes.join(u' ').toStdString(); // a note and a source page per entry
    for (const QString &note : world.writtenNotes)
        EXPECT_TRUE(valid.contains(note)) << note.toStdString();
}

TEST(EntryHooks, AHookSwitchedOffLeavesNoTrace)
{
    if (skipWithoutSpeech())
        GTEST_SKIP() << "espeak-ng is not installed";
    struct Case
    {
        const char *name;
        Switches on;
    };
    const Case cases[] = {
        {"vault", {.vault = false}},
        {"notion", {.notion = false}},
        {"summary", {.summary = false}},
        {"embeddings", {.embeddings = false}},
        {"find and replace", {.findReplace = false}},
        {"command", {.command = false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HookWorld world(c.on);
        ASSERT_TRUE(world.services);
        const Outcome outcome = world.run(Entry::import);
        ASSERT_TRUE(outcome.transcript);
        const auto &transcript = outcome.transcript;

        EXPECT_EQ(outcome.note.has_value(), c.on.vault);
        EXPECT_EQ(world.notes().isEmpty(), !c.on.vault);
        EXPECT_EQ(world.notion.pages().size(), c.on.notion ? 1u : 0u);
        EXPECT_EQ(world.ollama.server.requests(QStringLiteral("/api/chat")).isEmpty(), !c.on.summary);
        EXPECT_EQ(transcript->summary().has_value(), c.on.summary);
        EXPECT_EQ(world.embeddingsOf(*transcript) > 0, c.on.embeddings);
        EXPECT_EQ(transcript->findReplaceAuditLog().has_value() && !transcript->findReplaceAuditLog()->empty(),
                  c.on.findReplace);
        // Commands follow the vault note; without either nothing runs.
        const bool commandRuns = c.on.vault && c.on.command;
        if (commandRuns) {
            EXPECT_TRUE(waitUntil([&] { return !world.commandRuns().empty(); }, 30s));
        } else {
            spinFor(500ms);
        }
        const auto runs = world.commandRuns();
        EXPECT_EQ(QFile::exists(world.commandLog()), commandRuns)
            << (runs.empty() || runs.front().commands.empty()
                    ? std::string()
                    : runs.front().commands.front().error.value_or(QString()).toStdString());
        EXPECT_EQ(runs.empty(), !commandRuns);
    }
}

TEST(EntryHooks, AHangingServerCannotHoldAnEntry)
{
    if (skipWithoutSpeech())
        GTEST_SKIP() << "espeak-ng is not installed";
    HookWorld world;
    ASSERT_TRUE(world.services);
    // Notion answers only long after the entry's limit for a blocking hook
    // (and then with a failure), so the entry must not wait for it.
    for (int i = 0; i < 4; ++i)
        world.notion.scripted.push_back(
            HttpReply::json(
                QByteArray(R"({"object":"error","status":503,"code":"service_unavailable","message":"busy"})"), 503)
                .delayed(8s));
    // The container's pipeline services with a short limit for the blocking hooks.
    auto services = appPipelineServices(*world.defaults,
                                        {world.services->persistence, world.services->recording,
                                         world.services->transcription, world.services->ai,
                                         world.services->integrations, world.services->diagnostics},
                                        world.services->lifecycle.appEventBus.get());
    services.blockingHookTimeLimit = 2s;
    const PipelineFactory factory(std::move(services));
    LogCapture logs;

    const Outcome outcome = world.run(Entry::import, &factory);
    ASSERT_TRUE(outcome.transcript);
    EXPECT_TRUE(world.notion.pages().empty());
    EXPECT_TRUE(logs.contains(QStringLiteral("NotionAutoExportHook"))
                && logs.contains(QStringLiteral("did not finish")))
        << logs.lines().join(u'\n').toStdString();
    // The hooks after it still ran.
    ASSERT_TRUE(waitUntil([&] { return outcome.transcript->summary().has_value(); }, 30s));
    EXPECT_GT(world.embeddingsOf(*outcome.transcript), 0);
    // The late answer still reaches the hook left behind, which records the failure.
    EXPECT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("Notion auto-export failed")); }, 30s));
}
