// The dictation engine choice over real model folders (the random-weight
// test model the real loader reads) and the fake keychain.

#include "Corvane/Dictation/Engines/DictationEngineSelector.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Models/InstalledModel.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The folder is a name below the models directory and has to match one made by
// makeWhisperTestModelFolder. isDefault marks the model used when the wanted variant is not
// installed.
std::shared_ptr<InstalledModel> installed(const QString &variant, const QString &folder, bool isDefault)
{
    return InstalledModel::make(QUuid::createUuid(), variant, variant, 75, QDateTime::currentDateTimeUtc(), folder,
                                std::nullopt, isDefault);
}

// Gives an empty string for a cloud engine and for no engine alike, since dynamic_cast of a null
// pointer is null.
QString variantOf(const DictationEngineChoice &choice)
{
    const auto *local = dynamic_cast<const LocalWhisperTranscriptionEngine *>(choice.engine.get());
    return local ? local->variantID() : QString();
}

} // namespace

TEST(DictationEngineSelector, ReadsTheStoredIdOrTheDefault)
{
    TestUserDefaults defaults;
    // Nothing has been stored yet, so this is the built-in default.
    EXPECT_EQ(DictationEngineSelector::storedEngineID(*defaults), QStringLiteral("local-whisper-small.en"));
    // An empty stored id counts as unset and gives the default as well.
    defaults->setValue(DictationSettings::engineID, QString());
    EXPECT_EQ(DictationEngineSelector::storedEngineID(*defaults), QStringLiteral("local-whisper-small.en"));
    // A stored id comes back as it is; whether the engine can be used is decided later, in
    // selectEngine.
    defaults->setValue(DictationSettings::engineID, QStringLiteral("cloud-groq"));
    EXPECT_EQ(DictationEngineSelector::storedEngineID(*defaults), QStringLiteral("cloud-groq"));
    // The prefix "local-whisper-" is exchanged for "openai_whisper-" and the rest is kept, so
    // tiny.en stays tiny.en. The bare "local-whisper" names no variant and gives an empty string.
    EXPECT_EQ(DictationEngineSelector::variantForEngineID(QStringLiteral("local-whisper-tiny.en")),
              QStringLiteral("openai_whisper-tiny.en"));
    EXPECT_EQ(DictationEngineSelector::variantForEngineID(QStringLiteral("local-whisper")), QString());
}

TEST(DictationEngineSelector, ChoosesTheEngineTheIdNamesOrSaysWhyNot)
{
    TempDir dir;
    makeWhisperTestModelFolder(dir.path(), QStringLiteral("tiny.en"));
    makeWhisperTestModelFolder(dir.path(), QStringLiteral("small.en"));
    // The default model is tiny while the cloud fallback is small. The variant in the result
    // therefore shows which rule picked it: the named or fallback id gives small, the installed
    // default gives tiny.
    const auto tiny = installed(QStringLiteral("openai_whisper-tiny.en"), QStringLiteral("tiny.en"), true);
    const auto small = installed(QStringLiteral("openai_whisper-small.en"), QStringLiteral("small.en"), false);
    // The reason names the engine that was asked for and the one meant to replace it. It is the
    // same whether or not the replacement is installed, so two cases share it.
    const DictationError cloudFallback = DictationError::engineUnavailable(QStringLiteral("cloud-groq"),
                                                                           QStringLiteral("local-whisper-small.en"));

    struct Case
    {
        const char *name;
        QString engineID;
        bool groqKey;
        bool modelsInstalled;
        QString expectedID; // empty: no engine
        QString expectedVariant;
        std::optional<DictationError> expectedSetupError;
    };
    // Local and cloud ids fall back differently. "local-whisper-medium.en" is not installed, so
    // the default tiny model is used and the reason names plain "local-whisper". "cloud-groq"
    // without a key goes to small and names that id. "Cloud-groq" does not match the cloud prefix
    // and names no local variant, so it gets tiny with no reason recorded.
    const Case cases[] = {
        {"the named variant when installed", QStringLiteral("local-whisper-small.en"), false, true,
         QStringLiteral("local-whisper"), QStringLiteral("openai_whisper-small.en"), std::nullopt},
        {"a chosen variant not installed: the default model, and why", QStringLiteral("local-whisper-medium.en"), false,
         true, QStringLiteral("local-whisper"), QStringLiteral("openai_whisper-tiny.en"),
         DictationError::engineUnavailable(QStringLiteral("local-whisper-medium.en"), QStringLiteral("local-whisper"))},
        {"the cloud engine with its key", QStringLiteral("cloud-groq"), true, true, QStringLiteral("cloud-groq"),
         QString(), std::nullopt},
        {"the cloud without its key falls back", QStringLiteral("cloud-groq"), false, true,
         QStringLiteral("local-whisper"), QStringLiteral("openai_whisper-small.en"), cloudFallback},
        {"an unknown provider falls back", QStringLiteral("cloud-"), true, true, QStringLiteral("local-whisper"),
         QStringLiteral("openai_whisper-small.en"),
         DictationError::engineUnavailable(QStringLiteral("cloud-"), QStringLiteral("local-whisper-small.en"))},
        {"the prefix is case-sensitive", QStringLiteral("Cloud-groq"), true, true, QStringLiteral("local-whisper"),
         QStringLiteral("openai_whisper-tiny.en"), std::nullopt},
        {"no model: no engine, never a fake one", QStringLiteral("local-whisper-small.en"), false, false, QString(),
         QString(), std::nullopt /* checked below */},
        {"cloud fallback without a model keeps the cloud's reason", QStringLiteral("cloud-groq"), false, false,
         QString(), QString(), cloudFallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store and the status are new for each case, so a reason left by one case cannot
        // satisfy the next.
        FakeModelStore store(c.modelsInstalled ? FakeModelStore::Rows{tiny, small} : FakeModelStore::Rows{});
        FakeKeychainCredentialStore::Storage keys;
        // Without this entry the keychain is empty and the cloud engine has to be refused.
        if (c.groqKey)
            keys[CredentialKey::cloudSTTGroq] = QStringLiteral("gsk-test");
        auto credentials = std::make_shared<FakeKeychainCredentialStore>(keys);
        LiveDictationStatus status;
        // The directory has to be the one the model folders were made in, because the installed
        // rows hold only folder names.
        DictationEngineSelector::Services services{store, credentials, status, true, QUrl::fromLocalFile(dir.path())};
        const DictationEngineChoice choice = runTask(DictationEngineSelector::selectEngine(c.engineID, services), 10s);
        EXPECT_EQ(choice.engineID, c.expectedID);
        // The id and the engine go together: a choice has both or neither.
        EXPECT_EQ(bool(choice.engine), !c.expectedID.isEmpty());
        // An empty expectation means there is no local variant to compare, as with the cloud
        // engine or no engine.
        if (!c.expectedVariant.isEmpty()) {
            EXPECT_EQ(variantOf(choice), c.expectedVariant);
        }
        // Only the local id with an empty store comes here. Its reason ends in details this test
        // does not fix, so the start of the text is compared. The cloud id with an empty store
        // goes to the other branch, where the cloud's own reason has to be the one kept.
        if (!c.modelsInstalled && c.engineID.startsWith(QLatin1String("local"))) {
            ASSERT_TRUE(status.lastSetupError());
            EXPECT_TRUE(status.lastSetupError()->reason.startsWith(QLatin1String("local engine unavailable: ")));
        } else {
            EXPECT_EQ(status.lastSetupError(), c.expectedSetupError);
        }
    }
}

TEST(DictationEngineSelector, ASuccessfulChoiceClearsAnEarlierFallbackReason)
{
    TempDir dir;
    makeWhisperTestModelFolder(dir.path(), QStringLiteral("small.en"));
    // The single model is small.en, so the cloud fallback and the later local choice load the same
    // one; only the recorded reason differs between them.
    FakeModelStore store({installed(QStringLiteral("openai_whisper-small.en"), QStringLiteral("small.en"), true)});
    auto credentials = std::make_shared<FakeKeychainCredentialStore>();
    // One status is shared by all the calls below, since the test is about what an earlier call
    // left in it.
    LiveDictationStatus status;
    DictationEngineSelector::Services services{store, credentials, status, true, QUrl::fromLocalFile(dir.path())};
    // No Groq key is stored, so this falls back to the local model and records why.
    runTask(DictationEngineSelector::selectEngine(QStringLiteral("cloud-groq"), services), 10s);
    ASSERT_TRUE(status.lastSetupError());
    // The variant asked for is installed, so nothing has to be explained and the earlier reason
    // goes away.
    runTask(DictationEngineSelector::selectEngine(QStringLiteral("local-whisper-small.en"), services), 10s);
    EXPECT_FALSE(status.lastSetupError());

    // A reason the selector did not record is not its to clear.
    status.setLastSetupError(DictationError::inputMonitoringNotGranted());
    runTask(DictationEngineSelector::selectEngine(QStringLiteral("local-whisper-small.en"), services), 10s);
    EXPECT_EQ(status.lastSetupError(), DictationError::inputMonitoringNotGranted());
}
