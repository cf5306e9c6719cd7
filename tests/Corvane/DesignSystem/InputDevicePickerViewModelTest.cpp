/*
 * Checks how the microphone picker maps a stored device uid to a list index and back. Index 0 is
 * the entry for the default device, stored as an empty string, and the device at position i of the
 * list has index i + 1; a stored uid that is not listed gives -1. Device lists reach the view
 * model either directly through setDevices or over an AsyncChannel, where the tests have to wait
 * for delivery. The last test feeds it from a real catalog on a Pulse server instead of fixed
 * data.
 */
#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Platform/Audio/PulseContext.h"
#include "Recording/AudioDeviceCatalog.h"
#include "Recording/RecordingSettings.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;

namespace {

// The order matters: with the default entry in front, "usb-mic" is index 1 and "built-in" is index
// 2.
const std::vector<AudioInputDevice> kDevices{
    {QStringLiteral("usb-mic"), QStringLiteral("USB Microphone"), false},
    {QStringLiteral("built-in"), QStringLiteral("Built-in Audio"), true},
};

struct SelectionCase
{
    // The uid in the settings before the view model exists; empty means the default entry.
    const char *stored;
    // Position in the picker, counting the default entry as 0, or -1 when the stored uid matches
    // no device.
    int expectedIndex;
};

class InputDevicePickerSelection : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(InputDevicePickerSelection, StoredUidSelectsItsEntry)
{
    Testing::TestUserDefaults defaults;
    defaults->setValue(RecordingSettings::inputDevice, QString::fromLatin1(GetParam().stored));
    AsyncChannel<std::vector<AudioInputDevice>> channel;
    InputDevicePickerViewModel viewModel(channel, *defaults);
    viewModel.setDevices(kDevices);

    EXPECT_EQ(viewModel.selectedIndex(), GetParam().expectedIndex);
    // Showing the picker never rewrites the setting.
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), QString::fromLatin1(GetParam().stored));
}

// The unplugged headset must give -1 rather than fall back to 0, or the picker would show the
// default as chosen while the setting still names another device.
INSTANTIATE_TEST_SUITE_P(Table, InputDevicePickerSelection,
                         testing::Values(SelectionCase{"", 0}, SelectionCase{"usb-mic", 1},
                                         SelectionCase{"built-in", 2}, SelectionCase{"unplugged-headset", -1}));

// Starts from an unlisted uid, so the selection is -1 and the first choice is a real change.
TEST(InputDevicePickerViewModelTest, ChoosingWritesTheUidAndTheDefaultEntryWritesEmpty)
{
    Testing::TestUserDefaults defaults;
    defaults->setValue(RecordingSettings::inputDevice, QStringLiteral("unplugged-headset"));
    AsyncChannel<std::vector<AudioInputDevice>> channel;
    InputDevicePickerViewModel viewModel(channel, *defaults);
    viewModel.setDevices(kDevices);
    // Attached after setDevices, so the count covers the calls to choose alone.
    QSignalSpy selection(&viewModel, &InputDevicePickerViewModel::selectedIndexChanged);

    viewModel.choose(2);
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), QStringLiteral("built-in"));
    EXPECT_EQ(viewModel.selectedIndex(), 2);
    viewModel.choose(0);
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), QString());
    EXPECT_EQ(viewModel.selectedIndex(), 0);
    // With two devices the valid indices are 0 to 2, so 3 is the first one past the end. Such a
    // choice must leave both setting and selection alone.
    for (int outOfRange : {-1, 3, 100})
        viewModel.choose(outOfRange);
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), QString());
    // One signal for -1 to 2 and one for 2 to 0; the three refused choices add none.
    EXPECT_EQ(selection.count(), 2);
}

// The stored uid is what identifies the choice, so the index has to be worked out again whenever a
// new list arrives.
TEST(InputDevicePickerViewModelTest, ReorderedListsKeepTheSelectionOnTheDevice)
{
    Testing::TestUserDefaults defaults;
    defaults->setValue(RecordingSettings::inputDevice, QStringLiteral("built-in"));
    AsyncChannel<std::vector<AudioInputDevice>> channel;
    InputDevicePickerViewModel viewModel(channel, *defaults);
    channel.send(kDevices);
    // A sent list is not assumed to have arrived when send returns, hence the wait before reading
    // the index.
    ASSERT_TRUE(Testing::waitUntil([&] { return viewModel.devices().size() == 2; }, 5s));
    EXPECT_EQ(viewModel.selectedIndex(), 2);

    // With the two devices swapped, "built-in" moves from index 2 to index 1 without any call to
    // choose.
    channel.send({kDevices[1], kDevices[0]});
    ASSERT_TRUE(Testing::waitUntil([&] { return viewModel.selectedIndex() == 1; }, 5s));
    EXPECT_EQ(viewModel.devices().at(0).id, QStringLiteral("built-in"));

    // An empty list leaves the stored uid without a match, so the index drops to -1 instead of to
    // the default entry.
    channel.send({});
    ASSERT_TRUE(Testing::waitUntil([&] { return viewModel.devices().empty(); }, 5s));
    EXPECT_EQ(viewModel.selectedIndex(), -1);
}

TEST(InputDevicePickerViewModelTest, ListsTheServersMicrophonesButNotSinkMonitors)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk-mic"));
    ASSERT_TRUE(microphone);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    AudioDeviceCatalog catalog(context, 100ms);
    Testing::TestUserDefaults defaults;
    // Takes the catalog's channel before start, so the view model is already attached when the
    // first list is sent.
    InputDevicePickerViewModel viewModel(catalog.changes(), *defaults);
    catalog.start();

    const auto uids = [&] {
        QStringList result;
        for (const AudioInputDevice &device : viewModel.devices())
            result.append(device.id);
        return result;
    };
    // Other devices may be listed first, so this waits for the added microphone itself and not for
    // a list of some size.
    ASSERT_TRUE(Testing::waitUntil([&] { return uids().contains(microphone->sourceName); }, 10s));
    for (const QString &uid : uids())
        EXPECT_FALSE(uid.endsWith(QStringLiteral(".monitor"))) << uid.toStdString();
    EXPECT_EQ(viewModel.selectedIndex(), 0);

    // indexOf counts devices from 0, so 1 is added for the default entry: a microphone at position
    // 0 is chosen as index 1.
    viewModel.choose(int(uids().indexOf(microphone->sourceName)) + 1);
    EXPECT_EQ(defaults->value(RecordingSettings::inputDevice), microphone->sourceName);
}

} // namespace
