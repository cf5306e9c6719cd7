// The hooks that follow every saved transcript, over a real store file, a
// real vault folder and real audio: the text rules run before the export, the
// exports and the summary are switched by their settings, and nothing canned
// is ever stored as a summary.

#include "Corvane/Pipeline/Hooks/FindReplaceHook.h"
#include "Corvane/Pipeline/Hooks/IgnoredRulesHook.h"
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/NotionAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/SummaryHook.h"
#include "Corvane/Pipeline/Hooks/WaveformHook.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Export/ExporterRegistry.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Integrations/Media/WaveformExtractor.h"
#include "Integrations/Notion/FakeNotionExporter.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/NotionExporter.h"
#include "Models/FindReplaceRule.h"
#include "Models/IgnoredRule.h"
#include "Models/IgnoredSegmentMark.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/NotionStub.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/WavWriter.h"
#include "ScriptedSummaries.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A stored recording with its transcript in a real store file.
struct StoredTranscript
{
    // Members are destroyed in reverse order, so the folder declared first is removed last, after
    // the container that has its store file open there.
    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    std::shared_ptr<Recording> recording;
    std::shared_ptr<Transcript> transcript;

    // Makes one segment of two seconds for each text, laid end to end: three texts give 0-2, 2-4
    // and 4-6. The recording's length is a fixed 12 s and does not follow the number of texts.
    explicit StoredTranscript(const QStringList &texts)
    {
        container = std::make_unique<ModelContainer>(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
            ModelConfiguration::file(dir.filePath(QStringLiteral("s.sqlite"))));
        // The title decides the name of the exported note, so the tests that look for "Standup.md"
        // or a page called "Standup" depend on it.
        recording = Recording::make(QUuid::createUuid(), QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::UTC), 12.0,
                                    std::nullopt, RecordingSource::microphone, QStringLiteral("Standup"));
        transcript = Transcript::make();
        std::vector<std::shared_ptr<Segment>> segments;
        double start = 0;
        for (const QString &text : texts) {
            segments.push_back(Segment::make(QUuid::createUuid(), start, start + 2, text));
            start += 2;
        }
        transcript->setSegments(segments);
        recording->setTranscript(transcript);
        // Only the recording is inserted. The transcript hangs from it and is stored along with
        // it, which the summary test relies on when it fetches the transcript through another
        // context.
        context().insert(recording);
        context().save();
    }

    ModelContext &context() const { return container->mainContext(); }
    // Without a subfolder the export falls back on the setting; with one, the given folder is
    // used. The file name is only a label here, as no audio file of that name is written.
    PostTranscribeContext hookContext(std::optional<QString> subfolder = std::nullopt) const
    {
        return {transcript, recording, &context(), QStringLiteral("standup.m4a"), subfolder};
    }
};

// A vault folder with the production exporters.
struct Vault
{
    TempDir folder;
    ExportFolderStore store;

    // Built over the caller's defaults, which the tests declare before the vault so that they
    // outlive it.
    explicit Vault(UserDefaults &defaults)
        : store(defaults)
    {
        store.setExporterRegistry(
            std::make_shared<ExporterRegistry>(ExporterRegistry::productionFileExporters(defaults)));
        store.persistAndAdopt(folder.path());
    }

    // Every Markdown file under the vault, relative paths.
    QStringList notes() const
    {
        QStringList found;
        QDirIterator it(folder.path(), {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder.path()).relativeFilePath(it.next());
        // A directory iterator promises no order, so the list is sorted to give the same result on
        // each run.
        found.sort();
        return found;
    }
};

TEST(PipelineHooks, TextRulesRunBeforeTheExportSoTheNoteCarriesTheStoredText)
{
    // The misspelling appears once in lower case and once with a capital, and the middle text
    // matches the ignore rule alone. Each rule therefore has something to act on and something to
    // leave as it is.
    StoredTranscript stored(
        {QStringLiteral("We ship on fryday."), QStringLiteral("[MUSIC]"), QStringLiteral("Fryday it is.")});
    stored.context().insert(
        FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("fryday"), QStringLiteral("Friday"), false, true));
    // Kept in a variable because the stored mark is later compared with this rule's id.
    const auto music = IgnoredRule::make(QUuid::createUuid(), QStringLiteral("[MUSIC]"));
    stored.context().insert(music);
    stored.context().save();
    TestUserDefaults defaults;
    defaults->setValue(PipelineSettings::autoExportEnabled, true);
    Vault vault(*defaults);
    QList<QUrl> reported;
    auto analytics = std::make_shared<RecordingAnalyticsClient>();

    // The order of the list is what is being tested: both text hooks stand before the export, so
    // the note is written from segments that are already corrected and marked. With the export
    // first, the note would still carry "fryday" and "[MUSIC]".
    PostTranscribeHookChain chain(
        {std::make_shared<IgnoredRulesHook>(), std::make_shared<FindReplaceHook>(),
         std::make_shared<MarkdownAutoExportHook>(MarkdownAutoExportHook::Services{
             vault.store, *defaults, [&](const QUrl &note) { reported << note; }, nullptr, analytics.get(), nullptr})},
        {});
    runTask(chain.run(stored.hookContext()));

    const auto segments = stored.transcript->segments();
    EXPECT_EQ(segments[0]->text(), QStringLiteral("We ship on Friday."));
    EXPECT_TRUE(segments[1]->isIgnored());
    // Stored with the rule that hid it, so switching the rule off shows it again.
    const auto marks = stored.context().fetch<IgnoredSegmentMark>();
    // One segment matched one rule, so there is one mark, and it ties the two together by their
    // ids.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front()->segmentID(), segments[1]->id());
    EXPECT_EQ(marks.front()->ruleID(), music->id());
    ASSERT_TRUE(stored.transcript->findReplaceAuditLog());
    // One entry for each corrected segment, the first and the third. The "[MUSIC]" segment has
    // nothing to replace and adds none.
    EXPECT_EQ(stored.transcript->findReplaceAuditLog()->size(), 2u);

    // Fatal, because the next line takes the front of the list, which must not be done when it is
    // empty.
    ASSERT_EQ(reported.size(), 1);
    QFile note(reported.front().toLocalFile());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(note.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("We ship on Friday.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Friday it is.")));
    // Ignoring case, so neither "fryday" nor "Fryday" may survive in the note.
    EXPECT_FALSE(text.contains(QStringLiteral("fryday"), Qt::CaseInsensitive));
    // An ignored segment stays in the store with its mark but is left out of the exported note.
    EXPECT_FALSE(text.contains(QStringLiteral("[MUSIC]")));
    EXPECT_TRUE(analytics->single(QStringLiteral("auto_export_completed")));

    // A second run over the same transcript appends nothing more: the text is already corrected.
    runTask(FindReplaceHook().run(stored.hookContext()));
    EXPECT_EQ(stored.transcript->findReplaceAuditLog()->size(), 2u);
}

TEST(PipelineHooks, MarkdownExportFollowsItsSettingAndKeepsEveryFolderInsideTheVault)
{
    StoredTranscript stored({QStringLiteral("Hello.")});
    TestUserDefaults defaults;
    Vault vault(*defaults);
    auto analytics = std::make_shared<RecordingAnalyticsClient>();
    DefaultErrorAnalytics errors(analytics);
    // The hook is handed plain pointers to the analytics client and the error reporter, so both
    // are declared before it and outlive it.
    MarkdownAutoExportHook hook({vault.store, *defaults, {}, nullptr, analytics.get(), &errors});

    runTask(hook.run(stored.hookContext())); // off unless the user turned it on
    EXPECT_TRUE(vault.notes().isEmpty());

    defaults->setValue(PipelineSettings::autoExportEnabled, true);
    // One path climbs out with "..", the other is absolute. Either could put a note outside the
    // vault if it were simply joined to the vault's path.
    for (const QString &escape : {QStringLiteral("../outside"), QStringLiteral("/etc")}) {
        runTask(hook.run(stored.hookContext(escape)));
        EXPECT_TRUE(vault.notes().isEmpty()) << escape.toStdString();
    }
    const auto failures = analytics->named(QStringLiteral("error_occurred"));
    // One report for each refused path. The earlier run with the setting off is not a failure and
    // adds none, so the count stays at two.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.front().properties.at(QStringLiteral("error_kind")),
              AnalyticsValue(QStringLiteral("export_target_unreachable")));
    // An empty vault does not show that nothing was written, so the place the first path leads to
    // is checked as well.
    EXPECT_FALSE(QFile::exists(vault.folder.filePath(QStringLiteral("../outside"))));

    // The context's folder wins over the setting.
    defaults->setValue(PipelineSettings::exportDestinationSubfolder, QStringLiteral("Setting"));
    // Both folders are set now, so the note can show which one was used. "Watched/Calls" does not
    // exist yet and has to be created with its parent.
    runTask(hook.run(stored.hookContext(QStringLiteral("Watched/Calls"))));
    ASSERT_EQ(vault.notes().filter(QStringLiteral("Watched/Calls/")).size(), 1)
        << vault.notes().join(u' ').toStdString();
    EXPECT_TRUE(vault.notes().filter(QStringLiteral("Setting/")).isEmpty());
}

// The subfolder setting as the user types it: slashes around it are no
// reason to refuse the export, and a ".." anywhere means the default folder.
TEST(PipelineHooks, TheSubfolderSettingIsCleanedBeforeTheExport)
{
    struct Case
    {
        const char *setting;
        const char *folder; // where the note lands, relative to the vault
    };
    // Outer spaces and slashes go while inner slashes stay, so " /Meetings/2025/ " gives
    // "Meetings/2025". "Work/../../outside" starts with an ordinary name, but the first ".." only
    // undoes "Work" and the second leaves the vault, so a check of the beginning alone would miss
    // it. "raw" is the default folder.
    const Case cases[] = {
        {" /Meetings/2025/ ", "Meetings/2025"},
        {"/Meetings", "Meetings"},
        {"Team/Notes/", "Team/Notes"},
        {" // ", "raw"},
        {"../outside", "raw"},
        {"Work/../../outside", "raw"},
        {"", "raw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        // Store, defaults and vault are new for each row, so a note written for one setting cannot
        // satisfy the check of the next.
        StoredTranscript stored({QStringLiteral("Hello.")});
        TestUserDefaults defaults;
        Vault vault(*defaults);
        defaults->setValue(PipelineSettings::autoExportEnabled, true);
        defaults->setValue(PipelineSettings::exportDestinationSubfolder, QString::fromUtf8(c.setting));
        defaults->setValue(PipelineSettings::autoExportCreateSourcePage, false);
        // No callback, analytics or error reporter is given here: the export has to work without
        // them.
        MarkdownAutoExportHook hook({vault.store, *defaults, {}, nullptr, nullptr, nullptr});
        runTask(hook.run(stored.hookContext()));
        const QStringList notes = vault.notes().filter(QStringLiteral("Standup.md"));
        ASSERT_EQ(notes.size(), 1) << vault.notes().join(u' ').toStdString();
        // The path part of the note's relative name is its folder: "Meetings/2025/Standup.md"
        // gives "Meetings/2025". A note lying directly in the vault would give "." and match no
        // row.
        EXPECT_EQ(QFileInfo(notes.front()).path(), QString::fromUtf8(c.folder));
        EXPECT_FALSE(QFileInfo::exists(vault.folder.filePath(QStringLiteral("../outside"))));
    }
}

// A vault on a disk that is away for one export is back for the next one:
// the store looks again instead of keeping it unavailable for the session.
TEST(PipelineHooks, AVaultThatWasAwayForOneExportIsUsedAgainAtTheNext)
{
    StoredTranscript stored({QStringLiteral("Hello.")});
    TestUserDefaults defaults;
    Vault vault(*defaults);
    defaults->setValue(PipelineSettings::autoExportEnabled, true);
    defaults->setValue(PipelineSettings::autoExportCreateSourcePage, false);
    MarkdownAutoExportHook hook({vault.store, *defaults, {}, nullptr, nullptr, nullptr});

    // A sibling of the vault, so the rename stays on one file system and the path the store
    // remembers simply stops existing.
    const QString away = vault.folder.path() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(vault.folder.path(), away));
    runTask(hook.run(stored.hookContext()));
    EXPECT_FALSE(isConfigured(vault.store.vaultStatus()));
    // Put back before the second export, and under the same name, since the store still holds the
    // old path.
    ASSERT_TRUE(QDir().rename(away, vault.folder.path()));

    // Same hook and same store, and the folder is not adopted again in between, so the recovery
    // can only come from the export itself.
    runTask(hook.run(stored.hookContext()));
    EXPECT_TRUE(isConfigured(vault.store.vaultStatus()));
    EXPECT_EQ(vault.notes().filter(QStringLiteral("Standup.md")).size(), 1) << vault.notes().join(u' ').toStdString();
}

TEST(PipelineHooks, NotionExportNeedsItsSettingAConfigurationAndAToken)
{
    StoredTranscript stored({QStringLiteral("Hello.")});
    TestUserDefaults defaults;
    FakeKeychainCredentialStore keychain;
    // The configuration carries no property map. The id column is nevertheless sent as "Corvane
    // ID" below, so that name is what an export uses when nothing else is mapped.
    FakeNotionIntegrationConfigStore configs(
        NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db-1"),
                                      QStringLiteral("Calls"), std::nullopt, QDateTime::currentDateTimeUtc(),
                                      QDateTime::currentDateTimeUtc()),
        keychain);
    FakeNotionExporter exporter;
    NotionAutoExportHook hook(exporter, configs, *defaults);

    runTask(hook.run(stored.hookContext()));
    EXPECT_EQ(exporter.callCount(), 0); // off

    // The setting alone is not enough. From here on the only thing that changes between the runs
    // is the token in the keychain.
    defaults->setValue(PipelineSettings::autoExportNotionEnabled, true);
    runTask(keychain.write(QString(), CredentialKey::notionToken));
    runTask(hook.run(stored.hookContext()));
    EXPECT_EQ(exporter.callCount(), 0); // an empty token counts as missing

    runTask(keychain.write(QStringLiteral("secret_abc"), CredentialKey::notionToken));
    runTask(hook.run(stored.hookContext()));
    // The counter is never reset, so one call in total means that neither of the two earlier runs
    // reached the exporter. It is fatal because the last export is dereferenced next.
    ASSERT_EQ(exporter.callCount(), 1);
    const RemoteExporterConfig &sent = exporter.lastExport()->second;
    EXPECT_EQ(sent.apiTokenPlaintext, QStringLiteral("secret_abc"));
    EXPECT_EQ(sent.targetID, QStringLiteral("db-1"));
    EXPECT_EQ(sent.configMetadata.value(QStringLiteral("corvaneIdPropertyID")), QStringLiteral("Corvane ID"));
}

// Auto-export into a loopback Notion workspace through the real client and
// exporter. The page goes under the database's own column names; a database
// with the id column gets one page that later exports find and update, and
// one without it gets the page without the id (the service refuses a column
// the database lacks) and a new page each time.
TEST(PipelineHooks, NotionExportWritesIntoTheChosenDatabaseWithOrWithoutItsIdColumn)
{
    // The numbers follow from two exports of one transcript. With the id column, each export looks
    // the page up, the first finds none and creates it, and the second updates it: two lookups,
    // one update, one page. Without the column there is nothing to look up by, so each export
    // creates a page: no lookups, no updates, two pages.
    struct Case
    {
        const char *name;
        bool idColumn;
        int pagesAfterTwoExports;
        int lookups;
        int updates;
    } cases[] = {
        {"with_id_column", true, 1, 2, 1},
        {"without_id_column", false, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoredTranscript stored({QStringLiteral("Hello.")});
        TestUserDefaults defaults;
        defaults->setValue(PipelineSettings::autoExportNotionEnabled, true);

        HttpTestServer server;
        ASSERT_TRUE(server.listen());
        NotionStub stub(server);
        // Each column is given as id, name and type. The ids of most columns differ from their
        // names, so an exporter that wrote an id where the page needs the column's name would be
        // noticed.
        NotionStub::Database database{QStringLiteral("db-1"),
                                      QStringLiteral("Calls"),
                                      {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
                                       {QStringLiteral("h%3Do"), QStringLiteral("Held on"), QStringLiteral("date")}}};
        NotionPropertyMap map;
        map.titlePropertyID = QStringLiteral("title");
        map.createdPropertyID = QStringLiteral("h%3Do");
        // The column is added to the database and to the map together, so the row without it has
        // it in neither place.
        if (c.idColumn) {
            database.properties.push_back({QStringLiteral("r%40f"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")});
            map.corvaneIdPropertyID = QStringLiteral("r%40f");
        }
        stub.addDatabase(database);

        HttpSession session{HttpSession::Configuration{}};
        // The clock is the real one, but each wait returns at once, so any pause the client asks
        // for costs the test no time.
        const auto noWait = NotionAPIClient::Timing{[] { return NotionAPIClient::Clock::now(); },
                                                    [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; }};
        NotionAPIClient client(session, stub.baseURL(), QStringLiteral("2022-06-28"), noWait);
        NotionExporter exporter(client);
        FakeKeychainCredentialStore keychain;
        FakeNotionIntegrationConfigStore configs(
            NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db-1"),
                                          QStringLiteral("Calls"), map, QDateTime::currentDateTimeUtc(),
                                          QDateTime::currentDateTimeUtc()),
            keychain);
        runTask(keychain.write(QString::fromLatin1(NotionStub::token), CredentialKey::notionToken));
        NotionAutoExportHook hook(exporter, configs, *defaults);

        // The same transcript goes out twice through one hook. Only the second export can show
        // whether the page of the first is found again.
        runTask(hook.run(stored.hookContext()), std::chrono::seconds(30));
        runTask(hook.run(stored.hookContext()), std::chrono::seconds(30));

        const QList<RecordedRequest> requests = server.requests();
        // Counts the requests the server really received, by method and by a part of the path, so
        // lookups and updates are told apart without asking the exporter.
        const auto count = [&](const QByteArray &method, const QString &pathPart) {
            return std::count_if(requests.cbegin(), requests.cend(), [&](const RecordedRequest &r) {
                return r.method == method && r.path.contains(pathPart);
            });
        };
        EXPECT_EQ(count("POST", QStringLiteral("/query")), c.lookups);
        EXPECT_EQ(count("PATCH", QStringLiteral("/pages/")), c.updates);
        ASSERT_EQ(int(stub.pages().size()), c.pagesAfterTwoExports);
        for (const auto &[id, page] : stub.pages()) {
            // The page is keyed by the column's name "Name", although the map holds the column's
            // id. The exporter has to translate one into the other.
            EXPECT_EQ(page.properties["Name"]["title"][0]["plain_text"], "Standup");
            EXPECT_TRUE(page.properties.contains("Held on"));
            EXPECT_EQ(page.properties.contains("Corvane ID"), c.idColumn);
            // This also holds for the page that was exported twice, so an update has to replace
            // the old blocks; appending to them would leave four.
            EXPECT_EQ(page.children.size(), 2u); // one heading and one paragraph for the one segment
        }
    }
}

TEST(PipelineHooks, SummaryIsStoredFromARealProviderOnly)
{
    // Summary and action items have separate expectations because one can fail without the other:
    // in the last row the summary fails and the action items are still stored.
    struct Case
    {
        const char *name;
        QString providerName;
        bool available;
        bool autoGenerate;
        bool failSummary;
        bool expectSummary;
        bool expectActionItems;
    } cases[] = {
        {"real_provider", QStringLiteral("Local server"), true, true, false, true, true},
        {"setting_off", QStringLiteral("Local server"), true, false, false, false, false},
        {"unavailable", QStringLiteral("Local server"), false, true, false, false, false},
        {"demo_provider_never_stored", FakeSummaryProvider::name, true, true, false, false, false},
        {"failed_summary_keeps_going", QStringLiteral("Local server"), true, true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StoredTranscript stored({QStringLiteral("We ship on Friday.")});
        TestUserDefaults defaults;
        defaults->setValue(PipelineSettings::summaryAutoGenerate, c.autoGenerate);
        auto provider = std::make_shared<ScriptedSummaries>();
        provider->name = c.providerName;
        provider->available = c.available;
        provider->failSummary = c.failSummary;
        auto analytics = std::make_shared<RecordingAnalyticsClient>();
        DefaultErrorAnalytics errors(analytics);
        // The provider is scripted, so the name, availability and failure of each row are the only
        // things that differ between the runs, together with the setting.
        SummaryHook hook(provider, *defaults, analytics.get(), &errors);

        runTask(hook.run(stored.hookContext()));

        EXPECT_EQ(stored.transcript->summary().has_value(), c.expectSummary);
        EXPECT_EQ(stored.transcript->actionItems().has_value(), c.expectActionItems);
        EXPECT_EQ(analytics->named(QStringLiteral("ai_summary_generated")).size(), c.expectSummary ? 1 : 0);
        // Only a summary that was tried and failed is reported. A setting that is off, an
        // unavailable provider and the demo provider are skipped without an error.
        EXPECT_EQ(analytics->named(QStringLiteral("error_occurred")).size(), c.failSummary ? 1 : 0);
        if (c.expectActionItems) {
            // Saved, not only set: a fresh context reads it back.
            ModelContext fresh(*stored.container);
            // The new context has none of the objects changed by the hook in memory, so what it
            // returns was written to the store.
            const auto transcripts = fresh.fetch<Transcript>();
            ASSERT_EQ(transcripts.size(), 1u);
            EXPECT_EQ(transcripts.front()->actionItems()->size(), 1u);
        }
    }
}

TEST(PipelineHooks, WaveformPeaksAreStoredOnce)
{
    StoredTranscript stored({QStringLiteral("Hello.")});
    const QString audio = stored.dir.filePath(QStringLiteral("standup.wav"));
    // One second at 16000 samples per second, so the extractor reads real audio of a known length.
    ASSERT_TRUE(writeWav(audio, sineTone(1.0, 16000), 16000));
    // The recording holds its audio as a bookmark rather than as a plain path, so the file's URL
    // is converted first.
    stored.recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(audio)));
    stored.context().save();
    WaveformExtractor extractor;
    WaveformHook hook(extractor, stored.dir.path());

    runTask(hook.run(stored.hookContext()));
    ASSERT_TRUE(stored.recording->waveformPeaks());
    // The peaks are kept as a byte array with one byte for each peak, so its size is the number of
    // peaks.
    EXPECT_EQ(stored.recording->waveformPeaks()->size(), WaveformHook::peakCount);

    // Peaks already there (even empty ones) are kept.
    stored.recording->setWaveformPeaks(QByteArray());
    runTask(hook.run(stored.hookContext()));
    EXPECT_TRUE(stored.recording->waveformPeaks()->isEmpty());

    // A recording without its audio is skipped.
    stored.recording->setWaveformPeaks(std::nullopt);
    // The peaks were cleared as well. Had they still been set, the hook would have stopped for
    // that reason and the run would say nothing about missing audio.
    stored.recording->setAudioFileURL(std::nullopt);
    runTask(hook.run(stored.hookContext()));
    // The value stays unset instead of becoming an empty array. An empty array counts as done, as
    // shown above, and would keep a later run from filling it in.
    EXPECT_FALSE(stored.recording->waveformPeaks());
}

} // namespace
