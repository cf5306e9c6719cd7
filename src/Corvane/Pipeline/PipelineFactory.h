#pragma once

// Builds the pipelines the app transcribes with, each with its own hook chain
// and auto-export slot, from the long-lived services the container holds.
//
// Every recipe gets the same hooks, so every transcript, whatever its entry,
// reaches what the user switched on; each hook checks its own setting:
//  blocking (awaited by the entry, each bounded by the chain's time limit):
//    ignored-segment flags, find-and-replace (first, so everything after
//    carries the corrected text), the vault note (then the local AI commands,
//    started detached), the Notion page;
//  detached (after the entry): the summary, the semantic-search embeddings,
//    the waveform peaks. (The full-text index follows every save by itself.)
// The recipes differ only in the pipeline's own services: dictation separates
// no speakers, only dictation delivers text, automation delivers nothing.
// A missing optional service leaves out what needs it. Main thread only.

#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Corvane/Pipeline/RecordingPipeline.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class CommandHelperLifecycleService;
class EmbeddingService;
class ExportFolderStore;
class KeychainCredentialStore;
class LocalAICommandConfigStore;
class LocalAIIngestRunHistoryStore;
class NotionIntegrationConfigStore;
class RemoteExporter;
class SummaryProvider;

class PipelineFactory
{
public:
    struct Services
    {
        ModelContext &modelContext;
        UserDefaults &defaults;
        std::shared_ptr<AnalyticsClient> analytics{};
        std::shared_ptr<AudioRecorder> recorder{};
        std::shared_ptr<ModelStore> modelStore{};
        bool isCapableHost = true;
        RecordingPipeline::EngineSelection selectEngine{}; // empty: the batch engine selector
        std::shared_ptr<DiarizationEngine> diarizationEngine{};
        std::shared_ptr<PasteService> pasteService{};
        std::shared_ptr<AccessibilityTextInserter> accessibilityInserter{};
        AppEventBus *appEventBus = nullptr;
        std::shared_ptr<ErrorAnalytics> errorAnalytics{};
        // Exports and commands; each may be null.
        ExportFolderStore *vaultStore = nullptr;
        RemoteExporter *notionExporter = nullptr;
        NotionIntegrationConfigStore *notionConfigStore = nullptr;
        LocalAICommandConfigStore *localAICommandConfigStore = nullptr;
        KeychainCredentialStore *credentialStore = nullptr;
        CommandHelperLifecycleService *commandHelper = nullptr; // enabled: commands run through the helper
        QString commandHelperSocket{};
        LocalAIIngestRunHistoryStore *runHistoryStore = nullptr;
        std::shared_ptr<SummaryProvider> summaryProvider{};
        // Semantic-search indexing of new transcripts; null: none.
        std::shared_ptr<EmbeddingService> embeddingService{};
        QString recordingsDirectory{};
        std::chrono::milliseconds blockingHookTimeLimit = PostTranscribeHookChain::defaultBlockingTimeLimit;
    };

    explicit PipelineFactory(Services services);
    ~PipelineFactory();

    // Captures: the menu bar's record button, finished meeting captures, detail screens.
    std::unique_ptr<RecordingPipeline> makeCapturePipeline() const;
    // Imported and watched files.
    std::unique_ptr<RecordingPipeline> makePipeline() const;
    // Hotkey dictation.
    std::unique_ptr<RecordingPipeline> makeFullPipeline() const;
    std::unique_ptr<RecordingPipeline> makeQuickDictatePipeline() const;
    // Voice memos: speakers separated as the memo asks, nothing delivered.
    std::unique_ptr<RecordingPipeline> makeVoiceMemoPipeline() const;
    // Automation (scripts, the command line, URLs): nothing is delivered anywhere.
    std::unique_ptr<RecordingPipeline> makeIntentPipeline() const;

    // The chain every recipe gets; `didExportTo` receives each written note.
    std::shared_ptr<PostTranscribeHookChain> makeChain(std::function<void(const QUrl &)> didExportTo) const;

private:
    struct Recipe
    {
        bool diarization = false;
        bool paste = false;
        bool accessibility = false;
    };
    std::unique_ptr<RecordingPipeline> make(Recipe recipe) const;

    Services m_services;
};

} // namespace Corvane
