#include "Corvane/App/AppSettings.h"
#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/DragSource.h"
#include "support/FolderEntries.h"
#include "support/HttpTestServer.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/WhisperTestModel.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The recordings of the program's library with their transcripts' text (all
// segments joined), read from its store file as the next start would.
std::vector<std::pair<QString, std::optional<QString>>> storedRecordings(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    std::vector<std::pair<QString, std::optional<QString>>> out;
    for (const auto &recording : reader.mainContext().fetch<Recording>()) {
        std::optional<QString> text;
        if (const auto transcript = recording->transcript()) {
            text = QString();
            for (const auto &segment : transcript->segments())
                *text += segment->text();
        }
        out.emplace_back(recording->title(), text);
    }
    return out;
}

// The models the program's library has registered as installed.
qsizetype storedInstalledModels(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    return qsizetype(reader.mainContext().fetch<InstalledModel>().size());
}

// Everything under the program's models folder, hidden entries too.
QStringList modelsFolderEntries(const QString &dataFolder)
{
    return folderEntries(dataFolder + QStringLiteral("/Models"));
}

// Passes every capability the machine does not offer by, with Return as a
// keyboard user does, until the model step shows.
bool skipToTheModelStep(ScreenProgram &program)
{
    if (!program.waitForLog(QStringLiteral("Status of screenRecording on appearance:")))
        return false;
    for (int skips = 1; skips <= 2; ++skips) {
        if (program.log().contains(QStringLiteral("Advancing onboarding from .permissions to .model")))
            return true;
        program.press(QStringLiteral("Return"));
        if (!program.waitForLog(QStringLiteral("Skipped "), skips))
            return false;
    }
    return program.waitForLog(QStringLiteral("Advancing onboarding from .permissions to .model"));
}

} // namespace

// A fresh profile, from the first start to a stored transcript: onboarding
// checks the machine, the picker lists what the loopback hub offers and
// installs the generated model with the keyboard, then closes itself and the
// main interface takes over; a spoken file dragged onto the main window is
// then transcribed with that model into the library.
TEST(OnboardingProgram, AFreshProfileInstallsAModelFromTheHubAndTranscribesADroppedFile)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    TempDir dir;
    // Whatever the audio, each window of speech decodes to " hello": a
    // transcript with words to find afterwards.
    const QByteArray model = tinyModelBytes();
    ASSERT_FALSE(model.isEmpty());

    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::trickle(model, 64 * 1024, std::chrono::milliseconds(30)));

    ProgramAnalytics analytics;

    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.OnboardingPermissions"), QStringLiteral("com.norrik.Corvane.LocalModelsVM"),
         QStringLiteral("com.norrik.Corvane.AudioDropTarget"), QStringLiteral("com.norrik.Corvane.Sidebar"),
         QStringLiteral("com.norrik.Corvane.Pipeline")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    program.markFirstFrames({QStringLiteral("onboardingFadedIn")});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Status of screenRecording on appearance:")));
    // The walk-through fades in as it appears: only the picture waits for it.
    ASSERT_TRUE(program.waitForShown(QStringLiteral("onboardingFadedIn")));
    program.screenshot(QStringLiteral("onboarding-program-capabilities-light"));
    ASSERT_TRUE(skipToTheModelStep(program));
    // Only what the hub lists: the tiny model.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("onboarding-program-picker-light"));

    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(
        program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed"), std::chrono::seconds(60)));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Onboarding completed")));
    program.screenshot(QStringLiteral("onboarding-program-done-light"));
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("onboarding_completed")));
    const QStringList recorded = analytics.events(program);
    EXPECT_TRUE(recorded.contains(QStringLiteral("onboarding_model_step_completed")))
        << recorded.join(u'\n').toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("onboarding_permission_skipped {\"permission\":\"screen_recording\"}")))
        << recorded.join(u'\n').toStdString();
    EXPECT_GE(hub.requests().size(), 1);

    // The user drags a spoken file from the file manager onto the window,
    // once it shows the library (whose drop target takes the file) in place
    // of the onboarding.
    ASSERT_TRUE(program.waitForShown(QStringLiteral("mainInterface")));
    const QString spoken = dir.filePath(QStringLiteral("standup notes.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the weekly standup, with notes for the team"), spoken));
    DragSource source(spoken);
    ASSERT_TRUE(source.isReady());
    const QRect window = TestDisplay::geometry(program.mainWindow());
    EXPECT_EQ(source.dropOn(program.mainWindow(), QPoint(window.width() * 2 / 3, window.height() / 2)),
              QStringLiteral("copy"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("is queued for transcription")));
    program.screenshot(QStringLiteral("onboarding-program-dropped-light"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("is transcribed"), std::chrono::seconds(120)))
        << program.log().right(4000).toStdString();

    const auto recordings = storedRecordings(program.dataFolder());
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].first, QStringLiteral("standup notes"));
    ASSERT_TRUE(recordings[0].second.has_value()) << "the recording has no transcript";
    EXPECT_TRUE(recordings[0].second->contains(QStringLiteral("hello"))) << recordings[0].second->toStdString();

    program.press(QStringLiteral("ctrl+3"));
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions")));
    program.screenshot(QStringLiteral("onboarding-program-transcribed-light"));
}

// Each way the hub can fail the download: the walk-through says why in its
// frame, the row is back at its download pill (Resume where the bytes so far
// are kept), nothing is installed and nothing
// half-written lies where the loader looks: the models folder holds only the
// staging folder, with a cut transfer's bytes so far for the next download to
// resume; onboarding waits. A cut transfer's words after our start differ by
// Qt version.
TEST(OnboardingProgram, AHubFaultIsShownInThePickerAndInstallsNothing)
{
    const QByteArray model = tinyModelBytes();
    ASSERT_FALSE(model.isEmpty());
    struct Fault
    {
        const char *name;
        HttpReply file;
        QString error;
        std::optional<QByteArray> listedSha256 = std::nullopt;
        bool dark = false;
        bool keepsPart = false;
    };
    const std::vector<Fault> faults{
        {"hub-error", HttpReply::text(500, "Internal Server Error"),
         QStringLiteral("The model hub answered HTTP 500 for ggml-tiny.en.bin."), std::nullopt, true},
        {"truncated", HttpReply::trickle(model, 32 * 1024, std::chrono::milliseconds(5)).dropAfterChunks(),
         QStringLiteral("Downloading Tiny (English) failed: "), std::nullopt, false, true},
        {"wrong-checksum", HttpReply::raw(200, model),
         QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: its checksum does not match."),
         QByteArray(64, '0')},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        HttpTestServer hub;
        ASSERT_TRUE(hub.listen());
        serveTinyModel(hub, fault.file, fault.listedSha256);

        ScreenProgram program({QStringLiteral("com.norrik.Corvane.OnboardingPermissions"),
                               QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
        program.configure([&](UserDefaults &defaults) {
            defaults.setValue(AppSettings::hasCompletedOnboarding, false);
            defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
        });
        if (fault.dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        program.markFirstFrames({QStringLiteral("screenErrorText")});
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(skipToTheModelStep(program));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));

        program.press(QStringLiteral("Tab"));
        program.press(QStringLiteral("space"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Download failed for openai_whisper-tiny.en: ") + fault.error));
        // The failure is on the screen, not only in the log.
        EXPECT_TRUE(program.waitForShown(QStringLiteral("screenErrorText")));
        program.screenshot(
            QStringLiteral("onboarding-program-%1-%2")
                .arg(QLatin1String(fault.name), QLatin1String(fault.dark ? "dark" : "light")));
        EXPECT_GE(hub.requests(QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin")).size(), 1);
        EXPECT_FALSE(program.log().contains(QStringLiteral("Onboarding completed")));
        EXPECT_FALSE(program.log().contains(QStringLiteral("and 1 installed")));
        const QString staging = QStringLiteral(".staging/openai_whisper-tiny.en");
        const QStringList expected = fault.keepsPart
                                         ? QStringList{QStringLiteral(".staging"), staging,
                                                       staging + QStringLiteral("/download.json"),
                                                       staging + QStringLiteral("/ggml-tiny.en.bin.part")}
                                         : QStringList{QStringLiteral(".staging")};
        EXPECT_EQ(modelsFolderEntries(program.dataFolder()), expected);
        EXPECT_EQ(storedInstalledModels(program.dataFolder()), 0);
        EXPECT_TRUE(storedRecordings(program.dataFolder()).empty());
    }
}

// A hub (or the cache in front of it) that serves the files but refuses the
// repository listings: the walk-through offers the catalog as it knows it,
// and the tiny model installs with the SHA-256 that the file's own answer
// names.
TEST(OnboardingProgram, WithTheHubsListingsRefusedTheModelStillInstalls)
{
    const QByteArray model = tinyModelBytes();
    ASSERT_FALSE(model.isEmpty());
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::raw(200, model), std::nullopt, HubListings::refused);

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.OnboardingPermissions"),
                           QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(skipToTheModelStep(program));
    ASSERT_TRUE(program.waitForLog(QStringLiteral(" catalog models and 0 installed")));
    program.screenshot(QStringLiteral("onboarding-program-listing-refused-light"));
    // Tiny (English) is the catalog's first row.
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral(" catalog models and 1 installed"), std::chrono::seconds(60)))
        << program.log().right(4000).toStdString();
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Onboarding completed")));
    EXPECT_EQ(storedInstalledModels(program.dataFolder()), 1);
    QFile installed(program.dataFolder() + QStringLiteral("/Models/openai_whisper-tiny.en/ggml-tiny.en.bin"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll() == model);
    EXPECT_FALSE(hub.requests(QStringLiteral("/api/models/ggerganov/whisper.cpp")).isEmpty());
}
