// The engine picker's model over a real Secret Service (items under a
// service name of the test's own): which stored keys give which options, in
// which order, with which cost lines; the cost line's number format (digits,
// rounding, the locale, the placeholder); the estimate of the choice; a
// choice whose key went away; a keychain that cannot list its keys; which
// assignments notify; and the ready screen's picker handing its choice to
// the memo, whose cost gate then warns above the stored threshold.
#include "Corvane/App/AppServices.h"
#include "Corvane/Screens/VoiceMemo/CloudSTTEnginePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Platform/UserDefaults.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "support/LockedKeychain.h"
#include "support/LogCapture.h"
#include "support/RowListColumn.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTranslator>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A keychain of the test's own in the session's Secret Service, emptied when
// the test ends.
struct Keychain
{
    Keychain()
        : store(std::make_shared<RealKeychainCredentialStore>(QStringLiteral("com.norrik.Corvane.test.picker.")
                                                             + QUuid::createUuid().toString(QUuid::WithoutBraces)))
    {
    }
    ~Keychain()
    {
        for (const CredentialKey &key : runTask(store->keys()))
            runTask(store->remove(key));
    }
    void put(const QString &key) { runTask(store->write(QStringLiteral("secret"), CredentialKey(key))); }

    std::shared_ptr<RealKeychainCredentialStore> store;
};

// The user's locale for the length of a test.
struct LocaleScope
{
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous); }
    QLocale previous;
};

// Texts a translator would give the picker's cost line.
class CostTextTranslator final : public QTranslator
{
public:
    explicit CostTextTranslator(QString format)
        : m_format(std::move(format))
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(sourceText, "cloudSTT.picker.cost.format") == 0 ? m_format : QString();
    }

private:
    QString m_format;
};

std::unique_ptr<CloudSTTEnginePickerViewModel> loaded(std::shared_ptr<KeychainCredentialStore> store, double seconds)
{
    auto picker = std::make_unique<CloudSTTEnginePickerViewModel>(std::move(store), seconds);
    picker->reloadOptions();
    EXPECT_TRUE(settle(*picker));
    return picker;
}

const CloudSTTEngineChoice kOpenAI = CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::openAIWhisper);
const CloudSTTEngineChoice kGroq = CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::groq);
const CloudSTTEngineChoice kCustom = CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::customServer);

// The option names and cost lines are the application's own texts.
class CloudSTTEnginePicker : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { useEnglishTexts(); }
};

} // namespace

// Only marker keys count (the custom server's marker is its address, not its
// key); services keep their own order whatever order they were stored in.
TEST_F(CloudSTTEnginePicker, OffersTheLocalEngineThenEveryServiceWithAStoredMarkerKey)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row
    {
        const char *name;
        QStringList stored;
        QStringList choices;
        QStringList names;
        QStringList lines;
    };
    const std::vector<Row> rows{
        {"nothing stored", {}, {"local"}, {"On this computer"}, {""}},
        {"groq stored before openai",
         {"cloud-stt.groq", "cloud-stt.openai"},
         {"local", "cloud:openAIWhisper", "cloud:groq"},
         {"On this computer", "OpenAI Whisper", "Groq"},
         {"", "About $0.06", "About $0.001"}},
        {"custom server address alone",
         {"cloud-stt.custom-server.url"},
         {"local", "cloud:customServer"},
         {"On this computer", "Custom server"},
         {"", "Price unknown"}},
        {"custom server key without an address", {"cloud-stt.custom-server"}, {"local"}, {"On this computer"}, {""}},
        {"every service beside other features' keys",
         {"cloud-llm.5F0C2B8E-0000-4000-8000-000000000001", "cloud-stt.custom-server.url", "translation.deepl",
          "cloud-stt.deepgram", "cloud-stt.elevenlabs", "cloud-stt.groq", "cloud-stt.openai", "notion.token"},
         {"local", "cloud:openAIWhisper", "cloud:elevenLabsScribe", "cloud:deepgramNova", "cloud:groq",
          "cloud:customServer"},
         {"On this computer", "OpenAI Whisper", "ElevenLabs Scribe", "Deepgram Nova", "Groq", "Custom server"},
         {"", "About $0.06", "About $0.05", "About $0.04", "About $0.001", "Price unknown"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Keychain keychain;
        for (const QString &key : row.stored)
            keychain.put(key);
        auto picker = loaded(keychain.store, 600);
        const auto tester = checkListModel(*picker->optionsModel());
        EXPECT_EQ(column(*picker->optionsModel(), "choice"), row.choices);
        EXPECT_EQ(column(*picker->optionsModel(), "displayName"), row.names);
        EXPECT_EQ(column(*picker->optionsModel(), "costEstimateLine"), row.lines);
        // The on-device engine has neither price nor line.
        EXPECT_FALSE(picker->options().front().costEstimateLine);
        EXPECT_FALSE(picker->options().front().pricePerMinuteUSD);
        EXPECT_EQ(picker->choiceText(), QStringLiteral("local"));
    }
}

TEST_F(CloudSTTEnginePicker, StartsWithTheLocalEngineAloneAndLoadsNothingByItself)
{
    Keychain keychain;
    keychain.put(QStringLiteral("cloud-stt.openai"));
    CloudSTTEnginePickerViewModel picker(keychain.store, 600);
    ASSERT_EQ(picker.options().size(), 1);
    EXPECT_EQ(picker.options().front().id(), QStringLiteral("local"));
    EXPECT_FALSE(picker.isBusy());
    EXPECT_FALSE(picker.estimatedCostUSD());
}

// "$" and the locale's digits: 3 fraction digits under a cent, else 2; ties
// go to the even digit; negative or NaN durations and prices count as 0.
TEST_F(CloudSTTEnginePicker, WritesTheCostLineInTheLocaleWithTheRightDigits)
{
    struct Row
    {
        std::optional<double> price;
        double seconds;
        QLocale locale;
        const char *line;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const Row &row : {
             Row{0.006, 600, english, "About $0.06"},
             Row{0.006, 90, english, "About $0.009"},
             Row{0.006, 0, english, "About $0.000"},
             Row{0.006, -120, english, "About $0.000"},
             Row{0.006, kNaN, english, "About $0.000"},
             Row{-0.006, 600, english, "About $0.000"},
             Row{kNaN, 600, english, "About $0.000"},
             Row{0.01, 60, english, "About $0.01"},  // a cent itself has 2 digits
             Row{0.125, 60, english, "About $0.12"}, // ties to even
             Row{0.375, 60, english, "About $0.38"},
             Row{0.0043, 3600, english, "About $0.26"},
             Row{1, 74070, english, "About $1,234.50"},
             Row{1, 74070, german, "About $1.234,50"},
             Row{0.006, 90, german, "About $0,009"},
             Row{std::nullopt, 600, english, "Price unknown"},
         }) {
        SCOPED_TRACE(QStringLiteral("%1 s at %2 in %3")
                         .arg(row.seconds)
                         .arg(row.price ? QString::number(*row.price) : QStringLiteral("none"), row.locale.name())
                         .toStdString());
        const LocaleScope scope(row.locale);
        EXPECT_EQ(CloudSTTEngineOptions::costEstimateLine(row.price, row.seconds), QString::fromUtf8(row.line));
    }
}

TEST_F(CloudSTTEnginePicker, PutsTheAmountIntoEveryPlaceholderOfTheText)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    CostTextTranslator translator(QStringLiteral("{amount} now, {amount} later"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QString line = CloudSTTEngineOptions::costEstimateLine(0.006, 600);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(line, QStringLiteral("$0.06 now, $0.06 later"));
}

// The estimate is unrounded and needs a priced option that carries the
// choice.
TEST_F(CloudSTTEnginePicker, EstimatesTheChosenEngineOnly)
{
    Keychain keychain;
    keychain.put(QStringLiteral("cloud-stt.openai"));
    keychain.put(QStringLiteral("cloud-stt.custom-server.url"));
    struct Row
    {
        CloudSTTEngineChoice choice;
        double seconds;
        std::optional<double> estimate;
    };
    for (const Row &row : {Row{CloudSTTEngineChoice::local(), 600, std::nullopt}, Row{kOpenAI, 600, 0.06},
                           Row{kOpenAI, 90, 0.009}, Row{kOpenAI, 0, 0.0}, Row{kOpenAI, -60, 0.0},
                           Row{kOpenAI, kNaN, 0.0}, Row{kCustom, 600, std::nullopt}, Row{kGroq, 600, std::nullopt}}) {
        SCOPED_TRACE(QStringLiteral("%1 for %2 s").arg(row.choice.storedForm()).arg(row.seconds).toStdString());
        auto picker = loaded(keychain.store, row.seconds);
        picker->setEngineChoice(row.choice);
        ASSERT_EQ(picker->estimatedCostUSD().has_value(), row.estimate.has_value());
        EXPECT_EQ(picker->hasEstimate(), row.estimate.has_value());
        if (row.estimate) {
            EXPECT_NEAR(*picker->estimatedCostUSD(), *row.estimate, 1e-12);
        }
    }
}

// The view model never changes the choice itself: a service whose key was
// removed stays chosen, is flagged as not offered and has no estimate.
TEST_F(CloudSTTEnginePicker, AChosenServiceWhoseKeyWentAwayStaysChosenWithoutAnEstimate)
{
    Keychain keychain;
    keychain.put(QStringLiteral("cloud-stt.openai"));
    auto picker = loaded(keychain.store, 600);
    picker->setChoiceText(QStringLiteral("cloud:openAIWhisper"));
    ASSERT_TRUE(picker->choiceOffered());
    ASSERT_TRUE(picker->hasEstimate());
    EXPECT_EQ(picker->choiceIndex(), 1);

    runTask(keychain.store->remove(CredentialKey::cloudSTTOpenAI));
    QSignalSpy offered(picker.get(), &CloudSTTEnginePickerViewModel::choiceOfferedChanged);
    QSignalSpy estimate(picker.get(), &CloudSTTEnginePickerViewModel::estimateChanged);
    QSignalSpy choice(picker.get(), &CloudSTTEnginePickerViewModel::choiceChanged);
    QSignalSpy index(picker.get(), &CloudSTTEnginePickerViewModel::choiceIndexChanged);
    picker->reloadOptions();
    ASSERT_TRUE(settle(*picker));
    EXPECT_EQ(picker->engineChoice(), kOpenAI);
    EXPECT_EQ(picker->choiceName(), QStringLiteral("OpenAI Whisper"));
    EXPECT_FALSE(picker->choiceOffered());
    EXPECT_FALSE(picker->estimatedCostUSD());
    EXPECT_EQ(picker->options().size(), 1);
    EXPECT_EQ(offered.count(), 1);
    EXPECT_EQ(estimate.count(), 1);
    EXPECT_EQ(choice.count(), 0);
    EXPECT_EQ(picker->choiceIndex(), -1) << "the picker's list no longer has the choice";
    EXPECT_EQ(index.count(), 1);
}

TEST_F(CloudSTTEnginePicker, AKeychainThatCannotListOffersTheLocalEngineAndLogsOnce)
{
    LogCapture log;
    auto picker = loaded(std::make_shared<LockedKeychain>(), 600);
    EXPECT_EQ(column(*picker->optionsModel(), "choice"), QStringList{QStringLiteral("local")});
    EXPECT_TRUE(picker->errorMessage().isEmpty()) << "no error reaches the user";
    const QStringList errors = log.linesContaining(QStringLiteral("credentialStore.keys() failed: "));
    EXPECT_EQ(errors.size(), 1);
}

// Equal assignments notify nobody; every duration assignment rebuilds the
// cost lines (an equal one too: the locale may have changed since) without
// asking the adapters again.
TEST_F(CloudSTTEnginePicker, EqualAssignmentsNotifyNobodyAndTheDurationRebuildsTheLines)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    Keychain keychain;
    keychain.put(QStringLiteral("cloud-stt.openai"));
    int adapterCalls = 0;
    CloudSTTEnginePickerViewModel picker(keychain.store, 600, [&adapterCalls](CloudSTTProvider provider) {
        ++adapterCalls;
        return makeAdapter(provider);
    });
    picker.reloadOptions();
    ASSERT_TRUE(settle(picker));
    ASSERT_EQ(adapterCalls, 1);
    const auto tester = checkListModel(*picker.optionsModel());

    QSignalSpy choice(&picker, &CloudSTTEnginePickerViewModel::choiceChanged);
    QSignalSpy duration(&picker, &CloudSTTEnginePickerViewModel::durationSecondsChanged);
    QSignalSpy options(&picker, &CloudSTTEnginePickerViewModel::optionsChanged);
    QSignalSpy estimate(&picker, &CloudSTTEnginePickerViewModel::estimateChanged);

    picker.setEngineChoice(CloudSTTEngineChoice::local());
    picker.setChoiceText(QStringLiteral("local"));
    picker.setChoiceText(QStringLiteral("cloud:nobody")); // no engine form: ignored
    picker.setDurationSeconds(600);
    picker.reloadOptions();
    ASSERT_TRUE(settle(picker));
    EXPECT_EQ(choice.count(), 0);
    EXPECT_EQ(duration.count(), 0);
    EXPECT_EQ(options.count(), 0);
    EXPECT_EQ(estimate.count(), 0);

    picker.setChoiceText(QStringLiteral("cloud:openAIWhisper"));
    EXPECT_EQ(choice.count(), 1);
    EXPECT_EQ(estimate.count(), 1);

    {
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        picker.setDurationSeconds(600);
        EXPECT_EQ(duration.count(), 0);
        EXPECT_EQ(options.count(), 1);
        EXPECT_EQ(picker.options().at(1).costEstimateLine, QStringLiteral("About $0,06"));
    }
    picker.setDurationSeconds(90);
    EXPECT_EQ(duration.count(), 1);
    EXPECT_EQ(picker.options().at(1).costEstimateLine, QStringLiteral("About $0.009"));
    EXPECT_EQ(picker.optionsModel()->value(1, "costEstimateLine").toString(), QStringLiteral("About $0.009"));
    EXPECT_NEAR(*picker.estimatedCostUSD(), 0.009, 1e-12);
    EXPECT_EQ(estimate.count(), 2);
    EXPECT_EQ(adapterCalls, 2) << "only the reloads ask the adapters";
}

// The ready screen builds its picker once the memo is finished, preset to the
// memo's choice and shown after its first load; a choice made there is the
// memo's, and the memo's cost gate prices it the same way.
TEST_F(CloudSTTEnginePicker, TheReadyScreensPickerHandsItsChoiceToTheMemo)
{
    ScreenFixture fixture;
    runTask(fixture.services().ai.credentialStore->write(QStringLiteral("sk-test"), CredentialKey::cloudSTTOpenAI));
    fixture.defaults().setValue(VoiceMemoScreenSettings::costWarningThreshold, 0.0);
    auto *memo = fixture.makeViewModel<VoiceMemoFlowViewModel>(QStringLiteral("voiceMemo"));
    ASSERT_NE(memo, nullptr);
    memo->start();
    ASSERT_TRUE(waitUntil([&] { return memo->screen() == VoiceMemoFlowViewModel::Screen::Active; }, 10s));
    ASSERT_TRUE(waitUntil([&] { return memo->elapsedSeconds() > 0; }, 10s));
    memo->finish();
    ASSERT_TRUE(waitUntil([&] { return memo->screen() == VoiceMemoFlowViewModel::Screen::Ready; }, 10s));

    EXPECT_EQ(memo->enginePicker(), nullptr);
    QSignalSpy shown(memo, &VoiceMemoFlowViewModel::enginePickerChanged);
    memo->prepareEnginePicker();
    ASSERT_TRUE(waitUntil([&] { return memo->enginePicker() != nullptr; }, 10s));
    CloudSTTEnginePickerViewModel &picker = *memo->enginePicker();
    EXPECT_EQ(column(*picker.optionsModel(), "choice"),
              (QStringList{QStringLiteral("local"), QStringLiteral("cloud:openAIWhisper")}));
    EXPECT_EQ(picker.choiceText(), QStringLiteral("local"));
    EXPECT_DOUBLE_EQ(picker.durationSeconds(), memo->elapsedSeconds());
    memo->prepareEnginePicker(); // shown again: the same picker
    EXPECT_EQ(memo->enginePicker(), &picker);
    EXPECT_EQ(shown.count(), 1);

    picker.setChoiceText(QStringLiteral("cloud:openAIWhisper"));
    EXPECT_EQ(memo->flow().engineChoice(), kOpenAI);
    memo->transcribe();
    ASSERT_TRUE(waitUntil([&] { return memo->costWarningVisible(); }, 10s));
    EXPECT_FALSE(memo->isTranscribing()) << "nothing runs before the user confirms";
    EXPECT_EQ(memo->flow().pendingCostWarningUSD(), picker.estimatedCostUSD());
    // The warning names the service as the picker does, and writes the amount
    // as its cost lines do.
    EXPECT_EQ(memo->costWarningText(),
              QStringLiteral("Transcribing this memo with OpenAI Whisper costs about %1.")
                  .arg(CloudSTTEngineOptions::amountText(*picker.estimatedCostUSD())));
    EXPECT_TRUE(memo->costWarningText().contains(QStringLiteral("$0.0"))) << memo->costWarningText().toStdString();
}
