#pragma once

// The DeepL stub with what a provider needs to reach it: a session and a
// keychain holding a free-tier key ("k:fx"). `serve` points the free-tier
// address at the stub and hands the router a DeepL provider.

#include "Translation/DeepLTranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/UserDefaults.h"
#include "support/DeepLStub.h"

#include <memory>

namespace Corvane::Testing {

struct DeepLLoopback : DeepLStub
{
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{});
    std::shared_ptr<FakeKeychainCredentialStore> keychain = std::make_shared<FakeKeychainCredentialStore>(
        FakeKeychainCredentialStore::Storage{{CredentialKey::translationDeepL, QStringLiteral("k:fx")}});

    void serve(UserDefaults &defaults, TranslationProviderRouter &router) const
    {
        defaults.setValue(TranslationSettings::deepLFreeBaseURL, origin());
        router.setProvider(
            TranslationProviderKind::deepl,
            std::make_shared<DeepLTranslationProvider>(keychain, CredentialKey::translationDeepL, session, defaults));
    }
};

} // namespace Corvane::Testing
