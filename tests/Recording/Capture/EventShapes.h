#pragma once

// The event sequences every recorder follows, as one table that the real
// recorders and their simulations both pass.

#include "Recording/AudioRecorder.h"
#include "StateReader.h"
#include "support/RunTask.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace Corvane::Testing {

struct EventShape
{
    const char *name;
    // Drives the recorder; failures the script expects are caught inside it.
    std::function<void(AudioRecorder &, AudioCaptureSource)> script;
    // "%1" stands for the recorder's name in failure texts.
    QStringList expected;
    bool needsPause = false;
};

// "finished(file:///…)" becomes "finished": the URL is checked elsewhere.
inline QStringList shapeOf(const std::vector<RecorderState> &states)
{
    QStringList out;
    for (const auto &state : states)
        out << (std::holds_alternative<RecorderEvent::Finished>(state) ? QStringLiteral("finished") : describe(state));
    return out;
}

inline std::vector<EventShape> eventShapes()
{
    using namespace std::chrono_literals;
    auto expectThrow = [](auto task) {
        bool threw = false;
        try {
            runTask(std::move(task), 20s);
        } catch (const TaskTimeout &) {
            throw;
        } catch (const std::exception &) {
            threw = true;
        }
        EXPECT_TRUE(threw);
    };
    return {
        {"start then stop",
         [](AudioRecorder &r, AudioCaptureSource s) {
             runTask(r.start(s), 20s);
             runTask(r.stop(), 20s);
         },
         {"starting", "recording", "stopping", "finished"}},
        {"stop before start",
         [expectThrow](AudioRecorder &r, AudioCaptureSource) { expectThrow(r.stop()); },
         {"failed(\"%1.stop called before start\")"}},
        {"start while running",
         [expectThrow](AudioRecorder &r, AudioCaptureSource s) {
             runTask(r.start(s), 20s);
             expectThrow(r.start(s));
             runTask(r.stop(), 20s);
         },
         // Refused without a word on the stream: the running capture's owner
         // never takes it for a failure of its own.
         {"starting", "recording", "stopping", "finished"}},
        {"two captures on one stream",
         [](AudioRecorder &r, AudioCaptureSource s) {
             runTask(r.start(s), 20s);
             runTask(r.stop(), 20s);
             runTask(r.start(s), 20s);
             runTask(r.stop(), 20s);
         },
         {"starting", "recording", "stopping", "finished", "starting", "recording", "stopping", "finished"}},
        {"pause and resume",
         [](AudioRecorder &r, AudioCaptureSource s) {
             runTask(r.start(s), 20s);
             runTask(r.pause(), 20s);
             runTask(r.resume(), 20s);
             runTask(r.stop(), 20s);
         },
         {"starting", "recording", "paused", "recording", "stopping", "finished"},
         /*needsPause=*/true},
    };
}

// Runs every shape on fresh recorders from `make`; `pauses` says whether the
// recorder reports pause and resume.
template<typename Make>
void checkEventShapes(const QString &recorderName, AudioCaptureSource source, bool pauses, Make make)
{
    for (const auto &shape : eventShapes()) {
        if (shape.needsPause && !pauses)
            continue;
        SCOPED_TRACE(shape.name);
        auto recorder = make();
        const auto states = recorder->state();
        shape.script(*recorder, source);
        QStringList expected;
        for (const QString &line : shape.expected)
            expected << (line.contains(QStringLiteral("%1")) ? line.arg(recorderName) : line);
        EXPECT_EQ(shapeOf(drainStates(states, std::chrono::milliseconds(200))), expected);
    }
}

} // namespace Corvane::Testing
