// The main screens of the real program over a library of 20 000 transcripts
// made this week (each with its recording and three segments by two people,
// every tenth a dictation), with the kit's stall watchdog on: opening each
// screen from the sidebar's shortcuts never keeps the GUI thread from its
// event loop for longer than the kit allows, and where it did, the failure
// names the screen and where the thread was.
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ScreenProgram.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <iostream>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr int kTranscripts = 20'000;

// One transaction: the kit saves the context once.
void seedLargeLibrary(ModelContext &context)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto ana = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"), QStringLiteral("#6EA8FF"));
    auto bo = Speaker::make(QUuid::createUuid(), QStringLiteral("Bo"), QStringLiteral("#E58A5B"));
    context.insert(ana);
    context.insert(bo);
    const QStringList lines{QStringLiteral("The budget review moved to Friday and the launch stays."),
                            QStringLiteral("Then the design freeze is on Wednesday, as planned."),
                            QStringLiteral("I will send the notes after the call.")};
    for (int i = 0; i < kTranscripts; ++i) {
        // Spread over the last few hours, so all of them count for this week.
        const QDateTime created = now.addSecs(-i);
        auto recording = Recording::make();
        recording->setTitle(QStringLiteral("Conversation %1").arg(i));
        recording->setCreatedAt(created);
        recording->setDurationSeconds(12);
        recording->setSource(i % 10 == 0 ? RecordingSource::dictation : RecordingSource::microphone);
        context.insert(recording);
        auto transcript = Transcript::make();
        context.insert(transcript);
        transcript->setRecording(recording);
        transcript->setCreatedAt(created);
        transcript->setStatus(TranscriptStatus::complete);
        double start = 0;
        for (const QString &text : lines) {
            auto segment = Segment::make(QUuid::createUuid(), start, start + 4, text);
            context.insert(segment);
            segment->setTranscript(transcript);
            segment->setSpeaker(int(start) % 8 == 0 ? ana : bo);
            start += 4;
        }
    }
}

} // namespace

// The library is seeded without a search index, as a new or migrated store
// is, so the launch also catches the index up (away from the GUI thread)
// while the screens open. Every read of the library is off the GUI thread,
// and a chosen destination's items are made a slice per frame, as the split
// view itself is at launch.
TEST(LargeLibraryProgram, TheMainScreensOpenWithoutBlockingTheGuiThread)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.InputFinishesLoading")});
    QElapsedTimer seeding;
    seeding.start();
    program.seed(seedLargeLibrary);
    std::cout << "seeded " << kTranscripts << " transcripts in " << seeding.elapsed() << " ms\n";
    ASSERT_TRUE(program.start());
    // Home, the first screen, is made a slice per frame too: a shortcut
    // pressed before it shows would make the rest of it at once, which is
    // not the screen the shortcut opens. A person starts once they see it.
    ASSERT_TRUE(program.waitForShown(QStringLiteral("homeRecents")));

    struct Screen
    {
        const char *keys;
        const char *destination;
    };
    qsizetype seen = 0;
    for (const Screen &screen : {Screen{"ctrl+2", "queue"}, Screen{"ctrl+3", "transcriptions"},
                                 Screen{"ctrl+4", "dictations"}, Screen{"ctrl+5", "search"}}) {
        SCOPED_TRACE(screen.destination);
        const QString selected = QStringLiteral("Selected %1").arg(QString::fromLatin1(screen.destination));
        program.press(QString::fromLatin1(screen.keys));
        ASSERT_TRUE(program.waitForLog(selected, 60s));
        program.screenshot(QStringLiteral("large-library-%1").arg(QString::fromLatin1(screen.destination)));
        const QStringList stalls = program.stalls().mid(seen);
        seen += stalls.size();
        EXPECT_TRUE(stalls.isEmpty()) << "opening " << screen.destination << " blocked the GUI thread:\n"
                                      << stalls.join(u'\n').toStdString();
    }
}
