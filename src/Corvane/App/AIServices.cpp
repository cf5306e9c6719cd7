#include "Corvane/App/AIServices.h"

#include "CorvaneTranslation/DeepLTranslationProvider.h"
#include "CorvaneTranslation/FakeTranslationProvider.h"
#include "CorvaneTranslation/TranslationProviderRouter.h"
#include "Integrations/Credentials/FakeKeychainCredentialStore.h"
#include "Integrations/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"

namespace Corvane {

namespace {

AIServices build(UserDefaults &defaults, std::shared_ptr<KeychainCredentialStore> credentialStore,
                 std::shared_ptr<TranslationProvider> demoTranslation)
{
    AIServices group;
    group.credentialStore = std::move(credentialStore);
    group.httpSession = std::make_shared<HttpSession>(HttpSession::Configuration{});
    auto makeDeepL = [store = group.credentialStore, session = group.httpSession,
                      &defaults]() -> std::shared_ptr<TranslationProvider> {
        return std::make_shared<DeepLTranslationProvider>(store, CredentialKey::translationDeepL, session, defaults);
    };
    group.translationRouter = std::make_shared<TranslationProviderRouter>(
        defaults, group.credentialStore, std::move(makeDeepL), std::move(demoTranslation));
    return group;
}

} // namespace

AIServices AIServices::production(UserDefaults &defaults)
{
    return build(defaults, std::make_shared<RealKeychainCredentialStore>(), nullptr);
}

AIServices AIServices::demo(UserDefaults &defaults)
{
    return build(defaults, std::make_shared<FakeKeychainCredentialStore>(),
                 std::make_shared<FakeTranslationProvider>());
}

} // namespace Corvane
