#pragma once

// What runs beside a meeting capture while it records: live recognition of
// the microphone, shown as the meeting's live transcript, and the live summary
// engine fed with the recognised segments, whose every refresh is stored as
// the meeting's `liveSummary` (so the meeting page redraws it).
//
// Both start when the lifecycle reports a capture began and stop when it
// reports the capture finalized or failed; a capture that begins while
// another's run is still up replaces that run. Stopping waits for both
// engines to wind down; a session destroyed while a run is up cancels its
// readers and still stops both engines, so no engine keeps listening.
//
// Without a recognition engine (no streaming model, no audio server) the
// summary still runs on an empty segment stream and the transcript stays
// empty; a refresh the summary engine reports as failed is logged and the
// stored summary stays as it was. A summary the store refuses is logged and
// taken back out of the context. Main thread only.
//
// A run's meeting becomes the sidebar's open meeting (when given the
// settings), so the page with its live tab is one click away while the
// meeting records: nothing else names a meeting that has just begun.

#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngine.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Transcription/StreamingTranscriptionEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AppEventBus;
class ModelContext;
class UserDefaults;

class MeetingLiveSession : public QObject
{
    Q_OBJECT

public:
    // The recognition engine for a new run; null when none can run here.
    using TranscriberSource = std::function<QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>>()>;
    // The summary engine, read when a run starts (it may be chosen after the
    // session is made); null runs no summary.
    using SummarySource = std::function<std::shared_ptr<LiveSummaryEngine>()>;

    struct Dependencies
    {
        ModelContext &context;
        SummarySource summary;
        TranscriberSource transcriber;
        // Where the sidebar's open meeting is kept; null leaves it alone.
        UserDefaults *defaults = nullptr;
    };

    explicit MeetingLiveSession(Dependencies dependencies, QObject *parent = nullptr);
    ~MeetingLiveSession() override;

    // Follows the captures the bus reports until the session goes.
    void follow(AppEventBus &bus);

    // Starts the run for this meeting (ending any other run first).
    QCoro::Task<void> begin(PersistentIdentifier meeting);
    // Ends the run of this meeting, if it is the one running, once both
    // engines have stopped.
    QCoro::Task<void> end(PersistentIdentifier meeting);

    // The meeting the run is for, while one is up.
    std::optional<PersistentIdentifier> meeting() const;
    bool isRunning() const { return bool(m_run); }
    // Confirmed text, then the tentative tail, joined by spaces.
    QString transcript() const;
    // The run is up but nothing can recognise its words (no streaming model,
    // no audio server): its transcript stays empty until the capture ends.
    bool hearsNoWords() const;

Q_SIGNALS:
    void runningChanged();
    void transcriptChanged();

private:
    struct Run;

    QCoro::Task<void> stopRun(std::shared_ptr<Run> run);
    QCoro::Task<void> readTranscript(std::shared_ptr<Run> run, TranscriptionEventStream events);
    QCoro::Task<void> readSummary(std::shared_ptr<Run> run, LiveSummaryEventStream events);
    QCoro::Task<void> followBus(AppEventBus &bus, CancellationToken token);
    void storeSummary(const Run &run, const QString &text);

    Dependencies m_dependencies;
    std::shared_ptr<Run> m_run;
    CancellationSource m_alive;
    Logger m_log;
};

} // namespace Corvane
