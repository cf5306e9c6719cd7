// Pipelines from the factory: every recipe gets every hook whose service the
// container holds, each pipeline has its own auto-export slot, and one real
// run with every hook on reaches the vault, Notion and the summary.

#include "Corvane/Pipeline/Hooks/EmbeddingHook.h"
#include "Corvane/Pipeline/Hooks/FindReplaceHook.h"
#include "Corvane/Pipeline/Hooks/IgnoredRulesHook.h"
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/NotionAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/SummaryHook.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Export/ExporterRegistry.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Notion/FakeNotionExporter.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/SegmentEmbedding.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Models/FindReplaceRule.h"
#include "Models/IgnoredRule.h"
#include "Models/NotionIntegrationConfig.h"
#include "PipelineHarness.h"
#include "ScriptedSummaries.h"
#include "support/RunTask.h"
#include "support/WavWriter.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Counts by dynamic type, so hooks derived from Hook are included, and an empty pointer casts to
// null and is not counted.
template<typename Hook>
int countOf(const PostTranscribeHookChain::Hooks &hooks)
{
    return int(std::count_if(hooks.begin(), hooks.end(),
                             [](const auto &hook) { return dynamic_cast<const Hook *>(hook.get()) != nullptr; }));
}

// Owns everything the factories work with. The services hold plain pointers and references into
// this object, so factories and pipelines must not outlive it; those local to a test body are gone
// before the fixture is.
class PipelineFactoryTest : public ::testing::Test
{
protected:
    PipelineFactoryTest()
        : notionConfigs(NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"),
                                                      QStringLiteral("db-1"), QStringLiteral("Calls"), std::nullopt,
                                                      QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc()),
                        keychain)
        , vault(*h.defaults)
    {
        vault.setExporterRegistry(
            std::make_shared<ExporterRegistry>(ExporterRegistry::productionFileExporters(*h.defaults)));
        // Gives the store a real folder to write to, which the Markdown export in the full run
        // needs as its destination.
        vault.persistAndAdopt(h.dir.makeDir(QStringLiteral("vault")));
    }

    // Builds a new value on each call over the same shared fakes. A test can therefore clear
    // pointers in its copy without changing what another call returns.
    PipelineFactory::Services services()
    {
        PipelineFactory::Services s{h.context(), *h.defaults};
        s.analytics = h.analytics;
        s.vaultStore = &vault;
        s.notionExporter = &notion;
        s.notionConfigStore = &notionConfigs;
        s.summaryProvider = summaries;
        s.embeddingService = std::make_shared<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(),
                                                                h.context());
        s.recordingsDirectory = h.dir.path();
        // Reads the engine member when a pipeline asks for it and not when the services are built.
        // It captures this, so the fixture has to be alive at that moment.
        s.selectEngine = [this]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> { co_return engine; };
        return s;
    }

    // Members are initialised in the order they are declared. The harness must come before the
    // vault, which is built on its defaults, and the keychain before the Notion configs, which are
    // built on it.
    PipelineHarness h;
    FakeKeychainCredentialStore keychain;
    FakeNotionIntegrationConfigStore notionConfigs;
    FakeNotionExporter notion;
    ExportFolderStore vault;
    std::shared_ptr<ScriptedSummaries> summaries = std::make_shared<ScriptedSummaries>();
    // One segment holds a misspelling for the replace rule and the other consists only of text for
    // the ignore rule, so a single run shows the effect of both.
    std::shared_ptr<TranscriptionEngine> engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::completed(
            ScriptedTranscriptionEngine::result({seg(0, 1, "We ship on fryday."), seg(1, 2, "[MUSIC]")}))});
};

// Looks at the chain alone, without running a pipeline. Blocking hooks are checked by position
// because their order matters, detached ones only by presence.
TEST_F(PipelineFactoryTest, EveryRecipeGetsEveryHookItsServicesAllow)
{
    PipelineFactory factory(services());
    const auto chain = factory.makeChain({});
    // A reference into the chain, which therefore has to be kept in a variable while the hooks are
    // inspected.
    const auto &blocking = chain->blockingHooks();
    // Stops the test before the indexed checks below could read past the end.
    ASSERT_EQ(blocking.size(), 4u);
    // The text rules come first, so everything after sees the stored text.
    EXPECT_TRUE(dynamic_cast<IgnoredRulesHook *>(blocking[0].get()));
    EXPECT_TRUE(dynamic_cast<FindReplaceHook *>(blocking[1].get()));
    EXPECT_TRUE(dynamic_cast<MarkdownAutoExportHook *>(blocking[2].get()));
    EXPECT_TRUE(dynamic_cast<NotionAutoExportHook *>(blocking[3].get()));
    EXPECT_EQ(countOf<SummaryHook>(chain->detachedHooks()), 1);
    EXPECT_EQ(countOf<EmbeddingHook>(chain->detachedHooks()), 1);

    // Without the optional services only the text rules and the waveform remain.
    auto bare = services();
    bare.vaultStore = nullptr;
    // The Notion exporter itself stays set; taking away the config store is enough to drop that
    // hook, as the blocking count of two shows.
    bare.notionConfigStore = nullptr;
    bare.summaryProvider = nullptr;
    bare.embeddingService = nullptr;
    // The factory is a temporary and is gone after this statement, so the chain has to stand on
    // its own.
    const auto minimal = PipelineFactory(bare).makeChain({});
    EXPECT_EQ(minimal->blockingHooks().size(), 2u);
    EXPECT_EQ(minimal->detachedHooks().size(), 1u);
    EXPECT_EQ(countOf<MarkdownAutoExportHook>(minimal->blockingHooks()), 0);
}

TEST_F(PipelineFactoryTest, ARunWithEveryHookOnReachesTheVaultNotionAndTheSummary)
{
    // Both exports are switched on, and the token and the rules stored, before the factory is
    // built and the run starts.
    h.defaults->setValue(PipelineSettings::autoExportEnabled, true);
    h.defaults->setValue(PipelineSettings::autoExportNotionEnabled, true);
    runTask(keychain.write(QStringLiteral("secret_abc"), CredentialKey::notionToken));
    h.context().insert(FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("fryday"), QStringLiteral("Friday")));
    h.context().insert(IgnoredRule::make(QUuid::createUuid(), QStringLiteral("[MUSIC]")));
    h.context().save();
    PipelineFactory factory(services());

    const QString audio = h.dir.filePath(QStringLiteral("standup.wav"));
    // The words come from the script, but the file is real audio, as the run is also expected to
    // yield waveform peaks.
    ASSERT_TRUE(writeWav(audio, sineTone(1.0, 16000), 16000));
    // Two pipelines of one recipe keep their own slots.
    auto first = factory.makePipeline();
    auto second = factory.makePipeline();
    VoiceMemoRequest request;
    request.audioURL = QUrl::fromLocalFile(audio);
    request.title = QStringLiteral("Standup");
    request.hint = DiarizationHint::single;
    const auto transcript = runTask(first->transcribeVoiceMemo(request), 60s);
    ASSERT_TRUE(transcript);

    ASSERT_TRUE(first->lastAutoExportDestination());
    // Only the pipeline that ran has a destination; a slot shared through the factory would show
    // up in the second one too.
    EXPECT_FALSE(second->lastAutoExportDestination());
    QFile note(first->lastAutoExportDestination()->toLocalFile());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(note.readAll());
    // The export runs after the text rules in the blocking chain, so the file must hold the
    // corrected word and no trace of the ignored segment.
    EXPECT_TRUE(text.contains(QStringLiteral("We ship on Friday.")));
    EXPECT_FALSE(text.contains(QStringLiteral("[MUSIC]")));
    EXPECT_EQ(notion.callCount(), 1);
    // Detached hooks may still be working when the transcription task returns, so their results
    // are polled for, while those of the blocking exports are checked at once.
    ASSERT_TRUE(waitUntil([&] { return transcript->summary().has_value(); }));
    // The corrected sentence without the ignored text shows that the summary, too, was made from
    // what the text rules left.
    EXPECT_EQ(*transcript->summary(), QStringLiteral("We ship on Friday."));
    ASSERT_TRUE(waitUntil([&] { return transcript->recording()->waveformPeaks().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return h.storedCount<SegmentEmbedding>() > 0; }));

    // A report after the pipeline is gone changes nothing and does not crash.
    first.reset();
    EXPECT_FALSE(second->lastAutoExportDestination());
}

} // namespace
