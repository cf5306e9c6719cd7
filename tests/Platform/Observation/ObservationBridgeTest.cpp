/*
 * Checks one-shot tracking of property reads and the bridge that builds a repeating refresh on the
 * same idea. A tracking runs its read function, notes the properties read, and calls back on the
 * first later write to one of them unless its token was cancelled. The bridge applies once when
 * constructed, then again from the event loop after a write, so its tests have to spin the loop
 * before they count refreshes.
 */
#include "ObservedNote.h"
#include "Platform/Observation/ObservationBridge.h"
#include "Platform/Observation/ObservationTracking.h"

#include "support/RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(ObservationTrackingTest, CancellingEndsTheTrackingBeforeAnyWrite)
{
    ObservedNote note;
    CancellationSource source;
    int changes = 0;
    // The value is discarded because the read itself is what registers the title with the
    // tracking.
    ObservationTracking::track([&] { (void)note.title(); }, [&] { ++changes; }, source.token());
    source.cancel();
    note.setTitle(QStringLiteral("after cancel"));
    EXPECT_EQ(changes, 0);

    // A token cancelled before tracking starts tracks nothing.
    ObservationTracking::track([&] { (void)note.title(); }, [&] { ++changes; }, source.token());
    note.setTitle(QStringLiteral("again"));
    EXPECT_EQ(changes, 0);
}

TEST(ObservationTrackingTest, ATrackingThatFiredIgnoresALaterCancel)
{
    ObservedNote note;
    CancellationSource source;
    int changes = 0;
    ObservationTracking::track([&] { (void)note.title(); }, [&] { ++changes; }, source.token());
    note.setTitle(QStringLiteral("x"));
    source.cancel();
    // The callback ran inside setTitle(), with no event loop needed; the cancel must not run it a
    // second time.
    EXPECT_EQ(changes, 1);
}

TEST(ObservationTrackingTest, TheTrackingDoesNotOutliveTheObjectsItWatches)
{
    // onChange's captures go with the last watched object, cancelled or not.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    CancellationSource source;
    {
        ObservedNote note;
        ObservationTracking::track([&] { (void)note.title(); }, [held] { ++*held; }, source.token());
        // From here only the tracking's copy of the callback keeps the integer alive, so `watch`
        // shows when that copy is released. The source outlives the note and is never cancelled,
        // so its token must not hold the callback either.
        held.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(ObservationBridgeTest, AWriteRefreshesOnceAfterItIsDoneAndKeepsTracking)
{
    ObservedNote note;
    note.setTitle(QStringLiteral("first"));
    QStringList seen;
    ObservationBridge bridge([&] { seen << note.title(); });
    QSignalSpy changed(&bridge, &ObservationBridge::changed);
    EXPECT_EQ(seen, QStringList{QStringLiteral("first")}) << "applied at once";

    // Two writes in one turn of the event loop: one refresh, with the final value.
    note.setTitle(QStringLiteral("second"));
    note.setTitle(QStringLiteral("third"));
    EXPECT_EQ(changed.count(), 0) << "never while the writer is still writing";
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    // "second" is missing because the refresh reads the title when it runs, not when it was
    // queued.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));

    // Still tracking after the refresh; a property it never read is no change.
    note.setBody(QStringLiteral("unread"));
    note.setTitle(QStringLiteral("fourth"));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 2; }));
    EXPECT_EQ(seen.last(), QStringLiteral("fourth"));
    spinFor(20ms);
    EXPECT_EQ(changed.count(), 2);
}

TEST(ObservationBridgeTest, NoRefreshAfterCancelOrDestruction)
{
    // A null function marks the case that cancels after the write; the other two act before it.
    const std::pair<const char *, std::function<void(std::unique_ptr<ObservationBridge> &)>> endings[] = {
        {"cancel", [](auto &bridge) { bridge->cancel(); }},
        {"cancel between the write and the refresh", nullptr},
        {"destroy", [](auto &bridge) { bridge.reset(); }},
    };
    for (const auto &[label, end] : endings) {
        SCOPED_TRACE(label);
        // The note and the counter are declared before the bridge, so they outlive the lambda that
        // refers to them.
        ObservedNote note;
        int applied = 0;
        auto bridge = std::make_unique<ObservationBridge>([&] {
            (void)note.title();
            ++applied;
        });
        if (end)
            end(bridge);
        note.setTitle(QStringLiteral("changed"));
        if (!end)
            bridge->cancel(); // the refresh is already queued
        spinFor(20ms);
        // The one application is the constructor's own.
        EXPECT_EQ(applied, 1);
        // The "destroy" case leaves a null pointer, so there is nothing to ask.
        if (bridge) {
            EXPECT_FALSE(bridge->isActive());
        }
    }
}
