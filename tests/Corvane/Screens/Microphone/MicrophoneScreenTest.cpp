// The microphone pane's view model: the permission states and their actions
// over the in-memory permissions, the picker and live level over a private
// PulseAudio server with virtual microphones, and the pane drawn in both
// schemes over the demo container.
#include "Corvane/Screens/Microphone/MicrophoneSettingsViewModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Audio/PulseContext.h"
#include "Recording/InputLevelMeter.h"
#include "Recording/RecordingSettings.h"
#include "support/LogCapture.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/HeldPermissions.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using Status = MicrophoneSettingsViewModel::Status;

// Drives the pane's view model from two sides: a permissions service whose answers arrive later,
// and an optional PulseAudio context that supplies devices and sound. Status is dependable only
// once isBusy turns false, so the tests wait for that before reading it. Choosing a picker entry
// writes the device's source name to the user defaults and decides which source the level follows;
// without a context there is just the system default entry and no level. The rows of this table
// pair a seeded permission with the status and log line it must lead to.
struct PermissionCase
{
    PermissionStatus seeded;
    Status shown;
    bool logsUnexpected;
};

class MicrophonePermission : public testing::TestWithParam<PermissionCase>
{
};

TEST_P(MicrophonePermission, TheStatusIsReadWhenThePaneOpens)
{
    const PermissionCase row = GetParam();
    // Capturing starts before the view model exists, because constructing it is what sets off the
    // first permission read.
    LogCapture log;
    FakePermissionsService permissions({{PermissionKind::microphone, row.seeded}});
    TestUserDefaults defaults;
    MicrophoneSettingsViewModel viewModel(permissions, nullptr, *defaults);
    // Until the first answer the pane shows the undetermined row.
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    EXPECT_EQ(viewModel.status(), row.shown);
    // Exactly one line is expected for restartRequired, so logging it twice fails as well; the
    // other states must not log it.
    EXPECT_EQ(log.linesContaining(QStringLiteral("resolved to .restartRequired")).size(), row.logsUnexpected ? 1 : 0);

    // Opening the system settings changes nothing here until the pane is read again.
    viewModel.openSystemSettings();
    EXPECT_EQ(viewModel.status(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, MicrophonePermission,
                         testing::Values(PermissionCase{PermissionStatus::notDetermined, Status::NotDetermined, false},
                                         PermissionCase{PermissionStatus::granted, Status::Granted, false},
                                         PermissionCase{PermissionStatus::denied, Status::Denied, false},
                                         PermissionCase{PermissionStatus::restartRequired, Status::RestartRequired,
                                                        true}));

TEST(MicrophoneSettingsViewModelTest, AGrantedRequestTurnsTheRowToGrantedAndLogsTheResult)
{
    LogCapture log(LogCapture::Reveal::everything);
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    MicrophoneSettingsViewModel viewModel(permissions, nullptr, *defaults);
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    // The unseeded service answers not determined, which makes the later Granted the work of the
    // request alone.
    ASSERT_EQ(viewModel.status(), Status::NotDetermined);

    // Attached after the first read has finished, so the single change counted below belongs to
    // the request.
    QSignalSpy changed(&viewModel, &MicrophoneSettingsViewModel::statusChanged);
    viewModel.requestPermission();
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    EXPECT_EQ(viewModel.status(), Status::Granted);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("requestPermission resolved to granted")));
}

TEST(MicrophoneSettingsViewModelTest, WithoutAnAudioServerOnlyTheSystemDefaultIsOfferedAndNothingIsMeasured)
{
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    MicrophoneSettingsViewModel viewModel(permissions, nullptr, *defaults);
    // The one entry is the system default at index 0, there as soon as the view model is built,
    // without waiting for an event.
    EXPECT_EQ(viewModel.picker()->entries()->count(), 1);
    EXPECT_EQ(viewModel.picker()->selectedIndex(), 0);
    EXPECT_FALSE(viewModel.isLevelActive());
    EXPECT_EQ(viewModel.level(), 0.0);
}

// The request's answer that comes after the pane is gone reaches nothing:
// the pane that lives takes it (and says so in the log), the destroyed one
// does not.
TEST(MicrophoneSettingsViewModelTest, TheDestroyedPaneLeavesNoWorkBehind)
{
    // The living pane is the control: it proves that the log line does appear when the answer is
    // delivered, so its absence in the second round means something.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed while asking" : "alive");
        HeldPermissions permissions;
        TestUserDefaults defaults;
        LogCapture log(LogCapture::Reveal::everything);
        auto viewModel = std::make_unique<MicrophoneSettingsViewModel>(permissions, nullptr, *defaults);
        viewModel->requestPermission();
        ASSERT_TRUE(viewModel->isBusy()) << "the answer has to be outstanding";
        if (destroyed)
            viewModel.reset();
        // The answer is let go only after the pane has been destroyed. The service is declared
        // before the view model and outlives it in both rounds.
        permissions.gate.open();
        // Nothing signals that an answer was dropped, so the pending events are run through before
        // the log is read.
        drainEvents();
        EXPECT_EQ(log.contains(QStringLiteral("requestPermission resolved to granted")), !destroyed);
    }
}

// The mean square is put on a decibel scale: 1e-3 is -30 dB and gives 0.5, 1 is 0 dB and gives 1,
// which fits a linear range from -60 dB to 0 dB. Beyond it the result is clamped: 1e-7, at -70 dB,
// gives 0, and 400 over 100 samples, a mean of 4, gives 1. No samples and pure silence both give
// 0, with no division by zero or logarithm of zero showing through.
TEST(InputLevelMeterTest, PowerMapsOntoTheMetersRange)
{
    struct Row
    {
        double sumOfSquares;
        qint64 count;
        double expected;
    };
    for (const Row &row : {Row{0, 0, 0}, Row{0, 100, 0}, Row{100, 100, 1}, Row{1e-7 * 100, 100, 0},
                           Row{1e-3 * 100, 100, 0.5}, Row{400, 100, 1}}) {
        EXPECT_NEAR(InputLevelMeter::fraction(row.sumOfSquares, row.count), row.expected, 1e-9)
            << row.sumOfSquares << "/" << row.count;
    }
}

// Two virtual microphones on a private server: the second is picked, its
// level moves while espeak-ng speaks into it, and the first stays quiet.
TEST(MicrophoneSettingsViewModelTest, ThePickedVirtualMicrophonesLevelMovesWhileSpeechPlaysIntoIt)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto first = pulse->addMicrophone(QStringLiteral("first-mic"));
    const auto second = pulse->addMicrophone(QStringLiteral("second-mic"));
    ASSERT_TRUE(first && second);
    // The first microphone is made the default so that reaching the second takes a real choice in
    // the picker.
    ASSERT_TRUE(pulse->setDefaultSource(first->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("testing the second microphone, one two three, testing"), speech));

    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    // Granted from the start, as the level is expected to run here without a request.
    FakePermissionsService permissions({{PermissionKind::microphone, PermissionStatus::granted}});
    TestUserDefaults defaults;
    MicrophoneSettingsViewModel viewModel(permissions, context, *defaults);
    InputDevicePickerViewModel &picker = *viewModel.picker();
    // The device list arrives from the server after construction; at least two is asked for,
    // leaving room for other sources.
    ASSERT_TRUE(waitUntil([&] { return picker.devices().size() >= 2; }, 10s));
    // PulseAudio gives every sink a monitor source, including the sinks that feed the virtual
    // microphones; the picker must leave those out.
    for (const AudioInputDevice &device : picker.devices())
        EXPECT_FALSE(device.id.endsWith(QStringLiteral(".monitor"))) << device.id.toStdString();
    // The system default entry is measured at once: the default source.
    ASSERT_TRUE(waitUntil([&] { return viewModel.isLevelActive(); }, 10s));

    int secondIndex = -1;
    for (std::size_t i = 0; i < picker.devices().size(); ++i) {
        // Entry 0 is the system default, so the device at position i is entry i + 1: the device at
        // position 1 is chosen as 2. If no name matches, the index stays -1 and the assertion
        // below stops the test.
        if (picker.devices()[i].id == second->sourceName)
            secondIndex = int(i) + 1;
    }
    ASSERT_GT(secondIndex, 0);
    picker.choose(secondIndex);
    // The source name is stored rather than the index, which would point elsewhere once the device
    // list changed.
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), second->sourceName);
    ASSERT_TRUE(waitUntil([&] { return viewModel.isLevelActive(); }, 10s));

    // The peak is gathered from the change signal, connected before playback starts, since a short
    // loud moment could fall between two polls of the level.
    double loudest = 0;
    QObject::connect(&viewModel, &MicrophoneSettingsViewModel::levelChanged,
                     [&] { loudest = std::max(loudest, viewModel.level()); });
    auto player = pulse->play(speech, second->feedSinkName);
    ASSERT_TRUE(player);
    EXPECT_TRUE(waitUntil([&] { return loudest > 0.3; }, 20s)) << "loudest " << loudest;
    // The fall to silence is awaited only after the player has ended, so a pause between words is
    // not taken for it.
    player->waitForFinished(30000);
    // Once the speech ends the meter falls back to silence.
    EXPECT_TRUE(waitUntil([&] { return viewModel.level() < 0.1; }, 10s)) << viewModel.level();
}

TEST(MicrophoneSettingsViewModelTest, AStoredDeviceThatIsNotConnectedIsKept)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addMicrophone(QStringLiteral("desk-mic")));
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    // Stored before the view model is built, so that it starts with a device the server does not
    // know.
    defaults->setValue(RecordingSettings::inputDevice, QStringLiteral("unplugged-usb-mic"));
    {
        MicrophoneSettingsViewModel viewModel(permissions, context, *defaults);
        // Waiting for a real device list makes the -1 below the outcome of a name not found in it,
        // not of a list still empty.
        ASSERT_TRUE(waitUntil([&] { return !viewModel.picker()->devices().empty(); }, 10s));
        // No entry is selected, not even the system default at 0, so the pane does not pass off
        // another device as the stored one.
        EXPECT_EQ(viewModel.picker()->selectedIndex(), -1);
        EXPECT_FALSE(viewModel.isLevelActive());
    }
    // Read after the view model is destroyed, so a write made while it is torn down would be
    // noticed too.
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), QStringLiteral("unplugged-usb-mic"));
}

TEST(MicrophoneScreenTest, ThePaneIsDrawnInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-microphone-light", ScreenFixture::Scheme::light},
                           Row{"settings-microphone-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QStringLiteral("settings.microphone"), {640, 420}, row.scheme);
        ASSERT_NE(view, nullptr);
        // The cast gives null if the fixture built the screen on another type, which the next line
        // turns into a failure.
        auto *viewModel = qobject_cast<MicrophoneSettingsViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !viewModel->isBusy(); }));
        // The demo grants nothing yet: the request button shows.
        QQuickItem *action = fixture.item(QStringLiteral("permissionAction"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        ASSERT_NE(fixture.item(QStringLiteral("inputDevicePicker")), nullptr);
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The grabbed image is in device pixels: at a ratio of 2 the 640 by 420 view gives 1280 by
        // 840.
        EXPECT_EQ(image.size(), QSize(640, 420) * fixture.window()->devicePixelRatio());
    }
}

} // namespace
