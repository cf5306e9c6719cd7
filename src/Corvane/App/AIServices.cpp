/*
 * Builds the group of AI services in two variants, production and demo, which differ in the
 * stores, providers and engines they choose. Each variant first fills the credential store, HTTP
 * session, configuration store, summary provider and embedding provider, then calls finish(),
 * which wires the routers and the services over them. The live summary and diarization engines are
 * set after that. Production also fills the speech translation slot and refills it whenever the
 * installed models change.
 */
#include "Corvane/App/AIServices.h"

#include "Corvane/App/TranscriptionServices.h"
#include "Corvane/App/TranslationProviderSelector.h"

#include "Translation/DeepLTranslationProvider.h"
#include "Translation/FakeTranslationProvider.h"
#include "Translation/TranslationCostEstimator.h"
#include "Translation/TranslationProviderRouter.h"
#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Integrations/LanguageModels/Demo/FakeChatProvider.h"
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Integrations/LanguageModels/Health/LocalLLMHealthChecker.h"
#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngineSelector.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/LanguageModels/Routing/RoutedSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderSelector.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/VaultChatService.h"
#include "Models/Transcript.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Embeddings/FakeEmbeddingProvider.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Transcription/Selection/DiarizationEngineSelector.h"
#include "Transcription/SpeechModels/ModelStore.h"

namespace Corvane {

namespace {

// The configuration recorded on a stored transcript; nothing when it has none,
// is gone or the store cannot be read (the default provider then answers).
RoutedSummaryProvider::ConfigLookup recordedConfigOf(ModelContainer &container)
{
    // The lookup queries the store on each call, so it sees a configuration recorded after the
    // group was built. It holds the container by reference, and the container must therefore
    // outlive the routed provider.
    return [&container](const QUuid &transcriptID) -> std::optional<QUuid> {
        try {
            FetchDescriptor<Transcript> descriptor;
            descriptor.predicate = Transcript::Keys::id == transcriptID;
            descriptor.fetchLimit = 1;
            const auto found = container.mainContext().fetch(descriptor);
            // The emptiness test guards front(): a deleted transcript gives no row, and the caller
            // gets nothing, just as for a row without a recorded configuration.
            return found.empty() ? std::nullopt : found.front()->summaryProviderConfigID();
        } catch (const std::exception &) {
            // An unreadable store must not fail the summary request, so the error ends here as
            // "nothing recorded".
            return std::nullopt;
        }
    };
}

// What both builds share once the credential store, the configuration store,
// the summary provider and the chat slots are chosen.
void finish(AIServices &group, UserDefaults &defaults, ModelContainer &container,
            std::shared_ptr<ChatProvider> onDeviceChat, std::shared_ptr<ChatProvider> lastResortChat,
            std::shared_ptr<TranslationProvider> demoTranslation)
{
    // Both stores are dereferenced here, so the caller must have set them already; the summary
    // provider passed along is the one production() or demo() chose.
    group.summaryRouter = std::make_shared<SummaryProviderRouter>(*group.credentialStore, *group.providerConfigStore,
                                                                  group.summaryProvider, group.httpSession);
    group.routedSummaryProvider = std::make_shared<RoutedSummaryProvider>(group.summaryRouter,
                                                                          recordedConfigOf(container));
    // The two chat slots differ by build: production passes the local server and a null last
    // resort, the demo passes one canned provider for both.
    group.chatRouter = std::make_shared<ChatProviderRouter>(*group.credentialStore, *group.providerConfigStore,
                                                            defaults, std::move(onDeviceChat),
                                                            std::move(lastResortChat), group.httpSession);
    group.embeddingService = std::make_shared<EmbeddingService>(group.embeddingProvider, container.mainContext());
    // Vault chat keeps its own service object over the same provider, and asks
    // the router for the chat provider on every question.
    group.vaultChatEmbeddingService = std::make_shared<EmbeddingService>(group.embeddingProvider,
                                                                         container.mainContext());
    // Needs the embedding service made just above, which it takes by reference; the group's own
    // shared pointer keeps that object alive.
    group.vaultChatService = std::make_shared<VaultChatService>(*group.vaultChatEmbeddingService, group.chatRouter);
    group.lexicalSearch = std::make_shared<LexicalSearchService>();
    group.localLLMHealthChecker = std::make_shared<LocalLLMHealthChecker>(group.httpSession);
    // A factory rather than a provider: a DeepL provider is made only when this is called. The
    // credential store and session are held by shared pointer, but the settings only by reference,
    // so they must outlive the router.
    auto makeDeepL = [store = group.credentialStore, session = group.httpSession,
                      &defaults]() -> std::shared_ptr<TranslationProvider> {
        return std::make_shared<DeepLTranslationProvider>(store, CredentialKey::translationDeepL, session, defaults);
    };
    group.translationRouter = std::make_shared<TranslationProviderRouter>(
        defaults, group.credentialStore, std::move(makeDeepL), std::move(demoTranslation));
    group.translationCostEstimator = std::make_shared<TranslationCostEstimator>();
}

// Puts the default model's speech translation in its slot, or says why
// there is none.
QCoro::Task<void> fillSpeechTranslationSlot(std::shared_ptr<TranslationProviderRouter> router,
                                            std::shared_ptr<ModelStore> models, bool isCapableHost, QUrl modelsRoot)
{
    // Without a model store the slot is left as it was, with no reason set. The router, store and
    // folder are taken by value because the coroutine's own copies must stay valid while it is
    // suspended.
    if (!models)
        co_return;
    auto whisper = TranslationProviderSelector::makeWhisperProvider(*models, isCapableHost, std::move(modelsRoot));
    const TranslationProviderSelector::WhisperChoice speech = co_await std::move(whisper);
    // Set even when the provider is null: after the default model is removed, this empties the
    // slot that still held the old provider, and the reason is then stored beside it.
    router->setProvider(TranslationProviderKind::whisperLocal, speech.provider);
    if (!speech.provider)
        router->setUnavailableReason(TranslationProviderKind::whisperLocal, speech.unavailableReason);
}

} // namespace

// The settings and the transcription services come in by reference and are read again after
// suspensions, so both must live until the task has finished. The container must not be null.
QCoro::Task<AIServices> AIServices::production(UserDefaults &defaults, std::shared_ptr<ModelContainer> container,
                                               const TranscriptionServices &transcription)
{
    AIServices group;
    group.credentialStore = std::make_shared<RealKeychainCredentialStore>();
    group.httpSession = std::make_shared<HttpSession>(HttpSession::Configuration{});
    group.providerConfigStore = std::make_shared<StoredProviderConfigStore>(container->mainContext());
    group.localModelServer = std::make_shared<LocalModelServer>(defaults, group.httpSession);
    // The model requests may wait long; the shared session keeps the short checks.
    auto selecting = SummaryProviderSelector::select(
        std::make_shared<LocalServerSummaryProvider>(group.localModelServer, CloudLLMSummaryProvider::makeSession()));
    // Awaited before finish(), which copies this pointer into the summary router as its default;
    // set later, the router would have been given a null one.
    group.summaryProvider = co_await std::move(selecting);
    group.embeddingProvider = std::make_shared<HashedNgramEmbeddingProvider>();
    finish(group, defaults, *container,
           std::make_shared<LocalServerChatProvider>(group.localModelServer, CloudLLMChatProvider::makeSession()),
           nullptr, nullptr);
    // The speech translation slot now, and again after every change of the
    // installed models: a model installed, removed or made the default in
    // this session is what the translation screens offer at once.
    auto filling = fillSpeechTranslationSlot(group.translationRouter, transcription.modelStore,
                                             transcription.isCapableHost, transcription.modelsRoot);
    // Waiting here means the first fill is over before the group is handed out and before the
    // observer below can start another.
    co_await std::move(filling);
    if (transcription.modelStore) {
        // Weak pointers, because the model store holds this observer: a strong pointer to the
        // store would make it keep itself alive. Host capability and models folder are copied, so
        // the observer does not depend on the caller's struct.
        transcription.modelStore->setChangeObserver(
            [router = std::weak_ptr(group.translationRouter), store = std::weak_ptr(transcription.modelStore),
             capable = transcription.isCapableHost, root = transcription.modelsRoot] {
                const auto shared = router.lock();
                const auto models = store.lock();
                // Either one gone means the group is being torn down, and there is no slot left to
                // fill or no models to fill it from.
                if (!shared || !models)
                    return;
                // After the change has returned to its caller.
                QMetaObject::invokeMethod(
                    shared.get(),
                    [shared, models, capable, root] {
                        // Nobody awaits this task. A QCoro task starts at once and runs on after
                        // its handle is dropped, and the coroutine's own shared pointers keep the
                        // router and the store alive until it ends.
                        [[maybe_unused]] auto refilling = fillSpeechTranslationSlot(shared, models, capable, root);
                    },
                    Qt::QueuedConnection);
            });
    }
    group.diarizationEngine = DiarizationEngineSelector::selectEngine(EngineSelectionMode::production);
    // Has to follow finish(), which creates the routed provider the engine is chosen over.
    auto choosing = LiveSummaryEngineSelector::select(group.routedSummaryProvider);
    group.liveSummaryEngine = co_await std::move(choosing);
    co_return group;
}

// Nothing here is awaited, so the demo group is ready on return. The local model server is never
// set and stays null, so code shared by both builds must check it before use.
AIServices AIServices::demo(UserDefaults &defaults, std::shared_ptr<ModelContainer> container)
{
    AIServices group;
    group.credentialStore = std::make_shared<FakeKeychainCredentialStore>();
    group.httpSession = std::make_shared<HttpSession>(HttpSession::Configuration{});
    group.providerConfigStore = std::make_shared<FakeProviderConfigStore>();
    group.summaryProvider = std::make_shared<FakeSummaryProvider>();
    group.embeddingProvider = std::make_shared<FakeEmbeddingProvider>();
    // One object fills both chat slots, so the on-device choice and the last resort give the same
    // canned provider.
    auto demoChat = std::make_shared<FakeChatProvider>();
    finish(group, defaults, *container, demoChat, demoChat, std::make_shared<FakeTranslationProvider>());
    group.liveSummaryEngine = std::make_shared<FakeLiveSummaryEngine>();
    group.diarizationEngine = DiarizationEngineSelector::selectEngine(EngineSelectionMode::demo);
    return group;
}

} // namespace Corvane
