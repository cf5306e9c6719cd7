#pragma once

// The language-model, search and translation side of a container. One
// credential store (Secret Service in production, a store in memory in the
// demo) and one provider configuration store serve every router.
//
//  - summaryProvider: the container's own summary provider, the summary
//    router's default (the local model server in production, chosen whether
//    or not it answers now, so requests fail with its reason; the canned
//    provider in the demo);
//  - summaryRouter / routedSummaryProvider: summaries resolve through the
//    router on every request (a transcript's recorded configuration first);
//    the routed provider is what the pipelines and the live summary use;
//  - chatRouter: the caller's, then the default ("ai.chat.defaultProviderConfigID")
//    configuration, then the local model server; no canned last resort in
//    production;
//  - embeddingProvider / embeddingService: the deterministic local embedding
//    in production, the demo's 16-dimension fake in the demo; vault chat has
//    its own embedding service over the same provider and resolves its chat
//    provider through the chat router on every question;
//  - liveSummaryEngine: chosen once over routedSummaryProvider;
//  - translationRouter: DeepL from the stored key, the speech slot while a
//    default speech model is installed (chosen once, at the build, with the
//    reason when it stays empty); no fake in production;
//  - translationCostEstimator: what a DeepL translation would cost (the
//    summary's cost is the stateless CostEstimator functions, nothing to hold);
//  - diarizationEngine: the engine that separates speakers, our own on-device
//    diarizer in production (it starts its work on first use), the
//    demonstration engine in the demo.
//
// Nothing fake or canned stands in any production slot; a service that cannot
// serve reports itself unavailable with a reason when asked.

#include <QCoroTask>

#include <memory>

namespace Corvane {

class ChatProviderRouter;
class DiarizationEngine;
class EmbeddingProvider;
class EmbeddingService;
class HttpSession;
class KeychainCredentialStore;
class LexicalSearchService;
class LiveSummaryEngine;
class LocalLLMHealthChecker;
class LocalModelServer;
class ModelContainer;
class ProviderConfigStore;
class SummaryProvider;
class SummaryProviderRouter;
class TranslationCostEstimator;
class TranslationProviderRouter;
class UserDefaults;
class VaultChatService;
struct TranscriptionServices;

struct AIServices
{
    std::shared_ptr<KeychainCredentialStore> credentialStore;
    std::shared_ptr<HttpSession> httpSession;
    std::shared_ptr<ProviderConfigStore> providerConfigStore;
    std::shared_ptr<LocalModelServer> localModelServer; // null in the demo
    std::shared_ptr<SummaryProvider> summaryProvider;
    std::shared_ptr<SummaryProviderRouter> summaryRouter;
    std::shared_ptr<SummaryProvider> routedSummaryProvider;
    std::shared_ptr<ChatProviderRouter> chatRouter;
    std::shared_ptr<EmbeddingProvider> embeddingProvider;
    std::shared_ptr<EmbeddingService> embeddingService;
    std::shared_ptr<EmbeddingService> vaultChatEmbeddingService;
    std::shared_ptr<VaultChatService> vaultChatService;
    std::shared_ptr<LexicalSearchService> lexicalSearch;
    std::shared_ptr<LiveSummaryEngine> liveSummaryEngine;
    std::shared_ptr<LocalLLMHealthChecker> localLLMHealthChecker;
    std::shared_ptr<TranslationProviderRouter> translationRouter;
    std::shared_ptr<TranslationCostEstimator> translationCostEstimator;
    std::shared_ptr<DiarizationEngine> diarizationEngine;

    // `defaults` and `container` must outlive the group; the model store of
    // `transcription` is where the speech translation slot's model is found.
    static QCoro::Task<AIServices> production(UserDefaults &defaults, std::shared_ptr<ModelContainer> container,
                                              const TranscriptionServices &transcription);
    static AIServices demo(UserDefaults &defaults, std::shared_ptr<ModelContainer> container);
};

} // namespace Corvane
