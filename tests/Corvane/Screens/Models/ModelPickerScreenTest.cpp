// The first-launch model picker: when the main window offers it (no model
// installed, never dismissed), what Skip records, and that the picker's going
// away is stored.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/Screens/Models/ModelPickerViewModel.h"
#include "Corvane/Shell/AppRootViewModel.h"
#include "Models/InstalledModel.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/FakeModelStore.h"

#include "support/UnreadableModelStore.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

} // namespace

// Each row gets its own fixture, so no stored flag or opened window carries over to the next. The
// window opener is replaced by a recorder, so an offer shows up as a route name in a list and no
// picker is built.
TEST(ModelPickerScreen, TheMainWindowOffersThePickerOnlyWithoutAModelAndBeforeItWasDismissed)
{
    struct Row
    {
        const char *name;
        bool dismissedBefore;
        std::shared_ptr<ModelStore> models;
        bool offered;
        // Separate from offered: with a model installed the check runs and answers false, while
        // after a dismissal it never runs, so there is no answer to wait for.
        bool checks; // whether the index is read at all
    };
    const std::vector<Row> rows{
        {"fresh profile", false, std::make_shared<FakeModelStore>(), true, true},
        {"a model installed", false,
         std::make_shared<FakeModelStore>(FakeModelStore::Rows{
             InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"), 75,
                                  QDateTime::currentDateTimeUtc(), QStringLiteral("tiny.en"), std::nullopt, true)}),
         false, true},
        {"dismissed before, still no model", true, std::make_shared<FakeModelStore>(), false, false},
        {"the index cannot be read", false, std::make_shared<UnreadableModelStore>(), false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        fixture.useSpeechModels(row.models, QUrl());
        QStringList opened;
        fixture.environment().setWindowOpener([&](const QString &route) { opened << route; });
        fixture.defaults().setValue(ShellSettings::modelPickerSheetDismissed, row.dismissedBefore);
        // Starts before onboarding is done, so that the later change of this setting, with the
        // root already listening, is what sets off the check.
        fixture.defaults().setValue(AppSettings::hasCompletedOnboarding, false);
        const ScreenContext &context = fixture.environment().context();
        // The root is given references and a pointer into the fixture. It is declared after the
        // fixture and so destroyed first, an order to keep.
        AppRootViewModel root({.defaults = fixture.defaults(),
                               .coordinator = context.coordinator,
                               .routes = fixture.environment().routes(),
                               .screens = &context});
        // Attached before onboarding completes, since a check that finishes at once would
        // otherwise go uncounted.
        QSignalSpy checked(&root, &AppRootViewModel::firstLaunchModelCheckFinished);

        // Onboarding first: nothing is offered over it.
        EXPECT_FALSE(root.showsMainInterface());
        fixture.defaults().setValue(AppSettings::hasCompletedOnboarding, true);
        ASSERT_TRUE(root.showsMainInterface());
        if (row.checks) {
            // wait() sees only signals that come after it is called, so the count is looked at
            // first: a check that has already finished would otherwise run into the five-second
            // timeout.
            ASSERT_TRUE(checked.count() == 1 || checked.wait(5000));
            EXPECT_EQ(checked.first().first().toBool(), row.offered);
        } else {
            // No signal is expected here, so pending events are run first; a check that was merely
            // queued would then show up in the count.
            drainEvents();
            EXPECT_EQ(checked.count(), 0);
        }
        // Comparing the whole list also catches a picker offered twice.
        EXPECT_EQ(opened, row.offered ? QStringList{QStringLiteral("model-picker")} : QStringList{});
        // This matters most for the unreadable index: its failure ends as a plain "not offered",
        // with no message over the main window.
        EXPECT_TRUE(root.errorMessage().isEmpty()) << "the check shows nothing of its own";
    }
}

TEST(ModelPickerScreen, SkipIsRecordedAndThePickerGoingAwayIsStored)
{
    struct Row
    {
        const char *name;
        bool skips;
    };
    for (const Row &row : {Row{"skipped", true}, Row{"closed otherwise", false}}) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        const ScreenContext &context = fixture.environment().context();
        // Declared before the picker, which keeps a pointer to it, so it outlives the picker on
        // every way out of the loop body.
        RecordingAnalyticsClient analytics;
        auto picker = std::make_unique<ModelPickerViewModel>(
            fixture.defaults(), &analytics,
            LocalModelsViewModel::Services{context.modelCatalog, context.modelDownloader, context.speechModels,
                                           context.modelsRoot});
        if (row.skips)
            picker->skip();
        EXPECT_EQ(analytics.names(), row.skips ? QStringList{QStringLiteral("model_picker_skipped")} : QStringList{});
        if (row.skips) {
            EXPECT_TRUE(analytics.events().first().properties.empty());
        }
        // Skipping only records the event; the flag is still false in both rows while the picker
        // exists.
        EXPECT_FALSE(fixture.defaults().value(ShellSettings::modelPickerSheetDismissed)) << "still shown";
        // Destroying the picker is what stores the dismissal, so both rows end with the flag set,
        // whether or not Skip was used.
        picker.reset();
        EXPECT_TRUE(fixture.defaults().value(ShellSettings::modelPickerSheetDismissed));
    }
}

TEST(ModelPickerScreen, TheWindowRouteMakesAPickerThatStartsAfreshEachTime)
{
    ScreenFixture fixture;
    auto *picker = fixture.makeViewModel<ModelPickerViewModel>(QStringLiteral("model-picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isLoaded());
    EXPECT_FALSE(picker->hasInstalledModels());
    // Closing the fixture ends the picker it made, which sets the flag read next; the raw pointer
    // must not be used past this point.
    fixture.close();
    EXPECT_TRUE(fixture.defaults().value(ShellSettings::modelPickerSheetDismissed));
}
