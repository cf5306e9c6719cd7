// The live-captions pane's view model over a settings file of the test's
// own and an in-memory model store: the streaming-model choices, what each
// stored value reads as and what each control writes; the one-time rewrite
// of older font-size names and the size index the captions window uses;
// the pane drawn in the settings window in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsDisplay.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsSettingsViewModel.h"
#include "Models/InstalledModel.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A fresh random id goes into each call, so two models made with the same variant would still be
// distinct. The tests look a row up by its variant, while the name is what the picker shows and
// sorts by.
std::shared_ptr<InstalledModel> installed(const char *variant, const char *name)
{
    return InstalledModel::make(QUuid::createUuid(), QString::fromLatin1(variant), QString::fromLatin1(name), 100);
}

// A model store whose listing fails.
class BrokenModelStore : public ModelStore
{
public:
    // The failure is stored in the returned task and rethrown where the task is awaited, so the
    // view model meets it inside its own load and not at the call.
    QCoro::Task<Rows> installedModels() override
    {
        throw std::runtime_error("database is locked");
        // Never reached, but needed: co_return is what makes this function a coroutine. Without it
        // the exception would leave the call itself, before there was a task to await.
        co_return Rows{};
    }
    // Like the overrides below, present because the interface asks for it. It completes at once
    // with a null model, so a caller must not dereference the result.
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>();
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }
};

// Reads the title of every row from top to bottom. Comparing the whole list with an expected one
// checks the order, the count and the texts in a single step.
QStringList titles(RowListModel &list)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.value(row, "title").toString();
    return result;
}

// The store lists Small, Large, Base, Distil. Large has no ".en" at the end of its variant and is
// dropped; the other three come back sorted by name as Distil, Base, Small, below the automatic
// row, which stays first and takes no part in the sorting.
TEST(LiveCaptionsSettingsViewModelTest, OnlyInstalledEnglishModelsAreOfferedAfterAutomaticByName)
{
    TestUserDefaults defaults;
    FakeModelStore store({installed("openai_whisper-small.en", "Whisper Small"),
                          installed("openai_whisper-large-v3", "Whisper Large"),
                          installed("openai_whisper-base.en", "Whisper Base"),
                          installed("distil-whisper_distil-large-v3.en", "Distil Large")});
    LiveCaptionsSettingsViewModel vm(*defaults, store);
    RowListModel &models = *vm.models();
    // Held in a named local so that it lives to the end of the test, and is therefore still
    // watching the model when the load changes its rows.
    const auto tester = checkListModel(models);
    ASSERT_EQ(models.count(), 1) << "until the load, automatic alone";
    EXPECT_FALSE(vm.hasEnglishModels());

    // The load starts here and finishes later. The rows may be read only after settle() has
    // returned, as until then the list may still hold automatic alone.
    vm.appear();
    ASSERT_TRUE(settle(vm));
    EXPECT_EQ(titles(models),
              (QStringList{qtTrId("settings.liveCaptions.streamingModel.auto"), QStringLiteral("Distil Large"),
                           QStringLiteral("Whisper Base"), QStringLiteral("Whisper Small")}));
    // The key of a row is the value that goes into the settings, here "auto", and not the
    // translated title compared above.
    EXPECT_EQ(models.keyAt(0), QStringLiteral("auto"));
    EXPECT_EQ(models.indexOf(QStringLiteral("openai_whisper-large-v3")), -1);
    EXPECT_TRUE(vm.hasEnglishModels());
}

// The exception thrown by the store's listing has to end inside the view model: the list keeps its
// one automatic row, and the user can still choose that without seeing an error message.
TEST(LiveCaptionsSettingsViewModelTest, AFailingStoreOffersAutomaticAloneAndShowsNoError)
{
    TestUserDefaults defaults;
    BrokenModelStore store;
    LiveCaptionsSettingsViewModel vm(*defaults, store);
    vm.appear();
    ASSERT_TRUE(settle(vm));
    EXPECT_EQ(vm.models()->count(), 1);
    EXPECT_FALSE(vm.hasEnglishModels());
    EXPECT_TRUE(vm.errorMessage().isEmpty());
}

// Each row prepares a settings file, builds a view model over it and reads one property. Font
// sizes and layouts match exactly, so "XL" is unknown and reads as "l" while "xl" is accepted; an
// opacity of 3.0 is clamped to 1.0.
TEST(LiveCaptionsSettingsViewModelTest, StoredValuesReadAsTheWindowUsesThemAndAreLeftInPlace)
{
    struct Row
    {
        // A function rather than a key and a value, since the keys hold different types. An empty
        // body leaves the key absent, which makes the row a check of the default.
        std::function<void(UserDefaults &)> store;
        const char *property;
        QVariant reads;
    };
    const Row rows[] = {
        {[](UserDefaults &) {}, "streamingModel", QStringLiteral("auto")},
        {[](UserDefaults &) {}, "opacity", 0.5},
        {[](UserDefaults &) {}, "fontSize", QStringLiteral("l")},
        {[](UserDefaults &) {}, "layout", QStringLiteral("default")},
        {[](UserDefaults &) {}, "showSpeakerNames", true},
        {[](UserDefaults &) {}, "alwaysOnTop", true},
        {[](UserDefaults &d) { d.setValue(LiveCaptionsSettings::streamingModel, QString()); }, "streamingModel",
         QStringLiteral("auto")},
        // A model removed since stays chosen (the picker then selects nothing).
        {[](UserDefaults &d) {
             d.setValue(LiveCaptionsSettings::streamingModel, QStringLiteral("openai_whisper-tiny.en"));
         },
         "streamingModel", QStringLiteral("openai_whisper-tiny.en")},
        {[](UserDefaults &d) { d.setValue(LiveCaptionsWindowSettings::fontSize, QStringLiteral("XL")); }, "fontSize",
         QStringLiteral("l")},
        {[](UserDefaults &d) { d.setValue(LiveCaptionsWindowSettings::fontSize, QStringLiteral("xl")); }, "fontSize",
         QStringLiteral("xl")},
        {[](UserDefaults &d) { d.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("wide")); }, "layout",
         QStringLiteral("default")},
        {[](UserDefaults &d) { d.setValue(LiveCaptionsWindowSettings::opacity, 3.0); }, "opacity", 1.0},
    };
    // Shared by the rows, as none of them loads a model: appear() is not called, so what is read
    // here depends on the settings alone.
    FakeModelStore store;
    for (const Row &row : rows) {
        // A new settings file for each row, so that a value stored by one row cannot hide the
        // default expected by another.
        TestUserDefaults defaults;
        row.store(*defaults);
        // Notes whether the font-size key is present, as "0" or "1". Reading must not create the
        // key: a row that left it absent has to find it absent after the view model has been built
        // and read.
        const QByteArray before = QByteArray::number(defaults->contains(LiveCaptionsWindowSettings::fontSize));
        LiveCaptionsSettingsViewModel vm(*defaults, store);
        // The property is looked up by its name at run time, so a renamed property is not caught
        // by the compiler; it would read as an invalid variant and fail here.
        EXPECT_EQ(vm.property(row.property), row.reads) << row.property;
        EXPECT_EQ(QByteArray::number(defaults->contains(LiveCaptionsWindowSettings::fontSize)), before);
    }
}

// The setters write straight through: the settings are read right after the calls, with no waiting
// in between.
TEST(LiveCaptionsSettingsViewModelTest, EachControlWritesItsKey)
{
    TestUserDefaults defaults;
    FakeModelStore store;
    LiveCaptionsSettingsViewModel vm(*defaults, store);
    vm.setStreamingModel(QStringLiteral("openai_whisper-base.en"));
    vm.setFontSize(QStringLiteral("s"));
    vm.setLayout(QStringLiteral("tall"));
    vm.setShowSpeakerNames(false);
    vm.setAlwaysOnTop(false);
    // Opacity is brought to a step before it is stored, so 0.62 is written as 0.6.
    vm.setOpacity(0.62);
    EXPECT_EQ(defaults->value(LiveCaptionsSettings::streamingModel), QStringLiteral("openai_whisper-base.en"));
    EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::fontSize), QStringLiteral("s"));
    EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::layout), QStringLiteral("tall"));
    EXPECT_FALSE(defaults->value(LiveCaptionsWindowSettings::showSpeakerNames));
    EXPECT_FALSE(defaults->value(LiveCaptionsWindowSettings::alwaysOnTop));
    EXPECT_DOUBLE_EQ(defaults->value(LiveCaptionsWindowSettings::opacity), 0.6);

    // Values that are no choice write nothing.
    vm.setFontSize(QStringLiteral("huge"));
    vm.setLayout(QStringLiteral("wide"));
    // NaN is neither below nor above any bound, so a range check cannot bring it to a usable
    // number. The setter has to drop it, and the 0.6 from before stays.
    vm.setOpacity(std::nan(""));
    // An empty name reads as "auto" when it is already in the file, but the setter does not write
    // one, so the model chosen earlier is kept.
    vm.setStreamingModel(QString());
    EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::fontSize), QStringLiteral("s"));
    EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::layout), QStringLiteral("tall"));
    EXPECT_DOUBLE_EQ(defaults->value(LiveCaptionsWindowSettings::opacity), 0.6);
    EXPECT_EQ(defaults->value(LiveCaptionsSettings::streamingModel), QStringLiteral("openai_whisper-base.en"));
    // Out of range is not the same as no choice: -1 is a number, so it is clamped to 0.0 and
    // written.
    vm.setOpacity(-1);
    EXPECT_DOUBLE_EQ(defaults->value(LiveCaptionsWindowSettings::opacity), 0.0);
}

// The rewrite maps title3 to m, title2 to l and title to xl, and leaves other texts alone, even
// one that is no known size, such as "body". The mark, and not the stored text, decides whether it
// runs.
TEST(LiveCaptionsWindowSettingsTest, OlderFontSizeNamesAreRewrittenOnce)
{
    struct Row
    {
        // Null means that the key is absent. It has to stay absent afterwards, so that the default
        // goes on applying instead of being written down as a choice.
        std::optional<QString> stored;
        // Whether an earlier run has already left its mark. With it set, "title" stays "title";
        // without it the same text becomes "xl".
        bool marked;
        std::optional<QString> after;
    };
    const Row rows[] = {
        {QStringLiteral("title3"), false, QStringLiteral("m")},
        {QStringLiteral("title2"), false, QStringLiteral("l")},
        {QStringLiteral("title"), false, QStringLiteral("xl")},
        {QStringLiteral("title"), true, QStringLiteral("title")},
        {QStringLiteral("xl"), false, QStringLiteral("xl")},
        {QStringLiteral("body"), false, QStringLiteral("body")},
        {std::nullopt, false, std::nullopt},
    };
    for (const Row &row : rows) {
        TestUserDefaults defaults;
        if (row.stored)
            defaults->setValue(LiveCaptionsWindowSettings::fontSize, *row.stored);
        if (row.marked)
            defaults->setValue(LiveCaptionsWindowSettings::fontSizeMigratedV2, true);
        LiveCaptionsWindowSettings::migrateLegacyFontSize(*defaults);
        EXPECT_EQ(defaults->contains(LiveCaptionsWindowSettings::fontSize), row.after.has_value());
        if (row.after) {
            EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::fontSize), *row.after);
        }
        // The mark is set in every row, also where there was nothing to rewrite. Otherwise a later
        // start would run the rewrite over whatever had been stored since.
        EXPECT_TRUE(defaults->value(LiveCaptionsWindowSettings::fontSizeMigratedV2));
        // A second run changes nothing.
        defaults->setValue(LiveCaptionsWindowSettings::fontSize, QStringLiteral("title3"));
        LiveCaptionsWindowSettings::migrateLegacyFontSize(*defaults);
        // Without the mark "title3" would have become "m", as in the first row, so finding it
        // unchanged shows that the second run stopped early.
        EXPECT_EQ(defaults->value(LiveCaptionsWindowSettings::fontSize), QStringLiteral("title3"));
    }
}

// Both lookups fall back to the size "l", index 2 and 22 points, so the index stays within 0 to 3.
// The match is exact, and the older name "title" is unknown here too: only the rewrite translates
// it, not the lookup.
TEST(LiveCaptionsWindowSettingsTest, AnUnknownFontSizeIsTheDefaultSizeNotAFifthOne)
{
    const std::tuple<const char *, int, int> rows[] = {{"s", 0, 14},  {"m", 1, 18}, {"l", 2, 22},    {"xl", 3, 28},
                                                       {"XL", 2, 22}, {"", 2, 22},  {"title", 2, 22}};
    for (const auto &[stored, index, points] : rows) {
        EXPECT_EQ(LiveCaptionsWindowSettings::fontSizeIndex(QString::fromLatin1(stored)), index) << stored;
        EXPECT_EQ(LiveCaptionsDisplay::pointSizeFor(QString::fromLatin1(stored)), points) << stored;
    }
}

TEST(LiveCaptionsSettingsScreenTest, ThePaneIsDrawnInTheSettingsWindowInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-liveCaptions-900x600-light", ScreenFixture::Scheme::light},
                           Row{"settings-liveCaptions-900x600-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Has to be stored before show(), because the settings window picks its opening pane from
        // this key.
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("liveCaptions"));
        QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 600}, row.scheme);
        ASSERT_NE(view, nullptr);
        // The streaming-model picker belongs to this pane, so its appearance tells that the pane
        // has been built. Grabbing earlier could save a window without it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("captionsStreamingModel")) != nullptr; }));
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The image is in device pixels: at a pixel ratio of 2 the 900×600 window gives 1800×1200.
        EXPECT_EQ(image.size(), QSize(900, 600) * fixture.window()->devicePixelRatio());
    }
}

} // namespace
