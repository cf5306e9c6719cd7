// The speech translation slot of the production services follows the
// installed models during the session: the first multilingual model
// registered fills it, an English-only default empties it again with a
// reason that says so, and removing the model empties it.
#include "Corvane/App/AppServices.h"
#include "Models/InstalledModel.h"
#include "Platform/AppPaths.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Localization/Translations.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Translation/TranslationProviderRouter.h"

#include "FreshDataHome.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <QCoreApplication>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

// Builds the production services in an empty data home, then registers, selects and removes models
// in the model store while watching the translation router. The test never tells the router about
// a change, so each step waits until the slot has followed the store. The steps build on one
// another: each starts from the default model the previous one left.
TEST(SpeechTranslationSlot, FollowsTheModelsInstalledDuringTheSession)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    // The reasons come from the text table, as on the desktop.
    static const bool textTable = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(textTable);
    // Comes before the services so that it is in place while they are built and still there when
    // they are destroyed.
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto services = runTask(AppServices::production(*defaults), 30s);
    ASSERT_TRUE(services);
    TranslationProviderRouter &router = *services->ai.translationRouter;
    ModelStore &store = *services->transcription.modelStore;
    // Asks the router again on each call, because the provider comes and goes during the test and
    // a pointer kept from an earlier step would be stale.
    const auto speech = [&] { return router.provider(TranslationProviderKind::whisperLocal); };
    ASSERT_EQ(speech(), nullptr) << "nothing is installed yet";

    const QString models = AppPaths::appDataDir() + QStringLiteral("/Models");
    const QString folder = makeMultilingualWhisperTestModelFolder(models, QStringLiteral("tiny"));
    ASSERT_FALSE(folder.isEmpty());
    const auto tiny = runTask(store.registerModel({QStringLiteral("tiny"), QStringLiteral("Tiny"), 75, {}, false},
                                                  QUrl::fromLocalFile(folder)));
    // Nothing has called setDefault() yet: registering the first model has to be enough to fill
    // the slot.
    ASSERT_TRUE(waitUntil([&] { return speech() != nullptr; }, 10s)) << "filled without a restart";
    EXPECT_TRUE(router.availableProviderKinds().contains(TranslationProviderKind::whisperLocal));

    // The same helper makes this folder, so the model counts as English-only through its name and
    // its language list, which holds "en" where the one for tiny is empty.
    const QString englishFolder = makeMultilingualWhisperTestModelFolder(models, QStringLiteral("tiny.en"));
    ASSERT_FALSE(englishFolder.isEmpty());
    const auto english = runTask(store.registerModel(
        {QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 75, {QStringLiteral("en")}, false},
        QUrl::fromLocalFile(englishFolder)));
    runTask(store.setDefault(english));
    ASSERT_TRUE(waitUntil([&] { return speech() == nullptr; }, 10s)) << "an English-only default cannot translate";
    EXPECT_TRUE(router.unavailableReason(TranslationProviderKind::whisperLocal).contains(QStringLiteral("English only")))
        << router.unavailableReason(TranslationProviderKind::whisperLocal).toStdString();

    // Going back to tiny first gives the removal something to show. With tiny.en still the default
    // the slot would be empty already, and the last wait would pass at once.
    runTask(store.setDefault(tiny));
    ASSERT_TRUE(waitUntil([&] { return speech() != nullptr; }, 10s));
    // tiny.en is still registered after this, and the slot has to become empty all the same.
    runTask(store.remove(tiny));
    EXPECT_TRUE(waitUntil([&] { return speech() == nullptr; }, 10s)) << "no default model is left";
}
