// The queue as the application shows it (the demo container and its own
// active-recordings coordinator): the empty state only when nothing waits and
// nothing runs; a running capture brings the in-flight rail with this week's
// numbers; waiting recordings stand above it; the column is 360 wide and
// centred. Screenshots in both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ScreenFixture.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Stores one finished recording made now, with a transcript of two segments by two different
// speakers, so a running capture has this week's numbers to show. With `withPending` a second
// recording joins it that is flagged as waiting and has no transcript, so it adds neither words
// nor voices.
void seedWeek(ModelContext &context, bool withPending)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"));
    auto grace = Speaker::make(QUuid::createUuid(), QStringLiteral("Grace"));
    context.insert(ada);
    context.insert(grace);
    auto recording = Recording::make(QUuid::createUuid(), now, 7500, std::nullopt, RecordingSource::microphone,
                                     QStringLiteral("Design review"));
    context.insert(recording);
    auto transcript = Transcript::make(QUuid::createUuid(), now);
    context.insert(transcript);
    transcript->setRecording(recording);
    auto first = Segment::make(QUuid::createUuid(), 0, 4, QStringLiteral("Let us start with the rail."));
    auto second = Segment::make(QUuid::createUuid(), 4, 8, QStringLiteral("It counts the jobs."));
    context.insert(first);
    context.insert(second);
    first->setSpeaker(ada);
    second->setSpeaker(grace);
    // Both segments already have their speakers here, and the single save below writes the whole
    // graph at once.
    transcript->setSegments({first, second});
    if (withPending) {
        auto waiting = Recording::make(QUuid::createUuid(), now.addSecs(-600), 61.4, std::nullopt,
                                       RecordingSource::microphone, QStringLiteral("Interview notes"));
        waiting->setTranscriptionPending(true);
        context.insert(waiting);
    }
    context.save();
}

// Two captures with new ids on each call. A caller that wants to find their items later has to
// keep the list it gave to the coordinator, since a second call would name other ids.
QList<ActiveRecordingDescriptor> captures()
{
    ActiveRecordingDescriptor meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Weekly planning");
    meeting.mode = ActiveRecordingDescriptor::Mode::meeting;
    meeting.elapsedSeconds = 245;
    // Title, mode and elapsed time stay at their defaults, so the rail also gets a job without a
    // title, 0.4 into its transcription.
    ActiveRecordingDescriptor memo;
    memo.id = QUuid::createUuid();
    memo.state = ActiveRecordingDescriptor::State::transcribing(0.4);
    return {meeting, memo};
}

// False both for an item that does not exist and for one that is hidden, so a section may be left
// unbuilt or merely invisible. `isVisible()` is also false when a parent is hidden.
bool shown(ScreenFixture &fixture, const char *name)
{
    QQuickItem *item = fixture.item(QString::fromLatin1(name));
    return item && item->isVisible();
}

} // namespace

TEST(QueueScreenshot, TheRailShowsWhileCapturesRun)
{
    struct Row
    {
        const char *name;
        bool pending;
        bool running;
        ScreenFixture::Scheme scheme;
    };
    // The four combinations of waiting and running in the light scheme, then the fullest one again
    // in the dark.
    const std::vector<Row> cases{
        {"queue-900x640-empty-light", false, false, ScreenFixture::Scheme::light},
        {"queue-900x640-pending-light", true, false, ScreenFixture::Scheme::light},
        {"queue-900x640-running-light", false, true, ScreenFixture::Scheme::light},
        {"queue-900x640-pending-running-light", true, true, ScreenFixture::Scheme::light},
        {"queue-900x640-pending-running-dark", true, true, ScreenFixture::Scheme::dark},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Recordings and captures are in place before the screen is shown, so its first state is
        // already the final one and no later update has to be awaited.
        seedWeek(fixture.store().mainContext(), row.pending);
        const QList<ActiveRecordingDescriptor> running = captures();
        if (row.running)
            fixture.services().recording.activeRecordings->setRecordings(running);
        QQuickItem *view = fixture.show(QStringLiteral("queue"), {900, 640}, row.scheme);
        ASSERT_NE(view, nullptr);

        // The finished recording is stored in every row, so the first row also proves that a
        // transcribed recording does not count as waiting.
        EXPECT_EQ(shown(fixture, "queueEmpty"), !row.pending && !row.running);
        EXPECT_EQ(shown(fixture, "queuePendingRail"), row.pending);
        EXPECT_EQ(shown(fixture, "queueInFlightRail"), row.running);
        if (row.running) {
            QQuickItem *rail = fixture.item(QStringLiteral("queueInFlightRail"));
            QQuickItem *body = fixture.item(QStringLiteral("queueBody"));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(rail->width(), 360);
            // The rail's left edge in the body's coordinates: in a body 900 wide it would stand at
            // (900 - 360) / 2 = 270.
            EXPECT_EQ(rail->mapToItem(body, {0, 0}).x(), (body->width() - 360) / 2) << "the column stands centred";
            EXPECT_TRUE(shown(fixture, "inFlightWeeklyStats"));
            // Each capture has an item named after its id, written without braces, which ties the
            // jobs on screen to this very list.
            for (const ActiveRecordingDescriptor &capture : running) {
                EXPECT_NE(fixture.item(QStringLiteral("inFlightJob_") + capture.id.toString(QUuid::WithoutBraces)),
                          nullptr);
            }
        }
        fixture.grab(QString::fromLatin1(row.name));
    }
}
