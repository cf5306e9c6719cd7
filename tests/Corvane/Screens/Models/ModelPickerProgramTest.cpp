// The first-launch model picker of the real program: the main window offers
// it when no speech model is installed, and once it has gone (skipped here,
// closed by itself after an install there) the main window never offers it by
// itself again. The model installed from the loopback hub is the real tiny
// English model, so a file opened afterwards becomes the words that were said.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/StoredWords.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/SpeechTestModel.h"
#include "support/WordErrorRate.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString pickerTitle = QStringLiteral("Choose a Speech Model");

// What the program has stored under the picker's flag (its settings file, as
// the next start reads it).
bool storedDismissed(ScreenProgram &program)
{
    UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
    return stored.value(ShellSettings::modelPickerSheetDismissed);
}

bool isShown(ScreenProgram &program, const QString &window)
{
    return TestDisplay::visibleWindowsOf(program.processId()).contains(window);
}

} // namespace

TEST(ModelPickerProgram, AFirstLaunchWithoutAModelOffersThePickerUntilItIsSkipped)
{
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::text(404, "not here"));

    ProgramAnalytics analytics;

    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.AppRoot"), QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First-launch model check: 0 installed model(s)")));
    const QString picker = program.waitForWindow(pickerTitle);
    ASSERT_FALSE(picker.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("model-picker-program-first-launch-light"), picker);
    EXPECT_FALSE(storedDismissed(program));

    program.click(picker, QPoint(60, -25)); // Skip, at the footer's leading end
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("model_picker_skipped")));
    EXPECT_TRUE(waitUntil([&] { return !isShown(program, picker); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return storedDismissed(program); }, std::chrono::seconds(20)));

    // The next start leaves the picker alone, though there is still no model.
    program.kill();
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First-launch model check: the picker was dismissed before")));
    // The log runs on across starts: the one count is the first start's.
    EXPECT_EQ(program.log().count(QStringLiteral("installed model(s)")), 1);
    EXPECT_EQ(analytics.events(program).count(QStringLiteral("model_picker_skipped")), 1);
}

// Installing from the picker closes it by itself; that too counts as
// dismissed, and Skip was never recorded. The first file opened then (as a
// file manager opens it) is transcribed with the model just downloaded into
// the words that were said, and its page shows them.
TEST(ModelPickerProgram, ThePickerClosesItselfAfterTheFirstInstall)
{
    QFile real(speechTestModelFile());
    ASSERT_TRUE(real.open(QIODevice::ReadOnly)) << real.fileName().toStdString();
    const QByteArray model = real.readAll();
    ASSERT_FALSE(model.isEmpty());
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    // About six seconds for the real file: long enough to see the progress.
    serveTinyModel(hub, HttpReply::trickle(model, 256 * 1024, std::chrono::milliseconds(20)));

    ProgramAnalytics analytics;

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.AppRoot"), QStringLiteral("com.norrik.Corvane.LocalModelsVM"),
                           QStringLiteral("com.norrik.Corvane.AudioDropTarget"), QStringLiteral("com.norrik.Corvane.Sidebar"),
                           QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                           QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.preferDarkScheme());
    program.markFirstFrames({QStringLiteral("progressBar")});
    program.revealPrivateLog();
    ASSERT_TRUE(program.start());
    const QString picker = program.waitForWindow(pickerTitle);
    ASSERT_FALSE(picker.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("model-picker-program-first-launch-dark"), picker);

    // The download shows its progress while the hub trickles the model out.
    program.press(QStringLiteral("Tab"), picker);
    program.press(QStringLiteral("space"), picker);
    ASSERT_TRUE(program.waitForShown(QStringLiteral("progressBar")));
    program.screenshot(QStringLiteral("model-picker-program-downloading-dark"), picker);
    ASSERT_TRUE(
        program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed"), std::chrono::seconds(60)));
    EXPECT_TRUE(waitUntil([&] { return !isShown(program, picker); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return storedDismissed(program); }, std::chrono::seconds(20)));
    EXPECT_FALSE(analytics.events(program).contains(QStringLiteral("model_picker_skipped")));

    // A held-out sentence, opened with the program.
    TempDir files;
    const HeldOutUtterance said = heldOutSpeech().value(6);
    ASSERT_FALSE(said.text.isEmpty());
    const QString spoken = files.filePath(QStringLiteral("First memo.wav"));
    ASSERT_TRUE(speakUtterancesToWav({said}, spoken, 0.8));
    program.kill();
    ASSERT_TRUE(program.start({spoken}));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("is transcribed"), std::chrono::seconds(120)))
        << program.log().toStdString();
    const QString heard = storedWords(program.dataFolder());
    EXPECT_LE(WordErrorRate::of(said.text, heard).rate(), 0.10)
        << WordErrorRate::alignment(said.text, heard).toStdString();

    // Its page, opened from the search screen's first hit for a word said.
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(QStringLiteral("bicycle"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Published ")));
    program.click(QPoint(700, 150)); // the first hit's row
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Built 1 blocks from"))) << program.log().toStdString();
    // The page shows the words that were said (its paragraph's log line).
    static const QRegularExpression paragraph(QStringLiteral("Paragraph at [^ ]+ by .*?: ([^\\n]*)"));
    EXPECT_TRUE(waitUntil([&] { return paragraph.match(program.log()).hasMatch(); }, std::chrono::seconds(5)));
    const QString shown = paragraph.match(program.log()).captured(1);
    EXPECT_LE(WordErrorRate::of(said.text, shown).rate(), 0.10)
        << WordErrorRate::alignment(said.text, shown).toStdString();
    program.screenshot(QStringLiteral("model-picker-program-first-transcript-dark"));
}
