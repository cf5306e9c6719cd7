// The translation settings pane over real parts: the key in the test
// session's Secret Service (under a service name of the test's own), the
// router with its DeepL slot built from that keychain, and a loopback DeepL
// answering in the service's documented shapes (or with an error, garbage,
// or not at all).
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Corvane/Screens/ScreenContext.h"
#include "Corvane/Screens/Translation/TranslationSettingsViewModel.h"
#include "Translation/DeepLTranslationProvider.h"
#include "Translation/FakeTranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/UserDefaults.h"
#include "support/DeepLStub.h"
#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/LockedKeychain.h"

#include <QLocale>
#include <QUuid>

#include <ostream>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The real keychain, each write and remove held until the test opens the
// gate, so a test can act while a key change is under way.
class GatedKeychain final : public KeychainCredentialStore
{
public:
    // Keeps a reference to the wrapped store and doesn't own it. The tests declare the harness
    // before the wrapper and the pane after it, so they are destroyed in the reverse order and the
    // reference stays valid.
    explicit GatedKeychain(KeychainCredentialStore &inner)
        : m_inner(inner)
    {
    }
    // The value and key are taken by value because the coroutine is suspended at the gate after
    // its caller has gone on. References would dangle there.
    QCoro::Task<void> write(QString value, CredentialKey key) override
    {
        // Counted before the wait, so a test can tell that a write has begun while the gate still
        // holds it. The count says nothing about whether the write got through.
        ++writes;
        co_await gate->wait();
        co_await m_inner.write(std::move(value), std::move(key));
    }
    // Reads pass straight through. The pane can therefore finish its first look at the keychain
    // while the gate is still closed.
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override
    {
        co_return co_await m_inner.retrieve(std::move(key));
    }
    QCoro::Task<void> remove(CredentialKey key) override
    {
        ++removes;
        co_await gate->wait();
        co_await m_inner.remove(std::move(key));
    }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return co_await m_inner.keys(); }

    // Held by pointer so a test can put a fresh, closed gate in place for the next key change.
    // Swap it only when no write or remove is waiting, since the waiting coroutine uses the old
    // gate.
    std::unique_ptr<Gate> gate = std::make_unique<Gate>();
    int writes = 0;
    int removes = 0;

private:
    KeychainCredentialStore &m_inner;
};

// The real parts behind a pane, wired together for one test. The order of the members matters: the
// router comes last because it is built from the defaults and the keychain, and its factory also
// uses the session. The factory captures this, so a harness must stay where it was built.
struct TranslationHarness
{
    // The members, router included, already exist when this body runs. The addresses are in the
    // defaults before a test can store a key and send a request.
    TranslationHarness()
    {
        // Both plans' addresses lead to the stub.
        defaults->setValue(TranslationSettings::deepLFreeBaseURL, stub.origin());
        defaults->setValue(TranslationSettings::deepLProBaseURL, stub.origin());
    }
    // Runs before the members are destroyed, so the keychain is still usable. It removes whatever
    // the test left under its service name, even when an assertion ended the test early.
    ~TranslationHarness()
    {
        for (const CredentialKey &key : runTask(keychain->keys()))
            runTask(keychain->remove(key));
    }

    // A null store means the harness's own keychain. A store passed in replaces it for the pane
    // alone: the router keeps reading the harness's keychain. Behind a GatedKeychain both see the
    // same keys, while with a LockedKeychain the router looks at a different, empty store.
    std::unique_ptr<TranslationSettingsViewModel> pane(KeychainCredentialStore *store = nullptr, bool withRouter = true)
    {
        auto vm = std::make_unique<TranslationSettingsViewModel>(TranslationSettingsViewModel::Services{
            *defaults, store ? store : keychain.get(), withRouter ? router : nullptr});
        // An outcome goes back to rest after its hold time. An hour keeps Success or Failure on
        // the button until the test has read it, however slow the machine.
        vm->connection()->setOutcomeHold(1h);
        return vm;
    }
    // Reads the real keychain directly, past the pane and past a wrapper given to it, so it shows
    // what was really stored.
    std::optional<QString> stored() { return runTask(keychain->retrieve(CredentialKey::translationDeepL)); }
    // Writes behind the pane's and the router's backs. A test that needs the DeepL slot filled
    // must call refreshDeepLConfiguration() afterwards.
    void store(const QString &key) { runTask(keychain->write(key, CredentialKey::translationDeepL)); }
    bool deepLSlotFilled() const { return router->provider(TranslationProviderKind::deepl) != nullptr; }

    TestUserDefaults defaults;
    // The random part gives each harness a service name of its own, so tests running side by side
    // don't see each other's keys, and the clean-up in the destructor can't reach keys stored
    // under other names.
    std::shared_ptr<RealKeychainCredentialStore> keychain = std::make_shared<RealKeychainCredentialStore>(
        QStringLiteral("com.norrik.Corvane.BYOK.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Short limits, so a service that never answers is given up on quickly.
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{1500ms, 3s});
    DeepLStub stub;
    // The router gets the same keychain that stored() and store() use. The factory makes a new
    // provider on each call, which is why a provider built after a key change starts without
    // usage.
    std::shared_ptr<TranslationProviderRouter> router = std::make_shared<TranslationProviderRouter>(
        *defaults, keychain,
        [this]() -> std::shared_ptr<TranslationProvider> {
            return std::make_shared<DeepLTranslationProvider>(keychain, CredentialKey::translationDeepL, session,
                                                              *defaults);
        });
};

// Shows the pane as the view does and waits for its reads.
void appear(TranslationSettingsViewModel &pane)
{
    pane.appear();
    // A failed ASSERT leaves this helper but not the test that called it. The test then goes on
    // with a pane that hasn't settled, so read the first failure in the log before the later ones.
    // The same holds for saveKey below.
    ASSERT_TRUE(settle(pane));
}

void saveKey(TranslationSettingsViewModel &pane, const QString &typed)
{
    // Takes the same path as a user: text into the buffer, then the save. Trimming and refusal
    // therefore apply to what is passed here.
    pane.setKeyBuffer(typed);
    pane.saveKey();
    ASSERT_TRUE(settle(pane));
}

// Presses the button and returns the status it ends in. activate() sets Testing before it returns,
// so the wait can't end on the old status. The check is an EXPECT because a fatal assertion can't
// be used in a function that returns a value; after a timeout the result is Testing, which fails
// the caller's comparison.
DeepLConnectButtonModel::Status testConnection(TranslationSettingsViewModel &pane)
{
    DeepLConnectButtonModel &button = *pane.connection();
    button.activate();
    EXPECT_TRUE(waitUntil([&] { return button.status() != DeepLConnectButtonModel::Testing; }, 20s));
    return button.status();
}

} // namespace

// ---- the key as typed --------------------------------------------------------

struct KeyCase
{
    const char *label;
    // UTF-16 text, so that no-break spaces, C1 controls and line separators reach the pane as
    // exactly those characters.
    const char16_t *typed;
    const char16_t *stored; // nullptr: nothing may be stored
    // Separate from a null stored value, because blank input isn't saved and yet isn't a problem
    // either. "blank" has stored null and refused false, while "tab inside" has stored null and
    // refused true.
    bool refused;           // shown as a problem
};

// GoogleTest finds this by its name and prints the label in failure messages instead of the bytes
// of the struct.
void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.label;
}

class DeepLKeyInput : public testing::TestWithParam<KeyCase>
{
};

// Follows one typed text through the buffer, the save and the keychain. " \t 0a1b-k:fx \t" can be
// saved, is stored as "0a1b-k:fx" and leaves the buffer empty. "0a1b\tk" can't be saved, shows a
// problem and stays in the buffer as typed.
TEST_P(DeepLKeyInput, IsTrimmedOfWhiteSpaceAndRefusedWithControlCharacters)
{
    const KeyCase &c = GetParam();
    TranslationHarness h;
    auto pane = h.pane();
    appear(*pane);

    pane->setKeyBuffer(QString::fromUtf16(c.typed));
    EXPECT_EQ(pane->canSaveKey(), c.stored != nullptr);
    EXPECT_EQ(!pane->keyProblem().isEmpty(), c.refused);
    // Return in the field runs the same save, which refuses the same keys.
    pane->saveKey();
    ASSERT_TRUE(settle(*pane));
    if (c.stored) {
        EXPECT_EQ(h.stored(), QString::fromUtf16(c.stored));
        EXPECT_TRUE(pane->hasStoredKey());
        EXPECT_EQ(pane->keyBuffer(), QString());
    } else {
        EXPECT_EQ(h.stored(), std::nullopt);
        EXPECT_FALSE(pane->hasStoredKey());
        EXPECT_EQ(pane->keyBuffer(), QString::fromUtf16(c.typed)) << "the typed text is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepLKeyInput,
    testing::Values(KeyCase{"plain", u"0a1b2c3d-k:fx", u"0a1b2c3d-k:fx", false},
                    KeyCase{"spaces and tabs around", u" \t 0a1b-k:fx \t", u"0a1b-k:fx", false},
                    KeyCase{"pasted with a line break", u"0a1b-k:fx\n", u"0a1b-k:fx", false},
                    KeyCase{"windows line end", u"\r\n0a1b-k\r\n", u"0a1b-k", false},
                    KeyCase{"no-break spaces around", u"\u00a00a1b-k\u00a0", u"0a1b-k", false},
                    KeyCase{"blank", u"  \t ", nullptr, false}, KeyCase{"empty", u"", nullptr, false},
                    KeyCase{"line break inside", u"0a1b\nX-Evil: 1", nullptr, true},
                    KeyCase{"tab inside", u"0a1b\tk", nullptr, true},
                    KeyCase{"carriage return inside", u"0a1b\rk", nullptr, true},
                    KeyCase{"delete character", u"0a1b\u007fk", nullptr, true},
                    KeyCase{"C1 control", u"0a1b\u0085k", nullptr, true},
                    KeyCase{"line separator inside", u"0a1b\u2028k", nullptr, true}),
    [](const testing::TestParamInfo<KeyCase> &info) {
        // GoogleTest allows no spaces or punctuation in a test name, so "C1 control" becomes
        // "C1_control". Labels must still differ after this replacement, because duplicate names
        // are rejected.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// ---- save, test, remove ------------------------------------------------------

TEST(TranslationSettingsPaneTest, SaveFillsTheRouterAndTheTestShowsTheUsage)
{
    TranslationHarness h;
    auto pane = h.pane();
    appear(*pane);
    EXPECT_FALSE(pane->hasStoredKey());
    EXPECT_FALSE(pane->deepLAvailable());
    EXPECT_FALSE(pane->canTestConnection());
    EXPECT_FALSE(pane->hasUsage());

    // The spaces on both sides show that the trimmed key is what reaches the keychain and, further
    // down, the authorization header.
    saveKey(*pane, QStringLiteral("  k:fx  "));
    EXPECT_EQ(h.stored(), QStringLiteral("k:fx"));
    EXPECT_EQ(pane->keyBuffer(), QString());
    EXPECT_TRUE(pane->hasStoredKey());
    // The router rebuilt its DeepL slot from the keychain.
    EXPECT_TRUE(h.deepLSlotFilled());
    EXPECT_TRUE(pane->deepLAvailable());
    EXPECT_TRUE(pane->canTestConnection());
    EXPECT_GE(pane->providersModel()->indexOf(QStringLiteral("deepl")), 0);
    // A new provider has made no request yet.
    EXPECT_FALSE(pane->hasUsage());

    ASSERT_EQ(testConnection(*pane), DeepLConnectButtonModel::Success) << pane->connection()->message().toStdString();
    // Exactly one translation request: neither the save nor the showing of the pane may send one.
    // The request itself is as small as it can be, the single letter "a" into German.
    ASSERT_EQ(h.stub.translateRequests().size(), 1);
    const RecordedRequest request = h.stub.translateRequests().first();
    EXPECT_EQ(request.header("authorization"), "DeepL-Auth-Key k:fx");
    EXPECT_EQ(request.json().at("target_lang"), "DE");
    EXPECT_EQ(request.json().at("text"), nlohmann::ordered_json::array({"a"}));

    ASSERT_TRUE(pane->hasUsage());
    const QLocale locale;
    // The numbers are grouped by the default locale, so the expected text is built the same way.
    // In US English it reads "180,118 / 500,000 chars".
    EXPECT_EQ(pane->usageText(), locale.toString(qint64(180118)) + QStringLiteral(" / ")
                                     + locale.toString(qint64(500000)) + QStringLiteral(" chars"));
    EXPECT_EQ(pane->planText(), TranslationSettingsViewModel::planTitle(DeepLSubscriptionType::free));

    // Showing the pane again reads the same state back.
    auto again = h.pane();
    appear(*again);
    EXPECT_TRUE(again->hasStoredKey());
    // The second view model shares the defaults, the keychain and the router with the first, but
    // none of its state. The usage must therefore survive outside the pane that ran the test.
    EXPECT_TRUE(again->hasUsage());
}

TEST(TranslationSettingsPaneTest, RemoveEmptiesTheKeychainAndTheRouterAndHidesTheUsage)
{
    TranslationHarness h;
    h.store(QStringLiteral("k:fx"));
    // The key was written straight into the keychain, so the router has to be told. Without this
    // the DeepL slot stays empty and the connection test has no provider to use.
    runTask(h.router->refreshDeepLConfiguration());
    auto pane = h.pane();
    appear(*pane);
    ASSERT_TRUE(pane->hasStoredKey());
    ASSERT_EQ(testConnection(*pane), DeepLConnectButtonModel::Success);
    ASSERT_TRUE(pane->hasUsage());
    // Text waiting in the field belongs to the next key, not to the stored one, so the removal
    // below must leave it alone.
    pane->setKeyBuffer(QStringLiteral("half typed"));

    pane->removeKey();
    ASSERT_TRUE(settle(*pane));
    EXPECT_EQ(h.stored(), std::nullopt);
    EXPECT_FALSE(pane->hasStoredKey());
    EXPECT_FALSE(pane->hasUsage());
    EXPECT_FALSE(h.deepLSlotFilled());
    EXPECT_FALSE(pane->deepLAvailable());
    EXPECT_FALSE(pane->canTestConnection());
    EXPECT_EQ(pane->keyBuffer(), QStringLiteral("half typed"));
    EXPECT_EQ(pane->providersModel()->indexOf(QStringLiteral("deepl")), -1);
}

struct ServiceCase
{
    const char *label;
    int status;
    QByteArray body;
    // A fragment the button's message must contain. The rest of the wording is free to change.
    const char *messagePart;
};

void PrintTo(const ServiceCase &c, std::ostream *out)
{
    *out << c.label;
}

class DeepLConnectionFailure : public testing::TestWithParam<ServiceCase>
{
};

// A failed connection test is reported on the button alone. The stored key, the usage and the
// pane's own error message must stay as they were.
TEST_P(DeepLConnectionFailure, ShowsTheServicesWordsAndChangesNothingElse)
{
    const ServiceCase &c = GetParam();
    TranslationHarness h;
    h.stub.translateStatus = c.status;
    h.stub.translateBody = c.body;
    h.stub.usageEndpointWorks = false;
    h.store(QStringLiteral("secret-key:fx"));
    runTask(h.router->refreshDeepLConfiguration());
    auto pane = h.pane();
    appear(*pane);

    ASSERT_EQ(testConnection(*pane), DeepLConnectButtonModel::Failure);
    const QString message = pane->connection()->message();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.messagePart))) << message.toStdString();
    // The message is shown on screen, so the key must not appear in it. The key used here has a
    // distinctive text that makes such a leak easy to find.
    EXPECT_FALSE(message.contains(QStringLiteral("secret-key")));
    EXPECT_FALSE(pane->hasUsage());
    EXPECT_TRUE(pane->hasStoredKey());
    EXPECT_EQ(h.stored(), QStringLiteral("secret-key:fx"));
    EXPECT_TRUE(pane->errorMessage().isEmpty());
}

// The "garbage" case answers with status 200 and HTML, so a good status isn't enough for success:
// the body has to be readable too.
INSTANTIATE_TEST_SUITE_P(Table, DeepLConnectionFailure,
                         testing::Values(ServiceCase{"forbidden", 403, R"({"message":"Wrong key"})", "DeepL HTTP 403"},
                                         ServiceCase{"quota", 456, R"({"message":"Quota exceeded"})", "DeepL HTTP 456"},
                                         ServiceCase{"garbage", 200, "<html>gateway</html>", "invalid response"}),
                         [](const testing::TestParamInfo<ServiceCase> &info) { return std::string(info.param.label); });

TEST(TranslationSettingsPaneTest, AServiceThatNeverAnswersKeepsTheButtonBusyUntilTheRequestGivesUp)
{
    TranslationHarness h;
    h.stub.server.route("POST", QStringLiteral("/v2/translate"), HttpReply::hang());
    h.store(QStringLiteral("k:fx"));
    runTask(h.router->refreshDeepLConfiguration());
    auto pane = h.pane();
    appear(*pane);

    DeepLConnectButtonModel &button = *pane->connection();
    button.activate();
    // Waits until the request has reached the stub. From here on the test is known to be stuck in
    // the service and not still on its way there.
    ASSERT_TRUE(h.stub.server.waitForRequests(1, 10s));
    EXPECT_EQ(button.status(), DeepLConnectButtonModel::Testing);
    // A second press while it waits starts nothing.
    button.activate();
    // The key can still be changed meanwhile.
    saveKey(*pane, QStringLiteral("k2:fx"));
    EXPECT_EQ(h.stored(), QStringLiteral("k2:fx"));

    // The request is ended by the session's short limits, 1.5 and 3 seconds. The 20 seconds are
    // slack for a slow machine, not the expected time.
    ASSERT_TRUE(waitUntil([&] { return button.status() != DeepLConnectButtonModel::Testing; }, 20s));
    EXPECT_EQ(button.status(), DeepLConnectButtonModel::Failure);
    EXPECT_TRUE(button.message().startsWith(QStringLiteral("DeepL request failed"))) << button.message().toStdString();
    // Still one request after a second press and a key change: the press was ignored, and saving a
    // key doesn't start a new test.
    EXPECT_EQ(h.stub.translateRequests().size(), 1);
}

TEST(TranslationSettingsPaneTest, ClosingThePaneDuringATestIsSafe)
{
    TranslationHarness h;
    h.stub.server.route("POST", QStringLiteral("/v2/translate"), HttpReply::hang());
    h.store(QStringLiteral("k:fx"));
    runTask(h.router->refreshDeepLConfiguration());
    auto pane = h.pane();
    appear(*pane);
    pane->connection()->activate();
    ASSERT_TRUE(h.stub.server.waitForRequests(1, 10s));
    // Destroys the view model and its button while the request is still open, so the coroutine
    // behind it resumes with no pane left.
    pane.reset();
    // The request ends on its own; nothing of the pane is touched then.
    ASSERT_TRUE(waitUntil([&] { return h.stub.server.openConnectionCount() == 0; }, 20s));
    // The connection can close before the code that awaited it has run. Handling the remaining
    // events here makes a late use of the destroyed pane show up inside this test.
    drainEvents();
}

// ---- one key change at a time ------------------------------------------------

TEST(TranslationSettingsPaneTest, SaveAndRemoveRunOneAtATime)
{
    TranslationHarness h;
    GatedKeychain gated(*h.keychain);
    auto pane = h.pane(&gated);
    appear(*pane);

    pane->setKeyBuffer(QStringLiteral("k:fx"));
    pane->saveKey();
    // Busy as soon as saveKey() returns, before the keychain has answered. This is what makes the
    // two calls below do nothing; they are dropped, not queued, as the counts show even after the
    // gate opens.
    EXPECT_TRUE(pane->keyBusy());
    EXPECT_FALSE(pane->canSaveKey());
    pane->removeKey();
    pane->saveKey();
    EXPECT_EQ(gated.writes, 1);
    EXPECT_EQ(gated.removes, 0);

    gated.gate->open();
    ASSERT_TRUE(settle(*pane));
    EXPECT_FALSE(pane->keyBusy());
    EXPECT_TRUE(pane->hasStoredKey());
    EXPECT_EQ(h.stored(), QStringLiteral("k:fx"));
    EXPECT_TRUE(h.deepLSlotFilled());

    // The first gate is open and would let the removal straight through. Replacing it is possible
    // here because settle() has seen the save finish.
    gated.gate = std::make_unique<Gate>();
    pane->removeKey();
    EXPECT_TRUE(pane->keyBusy());
    // The field can be edited during a removal. With a valid key typed in, the refusal on the next
    // line can come only from the key change under way.
    pane->setKeyBuffer(QStringLiteral("other:fx"));
    EXPECT_FALSE(pane->canSaveKey());
    pane->saveKey();
    pane->removeKey();
    // Still 1 from the first half of the test: the save tried during the removal didn't reach the
    // keychain.
    EXPECT_EQ(gated.writes, 1);
    EXPECT_EQ(gated.removes, 1);

    gated.gate->open();
    ASSERT_TRUE(settle(*pane));
    EXPECT_FALSE(pane->hasStoredKey());
    EXPECT_EQ(h.stored(), std::nullopt);
    EXPECT_FALSE(h.deepLSlotFilled());
    EXPECT_TRUE(pane->canSaveKey());
    EXPECT_EQ(pane->keyBuffer(), QStringLiteral("other:fx"));
}

TEST(TranslationSettingsPaneTest, ASaveStillReachesTheKeychainAndTheRouterWhenThePaneCloses)
{
    TranslationHarness h;
    GatedKeychain gated(*h.keychain);
    // The write is held at the gate until the last callback opens it. The wrapper is a local
    // declared before this call, so it is still there for the write to finish through.
    destroyDuringWork<TranslationSettingsViewModel>(
        h.pane(&gated),
        [](TranslationSettingsViewModel &pane) {
            pane.setKeyBuffer(QStringLiteral("k:fx"));
            pane.saveKey();
        },
        [&] { gated.gate->open(); });
    // Waits for the slot because it is the last step: the router can build its provider only once
    // the key is in the keychain. When the slot is filled, the stored key can be read without
    // another wait.
    ASSERT_TRUE(waitUntil([&] { return h.deepLSlotFilled(); }, 10s));
    EXPECT_EQ(h.stored(), QStringLiteral("k:fx"));
}

TEST(TranslationSettingsPaneTest, KeychainFailuresAreShownAndKeepWhatWasThere)
{
    TranslationHarness h;
    LockedKeychain locked;
    auto pane = h.pane(&locked);
    // An unreadable keychain reads as no key, silently.
    appear(*pane);
    EXPECT_FALSE(pane->hasStoredKey());
    EXPECT_TRUE(pane->keychainErrorMessage().isEmpty());

    saveKey(*pane, QStringLiteral("k:fx"));
    EXPECT_FALSE(pane->keychainErrorMessage().isEmpty());
    // A failed save keeps the typed text, so the user can try again without typing the key a
    // second time.
    EXPECT_EQ(pane->keyBuffer(), QStringLiteral("k:fx"));
    EXPECT_FALSE(pane->hasStoredKey());
    EXPECT_FALSE(pane->keyBusy());
    // The router reads the harness's keychain, which the failed write never reached, so there is
    // nothing to build a provider from.
    EXPECT_FALSE(h.deepLSlotFilled());
    pane->clearKeychainError();
    EXPECT_TRUE(pane->keychainErrorMessage().isEmpty());

    pane->removeKey();
    ASSERT_TRUE(settle(*pane));
    EXPECT_FALSE(pane->keychainErrorMessage().isEmpty());
    // A failed removal must end the busy state as well. The text left from the failed save can
    // then be saved again.
    EXPECT_TRUE(pane->canSaveKey());
}

// ---- without services --------------------------------------------------------

TEST(TranslationSettingsPaneTest, WithoutARouterOnlyTheDemoIsOfferedAndNothingIsTested)
{
    TranslationHarness h;
    h.store(QStringLiteral("k:fx"));
    auto pane = h.pane(nullptr, false);
    // Taken before the pane appears, so changes to the list while it loads are covered too. The
    // result is kept in a local for the rest of the test.
    auto providers = checkListModel(*pane->providersModel());
    appear(*pane);
    EXPECT_TRUE(pane->hasStoredKey());
    EXPECT_FALSE(pane->whisperAvailable());
    EXPECT_FALSE(pane->deepLAvailable());
    EXPECT_FALSE(pane->canTestConnection());
    ASSERT_EQ(pane->providersModel()->count(), 1);
    EXPECT_EQ(pane->providersModel()->keyAt(0), QStringLiteral("fake"));

    // The key is still kept.
    saveKey(*pane, QStringLiteral("new:fx"));
    EXPECT_EQ(h.stored(), QStringLiteral("new:fx"));
}

TEST(TranslationSettingsPaneTest, WithoutAKeychainNothingIsReadOrStored)
{
    TestUserDefaults defaults;
    // Built by hand, not through the harness, because pane() puts the harness's keychain in place
    // of a null store. Both the keychain and the router are null here.
    TranslationSettingsViewModel pane({*defaults, nullptr, nullptr});
    pane.appear();
    pane.setKeyBuffer(QStringLiteral("k:fx"));
    EXPECT_FALSE(pane.canSaveKey());
    pane.saveKey();
    pane.removeKey();
    // Checked without settling first: with no keychain, saving and removing must return at once
    // and start no work.
    EXPECT_FALSE(pane.isBusy());
    EXPECT_FALSE(pane.hasStoredKey());
}

// ---- the two settings --------------------------------------------------------

TEST(TranslationSettingsPaneTest, TheDefaultProviderOffersTheRoutersKindsAndStoresOnlyThose)
{
    TranslationHarness h;
    auto pane = h.pane();
    auto providers = checkListModel(*pane->providersModel());
    // No slot is filled: nothing is offered and the stored default stays.
    EXPECT_EQ(pane->providersModel()->count(), 0);
    // The stored default may name a provider that isn't offered. It is kept as it is, and the
    // index is -1 because no row matches it.
    EXPECT_EQ(pane->defaultProviderID(), QStringLiteral("apple-local"));
    EXPECT_EQ(pane->defaultProviderIndex(), -1);

    // Any provider stands in for the speech model here; only the slot counts.
    h.router->setProvider(TranslationProviderKind::whisperLocal, std::make_shared<FakeTranslationProvider>());
    h.store(QStringLiteral("k:fx"));
    runTask(h.router->refreshDeepLConfiguration());
    QStringList offered;
    for (int row = 0; row < pane->providersModel()->count(); ++row)
        offered << pane->providersModel()->keyAt(row);
    // The rows follow a fixed order. DeepL is second here, which is why the index below is 1 once
    // it is chosen.
    EXPECT_EQ(offered, (QStringList{"whisper-local", "deepl"}));
    EXPECT_TRUE(pane->whisperAvailable());
    EXPECT_EQ(pane->providersModel()->value(1, "title").toString(),
              TranslationSettingsViewModel::providerTitle(TranslationProviderKind::deepl));
    EXPECT_EQ(pane->defaultProviderIndex(), -1);

    pane->setDefaultProviderID(QStringLiteral("deepl"));
    EXPECT_EQ(h.defaults->value(TranslationSettings::defaultProviderID), QStringLiteral("deepl"));
    EXPECT_EQ(pane->defaultProviderIndex(), 1);
    // An identifier is accepted only if it matches an offered row exactly. "DeepL" fails on its
    // capitals, and "apple-local" and "fake" have no filled slot in this router.
    for (const char *refused : {"apple-local", "fake", "DeepL", ""}) {
        pane->setDefaultProviderID(QString::fromUtf8(refused));
        EXPECT_EQ(h.defaults->value(TranslationSettings::defaultProviderID), QStringLiteral("deepl")) << refused;
    }
    EXPECT_EQ(h.router->defaultProvider(), h.router->provider(TranslationProviderKind::deepl));
}

struct ThresholdCase
{
    double set;
    double stored;
};

TEST(TranslationSettingsPaneTest, TheCostThresholdStepsByFiveCentsBetweenItsLimits)
{
    TranslationHarness h;
    auto pane = h.pane();
    EXPECT_DOUBLE_EQ(pane->softWarningThreshold(), 0.5);
    EXPECT_EQ(pane->thresholdText(), QStringLiteral("$0.50"));

    // One step is 0.05: from 0.50 up to 0.55, then three steps down to 0.40.
    pane->stepThreshold(1);
    EXPECT_DOUBLE_EQ(h.defaults->value(TranslationSettings::costSoftWarningThreshold), 0.55);
    pane->stepThreshold(-3);
    EXPECT_DOUBLE_EQ(h.defaults->value(TranslationSettings::costSoftWarningThreshold), 0.4);

    // Values are rounded to the nearest step and kept between 0.10 and 5.00. 1.26 is 25.2 steps
    // and becomes 25, or 1.25; 1.28 is 25.6 steps and becomes 26, or 1.30. 0.04 and -2 end at the
    // lower limit, 7.3 at the upper.
    for (const ThresholdCase c : {ThresholdCase{0.04, 0.1}, ThresholdCase{-2, 0.1}, ThresholdCase{7.3, 5.0},
                                  ThresholdCase{1.26, 1.25}, ThresholdCase{1.28, 1.3}, ThresholdCase{5.0, 5.0}}) {
        pane->setSoftWarningThreshold(c.set);
        EXPECT_DOUBLE_EQ(h.defaults->value(TranslationSettings::costSoftWarningThreshold), c.stored) << c.set;
    }
    pane->stepThreshold(1);
    EXPECT_DOUBLE_EQ(pane->softWarningThreshold(), 5.0);
    pane->setSoftWarningThreshold(0.1);
    pane->stepThreshold(-1);
    EXPECT_DOUBLE_EQ(pane->softWarningThreshold(), 0.1);
    // Forty steps up from 0.1 land exactly on 2.1.
    for (int i = 0; i < 40; ++i)
        pane->stepThreshold(1);
    // 0.1 + 40 × 0.05 = 2.1. Since 0.05 has no exact binary form, plain repeated addition could
    // drift, and EXPECT_DOUBLE_EQ allows a difference of just four units in the last place.
    EXPECT_DOUBLE_EQ(h.defaults->value(TranslationSettings::costSoftWarningThreshold), 2.1);
}

// ---- the connect button ------------------------------------------------------

TEST(DeepLConnectButtonTest, AnOutcomeShowsThenRestsAndANewPressCancelsTheRest)
{
    auto gate = std::make_unique<Gate>();
    int runs = 0;
    // The gate and the counter are captured by reference, so each run waits at the gate in place
    // when it starts. Both are declared before the button and so outlive it.
    DeepLConnectButtonModel button([&]() -> QCoro::Task<DeepLConnectButtonModel::Outcome> {
        // The run's own number is copied before the wait, so its outcome doesn't depend on runs
        // started later. The first run fails with "no", later ones succeed with an empty message.
        const int run = ++runs;
        co_await gate->wait();
        co_return DeepLConnectButtonModel::Outcome{run > 1, run > 1 ? QString() : QStringLiteral("no")};
    });
    button.setOutcomeHold(1h);
    EXPECT_EQ(button.status(), DeepLConnectButtonModel::Idle);

    button.activate();
    EXPECT_EQ(button.status(), DeepLConnectButtonModel::Testing);
    button.activate(); // disabled while testing
    EXPECT_EQ(runs, 1);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return button.status() == DeepLConnectButtonModel::Failure; }));
    EXPECT_EQ(button.message(), QStringLiteral("no"));
    EXPECT_TRUE(button.resetPending());

    // A new press while the outcome shows: its rest is cancelled, and the
    // progress stays however long the test takes.
    gate = std::make_unique<Gate>();
    button.activate();
    EXPECT_EQ(button.status(), DeepLConnectButtonModel::Testing);
    // If the first outcome's timer were still running, it could put the button back to rest in the
    // middle of the second test.
    EXPECT_FALSE(button.resetPending());
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return button.status() == DeepLConnectButtonModel::Success; }));
    EXPECT_EQ(button.message(), QString());
    EXPECT_TRUE(button.resetPending());

    // The outcome gives way to rest once its time is up.
    button.setOutcomeHold(1ms);
    // The gate from the second run is still open, so this run ends by itself. The button isn't at
    // rest when the wait begins, so reaching Idle means the new outcome has come and gone.
    button.activate();
    ASSERT_TRUE(waitUntil([&] { return button.status() == DeepLConnectButtonModel::Idle; }));
    EXPECT_EQ(runs, 3);
}

// ---- in the settings window --------------------------------------------------

TEST(TranslationSettingsScreenshots, ThePaneInTheSettingsWindow)
{
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        ScreenFixture fixture;
        // A value other than the default of 0.50, so the picture shows that the pane reads the
        // setting. Both settings are written before the window is shown.
        fixture.defaults().setValue(TranslationSettings::costSoftWarningThreshold, 0.75);
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("translation"));
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        // The pane's items may be created after show() has returned, so the key field is waited
        // for. Once it is there, the threshold can be looked up directly.
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("deepLKeyField")) != nullptr; }, 10s));
        EXPECT_NE(fixture.item(QStringLiteral("thresholdValue")), nullptr);
        fixture.grab(QStringLiteral("translation-settings-900x600-")
                     + (scheme == ScreenFixture::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
}

// The transcript's translation tab sends the user here: it posts the pane's
// category, which the window-event loop stores and opens.
TEST(TranslationSettingsScreens, TheTranslationTabOpensThisPane)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    const ReadingSeed seed = addReadingTranscript(context);
    // Saved before the transcript's ID is handed to the view model, which is given the ID and not
    // the object.
    context.save();
    auto *reading = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("transcript"),
                                                                      seed.transcript->persistentModelID());
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(reading->translation(), nullptr);
    ASSERT_TRUE(reading->translation()->canOpenSettings());
    EXPECT_TRUE(fixture.environment().context().navigator.canOpen(QStringLiteral("settings.translation")));

    // Subscribes before the settings are opened, so the event can't be missed. tryReceive()
    // doesn't wait, so the event must have been posted by the time openSettings() returns.
    auto events = fixture.environment().context().events.subscribe();
    reading->translation()->openSettings();
    EXPECT_EQ(events.tryReceive(), AppEvent::openSettings(SettingsCategory::translation));
}

TEST(TranslationSettingsScreenshots, TheTranslationTabWithItsSettingsButton)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    const ReadingSeed seed = addReadingTranscript(context);
    context.save();
    ASSERT_NE(fixture.show(QStringLiteral("transcript"), {1100, 700}, ScreenFixture::Scheme::light,
                           seed.transcript->persistentModelID()),
              nullptr);
    // The view model is the one behind the window on show, not a second one made for the test, so
    // selecting a tab changes what is drawn. The cast gives null if the screen has another type of
    // view model.
    auto *reading = qobject_cast<TranscriptReadingViewModel *>(fixture.viewModel());
    ASSERT_NE(reading, nullptr);
    reading->setSelectedTab(TranscriptReadingViewModel::TranscriptTab::Translation);
    ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("translationSettingsButton")) != nullptr; }, 10s));
    QQuickItem *button = fixture.item(QStringLiteral("translationSettingsButton"));
    // An item can exist and still be hidden, so finding it isn't enough.
    EXPECT_TRUE(button->isVisible());
    // The demo translates at once; the shot waits for its text.
    ASSERT_TRUE(waitUntil([&] { return !reading->translation()->isTranslating(); }, 10s));
    fixture.grab(QStringLiteral("translation-tab-settings-button-1100x700-light"));
}
