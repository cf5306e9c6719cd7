#pragma once

// Transcribes the one-file recordings a previous run left pending: a
// dictation take cut off by a quit or a crash goes through the dictation
// entry, which completes the same row in the dictation history and delivers
// the text nowhere (the window it was meant for is long gone); one
// application's audio goes through the capture entry, which completes its
// row too. One run at a time, each with a pipeline of its own; a row that is
// in the trash, gone or no longer pending when its turn comes is skipped,
// and one whose run fails stays pending for the next launch (logged).
//
// Main thread.

#include "Corvane/Dictation/DictationEngineChoice.h"
#include "Corvane/Pipeline/DictationTranscriptionRunner.h"
#include "Corvane/Pipeline/SystemAudioTranscriptionRunner.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>

namespace Corvane {

class ModelContext;
class Recording;
class UserDefaults;

class PendingRecordingTranscriber : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ModelContext &modelContext;
        UserDefaults &defaults;
        std::function<std::unique_ptr<DictationTranscriptionRunner>()> makeDictationPipeline;
        // The engine of the stored dictation engine id, as a live take's.
        std::function<QCoro::Task<DictationEngineChoice>(QString engineID)> selectDictationEngine;
        std::function<std::unique_ptr<SystemAudioTranscriptionRunner>()> makeCapturePipeline;
        // Where a bookmark into a moved recordings folder is looked for.
        QUrl recordingsDirectory;
    };

    enum class Entry { dictation, appAudio };

    explicit PendingRecordingTranscriber(Dependencies dependencies, QObject *parent = nullptr);
    ~PendingRecordingTranscriber() override;

    // Queues one pending row; false when it is queued already or names no
    // audio file on disk (logged).
    bool enqueue(const std::shared_ptr<Recording> &recording, Entry entry);

    bool isIdle() const { return !m_running && m_queue.empty(); }

Q_SIGNALS:
    // After each run, whether the row lost its pending mark.
    void transcriptionFinished(const Corvane::PersistentIdentifier &recordingID, bool transcribed);
    void becameIdle();

private:
    struct Job
    {
        PersistentIdentifier recordingID;
        QUrl audioURL;
        Entry entry;
    };

    void runNext();
    QCoro::Task<void> transcribeDictation(std::shared_ptr<Recording> recording, Job job);
    QCoro::Task<void> transcribeAppAudio(std::shared_ptr<Recording> recording, Job job);
    void finish(const Job &job);
    static QCoro::Task<void> run(QPointer<PendingRecordingTranscriber> self, std::shared_ptr<Recording> recording,
                                 Job job);

    Dependencies m_deps;
    std::deque<Job> m_queue;
    QSet<PersistentIdentifier> m_scheduled;
    bool m_running = false;
    Logger m_log;
};

} // namespace Corvane
