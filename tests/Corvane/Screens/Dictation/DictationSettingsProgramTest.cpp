// The dictation pane in the real program: Ctrl+, opens the settings at the
// pane, which shows the chord the running listener installed; a chord
// recorded there with the keyboard is stored, the listener installs it, and
// holding it starts a dictation. A retention count lowered in the pane is
// what the pruning pass keeps once the next dictation is saved. Light and
// dark.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <optional>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList dictationSettingsCategories{QStringLiteral("com.norrik.Corvane.DictationSettingsViewModel"),
                             QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator")};

// Positions in the 900×600 settings window, measured on the pane's screenshots.
constexpr QPoint kDictationRecordButton{797, 235};

// The program with the settings opened at the dictation pane; the window's
// id (empty, with a failure, when it never opens).
QString openDictationPane(ScreenProgram &program)
{
    const QString window = program.openSettings();
    if (window.isEmpty())
        ADD_FAILURE() << "no settings window\n" << program.log().toStdString();
    return window;
}

void showTheDictationPaneFirst(UserDefaults &defaults)
{
    defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("dictation"));
}

} // namespace

TEST(DictationSettingsProgram, ThePaneShowsTheInstalledChordAndARecordedOneStartsDictation)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("dictation_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(dictationSettingsCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure(showTheDictationPaneFirst);
        ASSERT_TRUE(program.start());
        // Nothing stored: the listener holds Ctrl+Alt+Super+D, and the pane
        // shows that chord as the custom shortcut.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed: Ctrl+Alt+Super+D")))
            << program.log().toStdString();
        const QString window = openDictationPane(program);
        ASSERT_FALSE(window.isEmpty());
        program.screenshot(QStringLiteral("dictation-settings-program-pane-") + scheme, window);
        if (dark)
            continue;

        program.click(window, kDictationRecordButton);
        program.press(QStringLiteral("ctrl+alt+j"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Recorded the dictation chord control,option,j")))
            << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed: Ctrl+Alt+J")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("dictation-settings-program-recorded-") + scheme, window);
        UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
        EXPECT_EQ(stored.value(DictationSettings::hotkey), QStringLiteral("control,option,j"));

        // The new chord is the one that dictates now.
        TestDisplay::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+j")});
        EXPECT_TRUE(program.waitForLog(QStringLiteral("Recording started"))) << program.log().toStdString();
        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("j"), QStringLiteral("ctrl+alt")});
    }
}

namespace {

// Six dictations an hour apart, "Dictation 1" the newest.
void seedSixDictations(ModelContext &context)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int hour = 1; hour <= 6; ++hour) {
        const auto transcript = addTranscript(context, QStringLiteral("Dictation %1").arg(hour),
                                              {QStringLiteral("Note number %1.").arg(hour)});
        const auto recording = transcript->recording();
        recording->setSource(RecordingSource::dictation);
        recording->setCreatedAt(now.addSecs(-3600 * hour));
        recording->setDurationSeconds(4);
    }
    // A test model that hears " hello" in any speech, as the default model.
    context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny"), QStringLiteral("Tiny"), 75,
                                        QDateTime::currentDateTimeUtc(), QStringLiteral("tiny"), std::nullopt, true));
}

// The titles of the dictations not in the trash, newest first.
QStringList keptDictations(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(QDir(dataFolder).filePath(QStringLiteral("Corvane.sqlite"))));
    std::vector<std::shared_ptr<Recording>> recordings = reader.mainContext().fetch<Recording>();
    std::ranges::sort(recordings, std::greater{}, [](const auto &recording) { return recording->createdAt(); });
    QStringList titles;
    for (const auto &recording : recordings) {
        if (Recording::isActiveDictation(*recording))
            titles.append(recording->title());
    }
    return titles;
}

// With the pane scrolled to its end, in the settings window (measured on the
// pane's screenshots): the advanced group's toggle, then, with the group
// open, the retention count's field.
constexpr QPoint kAdvancedToggle{310, 552};
constexpr QPoint kRetentionCount{789, 475};

// The settings window as the display shows it now.
QImage windowPicture(const QString &window, const TempDir &dir)
{
    const QRect frame = TestDisplay::geometry(window);
    return TestDisplay::screenshot(dir.filePath(QStringLiteral("window.png"))).copy(frame);
}

// The window's picture once it looks the same on `shots` shots in a row, a
// moment apart; with `changedFrom`, only once it first differed from that
// picture (the program took the step that changes it).
QImage restingPicture(const QString &window, const TempDir &dir, int shots,
                      const std::optional<QImage> &changedFrom = std::nullopt)
{
    QImage current;
    const bool changed = waitUntil(
        [&] {
            current = windowPicture(window, dir);
            return !current.isNull() && (!changedFrom || current != *changedFrom);
        },
        20s);
    EXPECT_TRUE(changed) << "the window never changed";
    int sameInARow = 1;
    const bool rested = waitUntil(
        [&] {
            spinFor(200ms);
            QImage next = windowPicture(window, dir);
            sameInARow = next == current ? sameInARow + 1 : 1;
            current = std::move(next);
            return sameInARow >= shots;
        },
        20s);
    EXPECT_TRUE(rested) << "the window never came to rest";
    return current;
}

void turnTheWheel()
{
    TestDisplay::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("30"),
                          QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("5")});
}

// Turns the mouse wheel over the pane until its end shows. The pane is
// taller than the window and not at its end yet: the first turn must move
// it. Later turns go on until one moves nothing, so a click that follows
// never lands on a pane that is still scrolling.
void scrollToTheEnd(const QString &window, const TempDir &dir)
{
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                          QStringLiteral("600"), QStringLiteral("400")});
    const QImage before = restingPicture(window, dir, 3);
    turnTheWheel();
    QImage settled = restingPicture(window, dir, 3, before);
    for (int round = 0; round < 10; ++round) {
        turnTheWheel();
        QImage current = restingPicture(window, dir, 5);
        if (current == settled)
            return;
        settled = std::move(current);
    }
    ADD_FAILURE() << "the pane's end never showed";
}

} // namespace

TEST(DictationSettingsProgram, TheRetentionCountSetInThePaneIsWhatThePruningPassKeeps)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("retention_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("one more note for the list"), speech, QStringLiteral("en"), 16000));

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(dictationSettingsCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_FALSE(makeMultilingualWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"),
                                                            QStringLiteral("tiny"))
                         .isEmpty());
        program.seed(seedSixDictations);
        program.configure([](UserDefaults &defaults) {
            showTheDictationPaneFirst(defaults);
            defaults.setValue(PipelineSettings::dictationRetentionPolicy, QStringLiteral("lastN:4"));
        });
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
        const QString window = openDictationPane(program);
        ASSERT_FALSE(window.isEmpty());

        scrollToTheEnd(window, dir);
        program.screenshot(QStringLiteral("dictation-settings-program-end-") + scheme, window);
        // Opening the group makes the pane taller, so there is more to scroll.
        program.click(window, kAdvancedToggle);
        scrollToTheEnd(window, dir);
        program.screenshot(QStringLiteral("dictation-settings-program-advanced-") + scheme, window);
        // One down from 4 with the keyboard.
        program.click(window, kRetentionCount);
        program.press(QStringLiteral("Down"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation history keeps lastN:3")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("dictation-settings-program-retention-") + scheme, window);
        if (dark)
            continue;

        // One more dictation with the default chord; saving it runs the pruning pass.
        TestDisplay::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
        // The recorder's own line: its stream runs, so the speech is heard
        // (the coordinator says "Recording started" before the stream opens).
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording started: "))) << program.log().toStdString();
        ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation retention pass soft-deleted 4 rows"), 120s))
            << program.log().toStdString();

        const QStringList kept = keptDictations(program.dataFolder());
        ASSERT_EQ(kept.size(), 3) << kept.join(u", ").toStdString();
        EXPECT_EQ(kept.mid(1), (QStringList{QStringLiteral("Dictation 1"), QStringLiteral("Dictation 2")}));
    }
}
