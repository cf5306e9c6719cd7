// The cloud speech pane over the real parts: keys in the test session's
// Secret Service (under a service name of the test's own), the engine real
// transcriptions use, and a loopback server answering in the services'
// documented shapes for the connection check.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/CloudModels/CloudModelsSettings.h"
#include "Corvane/Screens/CloudModels/CloudModelsSettingsViewModel.h"
#include "Corvane/Screens/CloudModels/CloudSilenceFile.h"
#include "Platform/ComponentError.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/UserDefaults.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "support/AudioProbe.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/LockedKeychain.h"
#include "Platform/Localization/Translations.h"

#include <QCoreApplication>

#include <QDir>
#include <QQuickWindow>
#include <QTest>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An empty transcript without segments is the fitting answer to a second of silence, and the check
// has to count it as success.
const QByteArray kWhisperAnswer = R"({"task":"transcribe","language":"english","duration":1.0,"text":"",
  "segments":[]})";

// The same empty result in the other service's shape, where the transcript sits under channels and
// alternatives.
const QByteArray kDeepgramAnswer = R"({"metadata":{"request_id":"6b9c6a52","duration":1.0,"channels":1,
  "models":["30089e05"]},"results":{"channels":[{"alternatives":[{"transcript":"","confidence":0.0,"words":[]}]}]}})";

// Keeps together what a form needs: a keychain, a session, a server, defaults and a folder. Forms
// and panes borrow from it, so it is declared before them in each test and outlives them.
struct CloudModelsHarness
{
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used
    // in a constructor.
    CloudModelsHarness() { EXPECT_TRUE(server.listen()); }
    ~CloudModelsHarness()
    {
        // The Secret Service keeps items after the process ends, so whatever a test stored is
        // removed here. The members are still alive while this body runs.
        for (const CredentialKey &key : runTask(keychain->keys()))
            runTask(keychain->remove(key));
    }

    // The real selector for the custom server; the hosted services' adapters
    // aimed at the loopback server (their addresses are fixed otherwise).
    CloudSTTConfigForm::EngineSelector selector()
    {
        // The lambda is a coroutine, and its captured pointer lives in the function object and not
        // in the coroutine's frame. Both that object and the harness have to last until the task
        // has finished.
        return [this](CloudSTTProvider provider) -> QCoro::Task<std::unique_ptr<TranscriptionEngine>> {
            // Only this one provider is redirected. The others, the custom server among them, go
            // through the selector the program uses.
            if (provider != CloudSTTProvider::deepgramNova)
                co_return co_await CloudSTTEngineSelector::selectEngine(provider, keychain, session);
            const std::optional<QString> key = co_await keychain->retrieve(CredentialKey::cloudSTTDeepgram);
            // A missing or empty key gives a null engine and not an error, so the caller has to
            // test for it.
            if (!key || key->isEmpty())
                co_return std::unique_ptr<TranscriptionEngine>();
            // The adapter is pointed at the loopback server, while the engine, the keychain and
            // the session are the real classes.
            co_return std::unique_ptr<TranscriptionEngine>(std::make_unique<CloudSTTEngine>(
                std::make_shared<DeepgramNovaAdapter>(server.url(QStringLiteral("/v1/listen?model=nova-2"))),
                CredentialKey::cloudSTTDeepgram, keychain, session));
        };
    }
    CloudSTTConfigForm::Services services(KeychainCredentialStore *store = nullptr)
    {
        // A null argument means the harness's own keychain. A form without any keychain therefore
        // cannot be made through this method, and its test fills in the structure by hand.
        return {store ? store : keychain.get(), selector(), temp.path()};
    }
    std::unique_ptr<CloudModelsSettingsViewModel> pane()
    {
        return std::make_unique<CloudModelsSettingsViewModel>(*defaults, services());
    }
    std::optional<QString> stored(const CredentialKey &key) { return runTask(keychain->retrieve(key)); }
    void store(const CredentialKey &key, const QString &value) { runTask(keychain->write(value, key)); }
    // The folder is the one given to the forms for their temporary audio, so a name in this list
    // is a file that a check has not removed.
    QStringList leftovers() const { return QDir(temp.path()).entryList(QDir::Files); }
    QString base() const { return server.url(QStringLiteral("/")).toString().chopped(1); }

    TempDir temp;
    // The random part keeps the items of two runs apart, so one run's cleanup cannot delete what
    // another has stored.
    std::shared_ptr<RealKeychainCredentialStore> keychain = std::make_shared<RealKeychainCredentialStore>(
        QStringLiteral("com.norrik.Corvane.BYOK.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Short limits, so a server that never answers is given up on quickly.
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{1500ms, 3s});
    HttpTestServer server;
    TestUserDefaults defaults;
};

// The form belongs to the pane. The reference holds until another provider is selected or the pane
// is destroyed.
CloudSTTConfigForm &choose(CloudModelsSettingsViewModel &pane, CloudSTTProvider provider)
{
    pane.select(rawValue(provider));
    EXPECT_NE(pane.form(), nullptr);
    pane.form()->loadInitial(); // as the view does when it shows the form
    // Waits for the stored values to be read, so that callers can compare or change the fields at
    // once.
    EXPECT_TRUE(settle(*pane.form()));
    return *pane.form();
}

} // namespace

// ---- the pane --------------------------------------------------------------

TEST(CloudModelsPaneTest, TilesFollowTheChoiceAndEachChoiceGetsAFreshForm)
{
    CloudModelsHarness h;
    // Stored before the form is made, so that loading it has something to find.
    h.store(CredentialKey::cloudSTTGroq, QStringLiteral("gsk-stored"));
    auto pane = h.pane();
    auto tiles = checkListModel(*pane->providersModel());
    auto engines = checkListModel(*pane->enginesModel());

    // Stops on another count, as the loop below reads the expected names by row.
    ASSERT_EQ(pane->providersModel()->count(), 5);
    const QStringList order{"openAIWhisper", "elevenLabsScribe", "deepgramNova", "groq", "customServer"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(pane->providersModel()->keyAt(row), order[row]);
        EXPECT_FALSE(pane->providersModel()->value(row, "selected").toBool());
    }
    // Nothing is selected at first, so there is no form yet.
    EXPECT_EQ(pane->form(), nullptr);
    EXPECT_EQ(pane->providersModel()->value(4, "symbol").toString(), QStringLiteral("server.rack"));

    CloudSTTConfigForm &groq = choose(*pane, CloudSTTProvider::groq);
    EXPECT_TRUE(pane->providersModel()->value(3, "selected").toBool());
    EXPECT_EQ(groq.apiKey(), QStringLiteral("gsk-stored"));
    // This text serves twice: it must survive a second click on the same tile, and must not turn
    // up in the next provider's form.
    groq.setApiKey(QStringLiteral("typed but not saved"));

    // The same tile again keeps the form and its text.
    pane->select(QStringLiteral("groq"));
    // Compares addresses: it is the same form object, not a new one with equal text.
    EXPECT_EQ(pane->form(), &groq);
    // An unknown name changes nothing, so the earlier choice stands.
    pane->select(QStringLiteral("nonsense"));
    EXPECT_EQ(pane->selectionRaw(), QStringLiteral("groq"));

    // Another provider shows its own (empty) values, never the previous text.
    CloudSTTConfigForm &openAI = choose(*pane, CloudSTTProvider::openAIWhisper);
    EXPECT_TRUE(openAI.loadedInitial());
    EXPECT_EQ(openAI.apiKey(), QString());
    EXPECT_EQ(openAI.status(), CloudSTTConfigForm::Idle);
    EXPECT_FALSE(pane->providersModel()->value(3, "selected").toBool());
    EXPECT_TRUE(pane->providersModel()->value(0, "selected").toBool());
}

TEST(CloudModelsPaneTest, CostThresholdStepsOnItsGridBetweenTheLimits)
{
    CloudModelsHarness h;
    auto pane = h.pane();
    // The default of 0.5 is only read. The next check makes sure that showing it has not written
    // it to the settings.
    EXPECT_DOUBLE_EQ(pane->costWarningThreshold(), 0.5);
    EXPECT_FALSE(h.defaults->contains(CloudModelsSettings::costWarningThreshold));

    // One step is 0.1, so 0.5 becomes 0.6, and it is the change that writes the value.
    pane->stepCostWarning(1);
    EXPECT_DOUBLE_EQ(h.defaults->value(CloudModelsSettings::costWarningThreshold), 0.6);
    // Below the lower limit, so 0.04 is raised to 0.1. The step down that follows has nowhere to
    // go and stays there.
    pane->setCostWarningThreshold(0.04);
    EXPECT_DOUBLE_EQ(pane->costWarningThreshold(), 0.1);
    pane->stepCostWarning(-1);
    EXPECT_DOUBLE_EQ(pane->costWarningThreshold(), 0.1);
    // Above the upper limit, so 7.3 is lowered to 5.0.
    pane->setCostWarningThreshold(7.3);
    EXPECT_DOUBLE_EQ(pane->costWarningThreshold(), 5.0);
    // Between two grid points, so 1.26 goes to the nearer one, 1.3. The text then shows it with
    // two decimals.
    pane->setCostWarningThreshold(1.26);
    EXPECT_DOUBLE_EQ(h.defaults->value(CloudModelsSettings::costWarningThreshold), 1.3);
    EXPECT_EQ(pane->costWarningText(), QStringLiteral("$1.30"));
}

TEST(CloudModelsPaneTest, TheDefaultEngineStoresExactlyTheOfferedValues)
{
    CloudModelsHarness h;
    auto pane = h.pane();
    EXPECT_EQ(pane->defaultEngine(), QStringLiteral("local"));
    EXPECT_EQ(pane->defaultEngineIndex(), 0);
    // Collected in row order and compared as a whole, so a missing, additional or moved entry
    // fails. These strings are stored in the settings, and renaming one would orphan a saved
    // choice.
    QStringList values;
    for (int row = 0; row < pane->enginesModel()->count(); ++row)
        values << pane->enginesModel()->keyAt(row);
    EXPECT_EQ(values,
              (QStringList{"local", "cloud:openAIWhisper", "cloud:elevenLabsScribe", "cloud:deepgramNova", "cloud:groq",
                           "cloud:customServer"}));

    pane->setDefaultEngine(QStringLiteral("cloud:groq"));
    EXPECT_EQ(h.defaults->value(CloudModelsSettings::defaultEngine), QStringLiteral("cloud:groq"));
    // Counted from zero with "local" first: the three other services take 1 to 3, so this one is
    // row 4.
    EXPECT_EQ(pane->defaultEngineIndex(), 4);
    // A hyphen in place of the colon makes it a value that is not offered. The call is ignored and
    // the earlier choice stays stored.
    pane->setDefaultEngine(QStringLiteral("cloud-groq"));
    EXPECT_EQ(h.defaults->value(CloudModelsSettings::defaultEngine), QStringLiteral("cloud:groq"));

    // A stored value that is not offered reads as local and stays in place.
    h.defaults->setValue(CloudModelsSettings::defaultEngine, QStringLiteral("cloud:GROQ"));
    // The comparison is case-sensitive, so "cloud:GROQ" is not "cloud:groq". Reading falls back
    // but does not write the fallback over the setting.
    EXPECT_EQ(pane->defaultEngine(), QStringLiteral("local"));
    EXPECT_EQ(h.defaults->value(CloudModelsSettings::defaultEngine), QStringLiteral("cloud:GROQ"));
}

// ---- the form: address, load and save --------------------------------------

struct AddressCase
{
    // Also becomes the test's name, so two rows must not share a label, nor differ only in
    // punctuation.
    const char *label;
    const char *url;
    const char *key;
    // One flag stands for three answers: the address is valid, the form can be saved, and it can
    // be connected.
    bool accepted;
};

class CustomServerAddress : public testing::TestWithParam<AddressCase>
{
};

TEST_P(CustomServerAddress, OnlyHttpOrHttpsWithAHostAndNoClearKeyToAnotherComputer)
{
    const AddressCase &c = GetParam();
    CloudModelsHarness h;
    // loadInitial is not called, so the form holds just what the row puts into it.
    CloudSTTConfigForm form(CloudSTTProvider::customServer, h.services());
    form.setServerURL(QString::fromUtf8(c.url));
    form.setApiKey(QString::fromUtf8(c.key));
    EXPECT_EQ(form.isServerURLValid(), c.accepted);
    EXPECT_EQ(form.canSave(), c.accepted);
    EXPECT_EQ(form.canConnect(), c.accepted);
    // An empty field is refused without a message; anything else says why.
    EXPECT_EQ(form.serverURLProblem().isEmpty(), c.accepted || QString::fromUtf8(c.url).trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CustomServerAddress,
    testing::Values(AddressCase{"empty", "", "", false}, AddressCase{"spaces only", "  \n", "", false},
                    AddressCase{"not a url", "whisper server", "", false},
                    AddressCase{"ftp", "ftp://whisper.example.com", "", false},
                    AddressCase{"no host", "http://", "", false},
                    AddressCase{"https with key, spaces, upper case", "  HTTPS://Whisper.Example.com/base \n", "k",
                                true},
                    AddressCase{"http on the LAN without a key", "http://192.168.1.20:9000", "", true},
                    AddressCase{"http on the LAN with a key", "http://192.168.1.20:9000", "secret", false},
                    AddressCase{"http to a name with a key", "http://whisper.example.com", "secret", false},
                    AddressCase{"http to 127.0.0.1 with a key", "http://127.0.0.1:9000", "secret", true},
                    AddressCase{"http to 127.3.4.5 with a key", "http://127.3.4.5", "secret", true},
                    AddressCase{"http to localhost with a key", "http://LOCALHOST:8080", "secret", true},
                    AddressCase{"http to ::1 with a key", "http://[::1]:8080", "secret", true}),
    [](const testing::TestParamInfo<AddressCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "http to ::1
        // with a key" becomes "http_to___1_with_a_key".
        std::string name;
        for (const char *p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(CloudSTTConfigFormTest, SaveTrimsWhatItStoresAndAnEmptyKeyDeletesTheItem)
{
    CloudModelsHarness h;
    CloudSTTConfigForm openAI(CloudSTTProvider::openAIWhisper, h.services());
    openAI.loadInitial();
    ASSERT_TRUE(settle(openAI));
    openAI.setApiKey(QStringLiteral("  sk-test-1 \n"));
    openAI.save();
    ASSERT_TRUE(settle(openAI));
    EXPECT_EQ(h.stored(CredentialKey::cloudSTTOpenAI), QStringLiteral("sk-test-1"));
    // Trimming applies to what is stored. The field keeps the text as typed, so it does not change
    // under the user's cursor.
    EXPECT_EQ(openAI.apiKey(), QStringLiteral("  sk-test-1 \n"));
    // A successful save leaves no status of its own; the other states belong to failures and to
    // the connection check.
    EXPECT_EQ(openAI.status(), CloudSTTConfigForm::Idle);

    // A single space is empty after trimming, so this save deletes the item and does not store a
    // blank key.
    openAI.setApiKey(QStringLiteral(" "));
    openAI.save();
    ASSERT_TRUE(settle(openAI));
    EXPECT_EQ(h.stored(CredentialKey::cloudSTTOpenAI), std::nullopt);
    // Deleting what is not there is still a successful save.
    openAI.save();
    ASSERT_TRUE(settle(openAI));
    EXPECT_EQ(openAI.status(), CloudSTTConfigForm::Idle);

    // The custom server: the address first (trimmed), then the key's item.
    h.store(CredentialKey::cloudSTTCustomServer, QStringLiteral("old"));
    // This form has not loaded the stored key, so its key field is empty and saving it deletes the
    // "old" item.
    CloudSTTConfigForm custom(CloudSTTProvider::customServer, h.services());
    custom.setServerURL(QStringLiteral("  HTTPS://Whisper.Example.com  "));
    custom.save();
    ASSERT_TRUE(settle(custom));
    // Only the spaces are gone. The address keeps its upper-case letters and is not rewritten in a
    // normal form.
    EXPECT_EQ(h.stored(CredentialKey::cloudSTTCustomServerURL), QStringLiteral("HTTPS://Whisper.Example.com"));
    EXPECT_EQ(h.stored(CredentialKey::cloudSTTCustomServer), std::nullopt);
}

TEST(CloudSTTConfigFormTest, StoredValuesAreReadOnceAndTypedTextIsNeverOverwritten)
{
    CloudModelsHarness h;
    h.store(CredentialKey::cloudSTTCustomServer, QStringLiteral("server-key"));
    h.store(CredentialKey::cloudSTTCustomServerURL, QStringLiteral("http://127.0.0.1:9000"));
    CloudSTTConfigForm custom(CloudSTTProvider::customServer, h.services());
    custom.loadInitial();
    ASSERT_TRUE(settle(custom));
    EXPECT_TRUE(custom.loadedInitial());
    EXPECT_EQ(custom.apiKey(), QStringLiteral("server-key"));
    EXPECT_EQ(custom.serverURL(), QStringLiteral("http://127.0.0.1:9000"));

    custom.setApiKey(QStringLiteral("typed"));
    // Changes the stored value behind the form's back. A second read would bring it into the
    // field.
    h.store(CredentialKey::cloudSTTCustomServer, QStringLiteral("changed elsewhere"));
    custom.loadInitial();
    ASSERT_TRUE(settle(custom));
    EXPECT_EQ(custom.apiKey(), QStringLiteral("typed"));

    // Text typed while the read runs wins over the stored value.
    CloudSTTConfigForm again(CloudSTTProvider::customServer, h.services());
    again.loadInitial();
    // Set before any event is processed, while the read started above is still pending. When the
    // stored key arrives, it must not replace this text.
    again.setApiKey(QStringLiteral("typed first"));
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(again.apiKey(), QStringLiteral("typed first"));
}

TEST(CloudSTTConfigFormTest, AKeychainThatFailsShowsWhyAndNothingFollows)
{
    CloudModelsHarness h;
    LockedKeychain locked;
    CloudSTTConfigForm form(CloudSTTProvider::openAIWhisper, h.services(&locked));
    form.loadInitial();
    ASSERT_TRUE(settle(form));
    // A failed read still counts as loaded. The fields stay empty and no error is shown until the
    // user asks for something.
    EXPECT_TRUE(form.loadedInitial());
    EXPECT_EQ(form.apiKey(), QString());
    EXPECT_EQ(form.status(), CloudSTTConfigForm::Idle);

    form.setApiKey(QStringLiteral("sk-x"));
    // The check saves the key before it contacts the service, so a keychain that refuses ends it
    // at the first step.
    form.testConnection();
    ASSERT_TRUE(settle(form));
    EXPECT_EQ(form.status(), CloudSTTConfigForm::Failed);
    EXPECT_EQ(form.statusMessage(), KeychainError::osStatus(-128).message());
    // The save failed, so neither a request nor a silence file may follow.
    EXPECT_EQ(h.server.requestCount(), 0);
    EXPECT_TRUE(h.leftovers().isEmpty());
}

TEST(CloudSTTConfigFormTest, WithoutAKeychainNothingCanBeSavedOrChecked)
{
    CloudModelsHarness h;
    // Built by hand with a null keychain, because the harness method would put its own in place of
    // a null.
    CloudSTTConfigForm form(CloudSTTProvider::groq, {nullptr, h.selector(), h.temp.path()});
    form.loadInitial();
    // There is no wait here: without a keychain there is nothing to read, and loading is finished
    // when the call returns.
    EXPECT_TRUE(form.loadedInitial());
    form.setApiKey(QStringLiteral("gsk"));
    EXPECT_FALSE(form.canSave());
    EXPECT_FALSE(form.canConnect());
    // A check that cannot start is ignored, so the status stays idle and does not turn to failed.
    form.testConnection();
    EXPECT_EQ(form.status(), CloudSTTConfigForm::Idle);
}

// ---- the connection check ------------------------------------------------

struct CheckCase
{
    const char *label;
    // A function, so that the reply is built when its case runs.
    std::function<HttpReply()> reply;
    CloudSTTConfigForm::Status status;
    QString message; // a prefix of the shown text
};

TEST(CloudSTTConnectionCheckTest, TheCustomServerAnswersAreShownAsTheEngineReportsThem)
{
    const QString unavailable = QStringLiteral("Custom-Server: Network unavailable");
    // An empty prefix matches any message, so the first case rests on its status alone. For the
    // garbage only the server's label is fixed, and for the 401 the server's own wording has to
    // come through.
    const CheckCase cases[] = {
        {"transcript", [] { return HttpReply::json(kWhisperAnswer); }, CloudSTTConfigForm::Ok, {}},
        {"401",
         [] { return HttpReply::json(QByteArray(R"({"error":{"message":"Incorrect API key provided"}})"), 401); },
         CloudSTTConfigForm::Failed, QStringLiteral("Custom-Server: Incorrect API key provided")},
        {"garbage", [] { return HttpReply::raw(200, "\x89PNG garbage", "image/png"); }, CloudSTTConfigForm::Failed,
         QStringLiteral("Custom-Server: ")},
        {"hang", [] { return HttpReply::hang(); }, CloudSTTConfigForm::Failed, unavailable},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.label);
        // A new harness for each case, so that keychain, request count and folder start empty.
        CloudModelsHarness h;
        h.server.route("POST", QStringLiteral("/v1/audio/transcriptions"), c.reply());
        auto pane = h.pane();
        CloudSTTConfigForm &form = choose(*pane, CloudSTTProvider::customServer);
        form.setServerURL(h.base());
        // The spaces must be gone both from the stored key and from the header that is sent.
        form.setApiKey(QStringLiteral(" local-key "));
        form.testConnection();
        // The status changes before testConnection returns. While it lasts, neither saving nor a
        // second check is possible.
        EXPECT_EQ(form.status(), CloudSTTConfigForm::Pinging);
        EXPECT_FALSE(form.canSave());
        EXPECT_FALSE(form.canConnect());
        // Longer than the session's limits of 1.5 and 3 seconds, so the hanging server is given up
        // by the session and not by this wait.
        ASSERT_TRUE(settle(form, 20s));

        EXPECT_EQ(form.status(), c.status) << form.statusMessage().toStdString();
        EXPECT_TRUE(form.statusMessage().startsWith(c.message)) << form.statusMessage().toStdString();
        // Address and key are stored in the failing cases too, because saving comes before the
        // check and is not undone by its result.
        EXPECT_EQ(h.stored(CredentialKey::cloudSTTCustomServerURL), h.base());
        EXPECT_EQ(h.stored(CredentialKey::cloudSTTCustomServer), QStringLiteral("local-key"));
        // Only a lower bound: the test needs a first request to look at and does not fix how many
        // there are.
        ASSERT_GE(h.server.requestCount(), 1);
        EXPECT_EQ(h.server.requests().first().header("authorization"), "Bearer local-key");
        EXPECT_TRUE(h.leftovers().isEmpty()) << h.leftovers().join(u' ').toStdString();
        EXPECT_TRUE(form.canConnect());
    }
}

TEST(CloudSTTConnectionCheckTest, TheServiceGetsOneSecondOfSixteenKilohertzMonoAac)
{
    CloudModelsHarness h;
    QByteArray upload;
    // Keeps the request's body for the checks below. The route is the path alone, without the
    // query that the adapter's address carries.
    h.server.route("POST", QStringLiteral("/v1/listen"), [&](const RecordedRequest &request) {
        upload = request.body;
        return HttpReply::json(kDeepgramAnswer);
    });
    auto pane = h.pane();
    CloudSTTConfigForm &form = choose(*pane, CloudSTTProvider::deepgramNova);
    form.setApiKey(QStringLiteral("dg-key"));
    form.testConnection();
    ASSERT_TRUE(settle(form, 20s));
    EXPECT_EQ(form.status(), CloudSTTConfigForm::Ok) << form.statusMessage().toStdString();
    ASSERT_EQ(h.server.requestCount(), 1);
    // This service expects the word "Token" before the key, where the custom server gets "Bearer".
    EXPECT_EQ(h.server.requests().first().header("authorization"), "Token dg-key");

    const QString received = h.temp.filePath(QStringLiteral("received.m4a"));
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The body is the audio file itself, with no form around it, so written to disk as it came it
    // can be probed like any other file.
    file.write(upload);
    file.close();
    const std::optional<AudioFileInfo> info = probeAudio(received);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->codec, QStringLiteral("aac"));
    EXPECT_EQ(info->sampleRate, 16000);
    EXPECT_EQ(info->channels, 1);
    // AAC is coded in frames of 1024 samples, which is 64 ms at 16 kHz, so the length may miss the
    // exact second by a frame.
    EXPECT_NEAR(info->durationSeconds, 1.0, 0.1);
    const auto samples = decodeAudio(received);
    ASSERT_TRUE(samples);
    // The coding is lossy, so the samples are compared with a small limit and not with exact zero.
    EXPECT_LT(rmsBetween(*samples, 0.0, 1.0), 1e-4);
    // This copy lies in the folder that is checked next and would itself count as a left-over.
    QFile::remove(received);
    EXPECT_TRUE(h.leftovers().isEmpty());
}

TEST(CloudSTTConnectionCheckTest, AnEmptyKeyDeletesTheStoredOneAndTheCheckSaysSoWithoutTraffic)
{
    CloudModelsHarness h;
    h.store(CredentialKey::cloudSTTOpenAI, QStringLiteral("sk-old"));
    auto pane = h.pane();
    CloudSTTConfigForm &form = choose(*pane, CloudSTTProvider::openAIWhisper);
    // Shows that the old key was loaded, so that emptying the field below is a real change.
    EXPECT_EQ(form.apiKey(), QStringLiteral("sk-old"));
    form.setApiKey(QString());
    // Saving the empty field deletes the item, so the selector then finds no key and the check
    // ends with the message about a missing one.
    form.testConnection();
    ASSERT_TRUE(settle(form));
    EXPECT_EQ(form.status(), CloudSTTConfigForm::Failed);
    EXPECT_EQ(form.statusMessage(), qtTrId("settings.cloudModels.connect.missingKey"));
    EXPECT_EQ(h.stored(CredentialKey::cloudSTTOpenAI), std::nullopt);
    EXPECT_EQ(h.server.requestCount(), 0);
    EXPECT_TRUE(h.leftovers().isEmpty());
}

TEST(CloudSTTConnectionCheckTest, ClosingThePaneDuringACheckEndsItAndLeavesNoFile)
{
    CloudModelsHarness h;
    h.server.route("POST", QStringLiteral("/v1/audio/transcriptions"), HttpReply::hang());
    auto pane = h.pane();
    CloudSTTConfigForm &form = choose(*pane, CloudSTTProvider::customServer);
    form.setServerURL(h.base());
    // The key is left empty, which a server on this computer allows.
    form.testConnection();
    // Closes the pane only when the request is under way; earlier there might be neither a
    // connection nor a file to clean up.
    ASSERT_TRUE(h.server.waitForRequests(1));
    ASSERT_TRUE(form.isBusy());
    ASSERT_EQ(h.leftovers().size(), 1); // the silence, while the service has it

    // Destroys the form along with the pane, so the reference above is not used from here on.
    pane.reset(); // the settings window shows another pane
    drainEvents();
    // The connection and the file go a little after the pane, so both are waited for, up to 5
    // seconds each.
    EXPECT_TRUE(waitUntil([&] { return h.server.openConnectionCount() == 0; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return h.leftovers().isEmpty(); }, 5s)) << h.leftovers().join(u' ').toStdString();
}

TEST(CloudSilenceFileTest, AFolderThatCannotBeWrittenGivesAReadableErrorAndNoFile)
{
    // Static, so the translations are installed once in the process. The message checked below is
    // the translated text.
    static const bool translated = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(translated);
    TempDir temp;
    // Several levels are missing, so creating only the last folder would not be enough to write
    // there.
    const QString missing = temp.filePath(QStringLiteral("no/such/folder"));
    try {
        makeSilenceFile(missing);
        // Reached only when no exception came.
        FAIL() << "a file was written into a missing folder";
    } catch (const CorvaneError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The test audio could not be written")))
            << error.message().toStdString();
    }
    // The failed attempt must not have created the folder either.
    EXPECT_FALSE(QDir(missing).exists());
}

// ---- in the settings window ----------------------------------------------

class CloudModelsPaneShot : public testing::TestWithParam<ScreenFixture::Scheme>
{
};

TEST_P(CloudModelsPaneShot, ThePaneInTheSettingsWindowAndACustomServerForm)
{
    const QString scheme = GetParam() == ScreenFixture::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenFixture fixture;
    // Set before the window is shown, so that it opens at this pane.
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("cloudModels"));
    ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, GetParam()), nullptr);
    ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("tile-customServer")) != nullptr; }));
    fixture.grab(QStringLiteral("cloudModels-900x600-") + scheme);

    // Gives the middle of an item in scene coordinates, or the point 0,0 when there is no such
    // item.
    const auto centre = [&](const char *name) {
        QQuickItem *item = fixture.item(QString::fromLatin1(name));
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    };
    const QPoint tile = centre("tile-customServer");
    QTest::mouseClick(fixture.window(), Qt::LeftButton, {}, tile);
    ASSERT_TRUE(waitUntil([&] {
        // Looked up again on each poll, as the field may not exist until the click has brought up
        // the form.
        QQuickItem *field = fixture.item(QStringLiteral("serverURLField"));
        return field && field->isVisible();
    }));
    // Where the program test clicks, in window coordinates.
    std::cout << "custom tile " << tile.x() << "," << tile.y() << " url " << centre("serverURLField").x() << ","
              << centre("serverURLField").y() << " key " << centre("apiKeyField").x() << ","
              << centre("apiKeyField").y() << " connect " << centre("connectButton").x() << ","
              << centre("connectButton").y() << std::endl;
    fixture.grab(QStringLiteral("cloudModels-900x600-form-") + scheme);
}

// Runs the test once for each scheme, and the scheme's name ends the picture's name, so the two do
// not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Schemes, CloudModelsPaneShot,
                         testing::Values(ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark));
