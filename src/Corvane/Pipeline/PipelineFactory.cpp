/*
 * Assembles recording pipelines from one shared set of services. make() first has makeChain()
 * build the hooks, then fills the pipeline's services and switches on diarization, paste and
 * accessibility as the recipe says. Hooks depend only on which services are present, not on the
 * recipe, so all pipelines made here treat a saved transcript by the same rules. Settings read
 * while a chain is built, such as the command time limit, hold for that chain; a later change
 * reaches the next one.
 */
#include "Corvane/Pipeline/PipelineFactory.h"

#include "Corvane/Pipeline/ExportFolderWatchImportVault.h"
#include "Corvane/Pipeline/Hooks/EmbeddingHook.h"
#include "Corvane/Pipeline/Hooks/FindReplaceHook.h"
#include "Corvane/Pipeline/Hooks/IgnoredRulesHook.h"
#include "Corvane/Pipeline/Hooks/MarkdownAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/NotionAutoExportHook.h"
#include "Corvane/Pipeline/Hooks/SummaryHook.h"
#include "Corvane/Pipeline/Hooks/WaveformHook.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/HelperCommandExecutor.h"
#include "Integrations/LocalAICommands/LocalAICommandsSettings.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"
#include "Integrations/Media/WaveformExtractor.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

namespace Corvane {

namespace {

// What one pipeline's local AI command runner needs beside itself.
struct CommandRunnerParts
{
    LocalAIIngestKeychain keychain;
    std::unique_ptr<HelperCommandExecutor> executor;
    // Refers to the two members above, so it is declared last and destroyed first. It is optional
    // because it can be built only once the executor has been decided.
    std::optional<LocalAIIngestRunner> runner;

    explicit CommandRunnerParts(KeychainCredentialStore &store)
        : keychain(store)
    {
    }
};

// Keeps its extractor alive as long as the hook.
class OwningWaveformHook final : public PostTranscribeHook
{
public:
    explicit OwningWaveformHook(QString recordingsDirectory)
        : m_hook(m_extractor, std::move(recordingsDirectory))
    {
    }
    QCoro::Task<void> run(PostTranscribeContext context) override { return m_hook.run(std::move(context)); }

private:
    // Must stay above `m_hook`, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    WaveformExtractor m_extractor;
    WaveformHook m_hook;
};

} // namespace

PipelineFactory::PipelineFactory(Services services)
    : m_services(std::move(services))
{
}

PipelineFactory::~PipelineFactory() = default;

std::shared_ptr<PostTranscribeHookChain> PipelineFactory::makeChain(std::function<void(const QUrl &)> didExportTo) const
{
    const Services &s = m_services;
    // The order matters: segments are flagged before the export hooks appended below can read
    // them.
    PostTranscribeHookChain::Hooks blocking{std::make_shared<IgnoredRulesHook>(), std::make_shared<FindReplaceHook>()};
    if (s.vaultStore) {
        std::shared_ptr<LocalAIIngestRunner> runner;
        // Without both stores `runner` stays null, and the Markdown hook writes its notes but
        // starts no commands.
        if (s.localAICommandConfigStore && s.credentialStore) {
            auto parts = std::make_shared<CommandRunnerParts>(*s.credentialStore);
            // Otherwise the executor stays null and the runner is given a null pointer for it.
            if (s.commandHelper && s.commandHelper->isEnabled())
                parts->executor = std::make_unique<HelperCommandExecutor>(s.commandHelperSocket);
            const auto limit = std::chrono::seconds(s.defaults.value(LocalAICommandsSettings::runTimeLimitSeconds));
            parts->runner.emplace(*s.localAICommandConfigStore, parts->keychain, parts->executor.get(),
                                  s.runHistoryStore, limit);
            // An aliasing pointer: it points at the runner but shares ownership of the whole
            // `parts`. A detached command run that holds a copy thus keeps the keychain and the
            // executor alive too, even after the hook and its chain are released.
            runner = std::shared_ptr<LocalAIIngestRunner>(parts, &*parts->runner);
        }
        // The hook takes over the callback; with no vault store it is dropped unused, since no
        // note is written.
        blocking.push_back(std::make_shared<MarkdownAutoExportHook>(MarkdownAutoExportHook::Services{
            *s.vaultStore, s.defaults, std::move(didExportTo), runner, s.analytics.get(), s.errorAnalytics.get()}));
    }
    if (s.notionExporter && s.notionConfigStore)
        blocking.push_back(std::make_shared<NotionAutoExportHook>(*s.notionExporter, *s.notionConfigStore, s.defaults));

    PostTranscribeHookChain::Hooks detached;
    if (s.summaryProvider)
        detached.push_back(
            std::make_shared<SummaryHook>(s.summaryProvider, s.defaults, s.analytics.get(), s.errorAnalytics.get()));
    if (s.embeddingService)
        detached.push_back(std::make_shared<EmbeddingHook>(s.embeddingService, s.defaults));
    // The one detached hook that needs no optional service, so this list is never empty.
    detached.push_back(std::make_shared<OwningWaveformHook>(s.recordingsDirectory));
    return std::make_shared<PostTranscribeHookChain>(std::move(blocking), std::move(detached), s.blockingHookTimeLimit);
}

std::unique_ptr<RecordingPipeline> PipelineFactory::make(Recipe recipe) const
{
    const Services &s = m_services;
    // The hooks are built before the pipeline; the written note reaches it
    // through a guarded pointer, so a late report after it is gone does nothing.
    auto target = std::make_shared<QPointer<RecordingPipeline>>();
    // The pointer is null until the pipeline is made and assigned below. The callback must not own
    // the pipeline: the pipeline holds the chain, which holds the hook and this callback, so an
    // owning pointer would close a cycle.
    auto chain = makeChain([target](const QUrl &note) {
        if (*target)
            (*target)->setLastAutoExportDestination(note);
    });
    RecordingPipeline::Services services{s.modelContext, s.defaults};
    services.analytics = s.analytics;
    services.postTranscribeChain = std::move(chain);
    services.recorder = s.recorder;
    services.modelStore = s.modelStore;
    services.isCapableHost = s.isCapableHost;
    services.selectEngine = s.selectEngine;
    // A service the recipe does not ask for is left unset, even when the factory has it.
    if (recipe.diarization)
        services.diarizationEngine = s.diarizationEngine;
    if (recipe.paste)
        services.pasteService = s.pasteService;
    if (recipe.accessibility)
        services.accessibilityInserter = s.accessibilityInserter;
    // Depends on the vault store alone; no recipe flag turns it off.
    if (s.vaultStore)
        services.watchImportVault = std::make_shared<ExportFolderWatchImportVault>(*s.vaultStore);
    services.appEventBus = s.appEventBus;
    services.errorAnalytics = s.errorAnalytics;
    auto pipeline = std::make_unique<RecordingPipeline>(std::move(services));
    *target = pipeline.get();
    return pipeline;
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makeCapturePipeline() const
{
    // Flags not named in a recipe keep the defaults of Recipe.
    return make({.diarization = true, .paste = true});
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makePipeline() const
{
    // The same recipe as makeCapturePipeline(), written out separately, so a change to one does
    // not reach the other.
    return make({.diarization = true, .paste = true});
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makeFullPipeline() const
{
    return make({.paste = true, .accessibility = true});
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makeQuickDictatePipeline() const
{
    // Equal to makeFullPipeline(): text can be pasted or inserted, and diarization is not asked
    // for.
    return make({.paste = true, .accessibility = true});
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makeVoiceMemoPipeline() const
{
    return make({.diarization = true});
}

std::unique_ptr<RecordingPipeline> PipelineFactory::makeIntentPipeline() const
{
    // Asks for none of the three extras, yet the pipeline still gets the full hook chain, exports
    // included.
    return make({});
}

} // namespace Corvane
