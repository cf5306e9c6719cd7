// Records as observed objects: every write through a record's accessors
// notifies before and after, tracked reads hear of the properties they read,
// and loading a record from the store notifies nothing.

#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Models/Speaker.h"
#include "Platform/Observation/ObservationTracking.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

TEST(RecordObservation, EveryWriteNotifiesBeforeAndAfterEvenWhenTheValueIsEqual)
{
    auto recording = Recording::make();
    // Set before the observer is added, so this write is not recorded and the next one stores an
    // equal value.
    recording->setTitle(QStringLiteral("same"));
    std::vector<ObservationNotice> notices;
    auto token = recording->observationRegistrar().addObserver(
        [&](const ObservationNotice &notice) { notices.push_back(notice); });
    recording->setTitle(QStringLiteral("same"));
    // One write gives two notices, willSet and then didSet; the setter does not skip them when old
    // and new values match.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].phase, ObservationPhase::willSet);
    EXPECT_EQ(notices[1].phase, ObservationPhase::didSet);
    EXPECT_EQ(notices[0].property, Recording::Keys::title.index);
    EXPECT_EQ(notices[0].subject, recording.get());

    // Reads notify nothing.
    notices.clear();
    (void)recording->title();
    EXPECT_TRUE(notices.empty());
}

// The untouched counter after the first two writes shows that a tracking is bound to both the
// record and the property. A write to another property, or to the same property of another record,
// leaves it armed.
TEST(RecordObservation, ATrackedReadIsToldOfAWriteOfThatPropertyOnly)
{
    auto recording = Recording::make();
    auto other = Recording::make();
    int changes = 0;
    ObservationTracking::track([&] { (void)recording->title(); }, [&] { ++changes; });
    recording->setDurationSeconds(4.0);   // not read
    other->setTitle(QStringLiteral("x")); // another record
    EXPECT_EQ(changes, 0);
    recording->setTitle(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
    recording->setTitle(QStringLiteral("y")); // told once per tracking
    EXPECT_EQ(changes, 1);
}

// A computed member has no property of its own to observe. It is tracked through the stored
// properties its code reads on that run, so a branch that returns early leaves the later
// properties untracked. Each case tracks one read, makes one write and expects one callback or
// none.
TEST(RecordObservation, ComputedMembersTrackTheStoredPropertiesTheyRead)
{
    struct Case
    {
        const char *name;
        std::function<void()> read;
        std::function<void()> write;
        bool notifies;
    };
    auto speaker = Speaker::make();
    auto recording = Recording::make();
    const Case cases[] = {
        {"isUser reads role", [&] { (void)speaker->isUser(); }, [&] { speaker->setRole(QStringLiteral("user")); },
         true},
        {"isUser does not read name", [&] { (void)speaker->isUser(); },
         [&] { speaker->setName(QStringLiteral("Ada")); }, false},
        {"pending reads the flag", [&] { (void)Recording::isPendingTranscription(*recording); },
         [&] { recording->setTranscriptionPending(true); }, true},
        {"a dictation check of another source never reads deletedAt",
         [&] { (void)Recording::isActiveDictation(*recording); },
         [&] { recording->setDeletedAt(QDateTime::currentDateTimeUtc()); }, false},
    };
    // Trackings that never fire stay registered: their counters outlive the loop.
    std::vector<int> changes(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index is captured by value, so a tracking left over from an earlier case would add
        // to its own counter and not to the current one. The speaker and the recording are shared
        // between cases, which makes such leftovers possible.
        ObservationTracking::track(cases[i].read, [&changes, i] { ++changes[i]; });
        cases[i].write();
        EXPECT_EQ(changes[i], cases[i].notifies ? 1 : 0) << cases[i].name;
    }
}

// No observer can be attached before the loaded record exists, so the test looks at the change
// flags of the record and its context instead.
TEST(RecordObservation, MaterialisingARecordNotifiesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    {
        // This container goes out of scope before the store is opened again, so the second one has
        // to build the record from the file and cannot hand back the object inserted here.
        auto container = openStore(path);
        container->mainContext().insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 2.0,
                                                        std::nullopt, RecordingSource::dictation,
                                                        QStringLiteral("stored")));
        container->mainContext().save();
    }
    auto container = openStore(path);
    // Exactly one record was saved, so front() is that one.
    auto recording = container->mainContext().fetch<Recording>().front();
    EXPECT_EQ(recording->title(), QStringLiteral("stored"));
    EXPECT_FALSE(recording->hasChanges()); // nothing was written through the write path
    EXPECT_FALSE(container->mainContext().hasChanges());
}

} // namespace
