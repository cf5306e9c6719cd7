/*
 * Runs the input device catalog against a private PulseAudio server, where devices appear and
 * vanish as modules are loaded and unloaded, and checks the lists it publishes, its choice of
 * device and its static lookups under concurrent use. Published lists arrive on a channel;
 * nextList reads them while the event loop keeps turning, and idsOf reduces them to ids for
 * comparison. A virtual input takes two modules, a null sink and then a remap source over that
 * sink's monitor, so the sink has to be loaded first. The choice of a device is checked on plain
 * values and needs no server.
 */
#include "Platform/Audio/PulseContext.h"
#include "Recording/AudioDeviceCatalog.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An empty optional means that no list came within the timeout, which is not the same as a list
// that holds no devices.
std::optional<std::vector<AudioInputDevice>> nextList(const AsyncChannel<std::vector<AudioInputDevice>> &changes,
                                                      std::chrono::milliseconds timeout = 5s)
{
    if (!waitUntil([&] { return changes.bufferedCount() > 0; }, timeout))
        return std::nullopt;
    return changes.tryReceive();
}

QStringList idsOf(const std::vector<AudioInputDevice> &devices)
{
    QStringList ids;
    for (const auto &device : devices)
        ids << device.id;
    return ids;
}

} // namespace

TEST(AudioDeviceCatalog, PublishesTheFirstListThenEveryChangeAsDevicesComeAndGo)
{
    CORVANE_REQUIRE_PULSE(pulse);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    // A long poll: the server's events alone must make changes visible at once.
    AudioDeviceCatalog catalog(context, 60s);
    // Taken before the modules are loaded, so the initial list shows the server without the
    // headset.
    const auto changes = catalog.changes();

    const auto first = nextList(changes);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty()) << "monitors are not input devices: " << idsOf(*first).join(u' ').toStdString();

    // The null sink brings only a monitor, which the catalog does not list; the remap source turns
    // that monitor into a source of its own, and this one counts as an input device.
    const auto headsetModule = pulse->loadModule(QStringLiteral("module-null-sink"),
                                                 {QStringLiteral("sink_name=headset-feed")});
    ASSERT_TRUE(headsetModule);
    const auto remap = pulse->loadModule(QStringLiteral("module-remap-source"),
                                         {QStringLiteral("master=headset-feed.monitor"),
                                          QStringLiteral("source_name=headset"), QStringLiteral("channels=1"),
                                          QStringLiteral("source_properties=device.description=Headset")});
    ASSERT_TRUE(remap);
    std::optional<std::vector<AudioInputDevice>> added;
    // An intermediate list may come before the one that names the headset, so lists are read one
    // by one, up to 100 ms for each, until it turns up.
    ASSERT_TRUE(waitUntil(
        [&] {
            added = nextList(changes, 100ms);
            return added && idsOf(*added).contains(QStringLiteral("headset"));
        },
        5s));
    ASSERT_EQ(added->size(), 1u);
    EXPECT_EQ(added->front().name, QStringLiteral("Headset"));
    EXPECT_TRUE(AudioDeviceCatalog::deviceID(QStringLiteral("headset"), *context));
    EXPECT_FALSE(AudioDeviceCatalog::deviceID(QStringLiteral("no-such-source"), *context));

    // The default input moving away from the device and back is a change
    // each time (the settings are the one place that moves it).
    for (const bool headsetIsDefault : {false, true}) {
        // With false the default goes to the feed's monitor, which is not listed, so the headset
        // stays the only entry but loses its mark; with true it gets the mark back. The size is 1
        // both times, and only isDefault tells the two lists apart.
        ASSERT_TRUE(pulse->setDefaultSource(headsetIsDefault ? QStringLiteral("headset")
                                                             : QStringLiteral("headset-feed.monitor")));
        std::optional<std::vector<AudioInputDevice>> changed;
        EXPECT_TRUE(waitUntil(
            [&] {
                changed = nextList(changes, 100ms);
                return changed && changed->size() == 1 && changed->front().isDefault == headsetIsDefault;
            },
            5s))
            << headsetIsDefault;
    }

    // The feed sink stays loaded, so an empty list also shows that its monitor still does not
    // count.
    ASSERT_TRUE(pulse->unloadModule(*remap));
    std::optional<std::vector<AudioInputDevice>> removed;
    ASSERT_TRUE(waitUntil(
        [&] {
            removed = nextList(changes, 100ms);
            return removed && removed->empty();
        },
        5s));
    // No list is published twice in a row.
    spinFor(300ms);
    // Nothing has changed since the last list, so neither this poll nor a late event during the
    // wait above may have put another one on the channel.
    catalog.poll();
    EXPECT_EQ(changes.bufferedCount(), 0u);
}

TEST(AudioDeviceCatalog, ResolvesThePreferredDeviceElseTheDefaultElseTheFirst)
{
    // The default stands second on purpose of the cases below: falling back to the default and
    // falling back to the first entry then give different ids.
    const std::vector<AudioInputDevice> devices = {
        {QStringLiteral("usb"), QStringLiteral("USB"), false},
        {QStringLiteral("builtin"), QStringLiteral("Built-in"), true},
    };
    struct Case
    {
        const char *name;
        QString preferred;
        std::vector<AudioInputDevice> devices;
        std::optional<QString> expected;
    };
    // "gone" matches no entry, so builtin wins by its default mark although usb stands first. With
    // devices[0] alone nothing is marked, and usb is taken as the first. An empty list resolves to
    // nothing, even with a preference set.
    const Case cases[] = {
        {"preferred present", QStringLiteral("usb"), devices, QStringLiteral("usb")},
        {"preferred gone", QStringLiteral("gone"), devices, QStringLiteral("builtin")},
        {"no preference", QString(), devices, QStringLiteral("builtin")},
        {"no default", QString(), {devices[0]}, QStringLiteral("usb")},
        {"no devices", QStringLiteral("usb"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = AudioDeviceCatalog::resolveDevice(c.preferred, c.devices);
        EXPECT_EQ(resolved ? std::optional<QString>(resolved->id) : std::nullopt, c.expected);
    }
}

TEST(AudioDeviceCatalog, StaticOperationsAnswerFromAnyThreadWhileACatalogRuns)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto feed = pulse->loadModule(QStringLiteral("module-null-sink"), {QStringLiteral("sink_name=desk-feed")});
    ASSERT_TRUE(feed);
    const auto desk = pulse->loadModule(
        QStringLiteral("module-remap-source"),
        {QStringLiteral("master=desk-feed.monitor"), QStringLiteral("source_name=desk"), QStringLiteral("channels=1")});
    ASSERT_TRUE(desk);
    ASSERT_TRUE(pulse->setDefaultSource(QStringLiteral("desk")));
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    AudioDeviceCatalog catalog(context, 100ms); // polls the same connection meanwhile
    const auto expectedDefault = AudioDeviceCatalog::defaultInputDeviceID(*context);
    ASSERT_TRUE(expectedDefault);
    // The lookup by name and the lookup of the default must agree here, because the workers use
    // this one id as the reference for both.
    ASSERT_EQ(AudioDeviceCatalog::deviceID(QStringLiteral("desk"), *context), expectedDefault);

    // Workers ask at the same time over the one connection.
    constexpr int kThreads = 4, kRounds = 25;
    // Workers only count; the expectation is made after the joins, when the number can no longer
    // change.
    std::atomic<int> wrong{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // The default is set to the value it already has, so a worker's write does not
                // alter what the others read. Evaluation stops at the first mismatch, so a round
                // adds at most 1 and the total cannot pass 4 x 25 = 100.
                if (AudioDeviceCatalog::defaultInputDeviceID(*context) != expectedDefault
                    || AudioDeviceCatalog::deviceID(QStringLiteral("desk"), *context) != expectedDefault
                    || AudioDeviceCatalog::deviceID(QStringLiteral("no-such-source"), *context).has_value()
                    || !AudioDeviceCatalog::setDefaultInputDevice(*expectedDefault, *context))
                    ++wrong;
            }
            ++finished;
        });
    }
    // The main thread keeps serving the catalog's events while they run.
    EXPECT_TRUE(waitUntil([&] { return finished.load() == kThreads; }, 60s));
    // Reached even when the wait above timed out, as EXPECT does not leave the test: destroying a
    // std::thread that was not joined would terminate the program.
    for (auto &worker : workers)
        worker.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(catalog.inputDevices().size() >= 1u);
    // Reverse order of loading: the remap source goes before the sink whose monitor it reads.
    pulse->unloadModule(*desk);
    pulse->unloadModule(*feed);
}
