#pragma once

// The language and translation side of a container: the credential store that
// every service with a key shares (Secret Service in production, a store in
// memory in the demo), the HTTP session of the outside services, and the
// translation provider router (DeepL slot from the stored key, the speech
// slot while a default speech model is installed; no fake in production).
//
// The chat and summary routers, embeddings, vault chat and the provider
// configuration store join this group as their services land.

#include <memory>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;
class TranslationProviderRouter;
class UserDefaults;

struct AIServices
{
    std::shared_ptr<KeychainCredentialStore> credentialStore;
    std::shared_ptr<HttpSession> httpSession;
    std::shared_ptr<TranslationProviderRouter> translationRouter;

    // `defaults` must outlive the group.
    static AIServices production(UserDefaults &defaults);
    static AIServices demo(UserDefaults &defaults);
};

} // namespace Corvane
