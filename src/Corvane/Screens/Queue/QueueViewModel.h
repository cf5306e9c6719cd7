#pragma once

// The state behind the queue: the recordings that wait for transcription
// (pending and not in the trash), newest first, as keyed rows that follow
// every save — "recordingId", "title" (the untitled memo text for a blank
// title), "status" (awaiting, with the length when there is one, upper-cased),
// "isTranscribing" and "progress" (the pipeline's, 0…1, while it runs).
//
// transcribe() runs the recording pipeline's voice-memo entry on the pending
// recording itself, with a fresh pipeline for each run: the pipeline fills
// that recording with the transcript and clears its pending flag. A second
// press on a recording that is running does nothing; different recordings
// run side by side. A recording without a readable audio file fails with the
// audio-unavailable error and stays pending; a run that ends without a
// transcript fails with the transcription error. A success publishes
// lastTranscribedId and switches the sidebar to the library.
//
// While captures run, `jobs` lists them in the coordinator's order, keyed by
// capture id: "jobId", "filename" (the title, or the untitled meeting / memo
// text), "progress" (always 0: a capture's own transcription progress is not
// shown here) and "status" (the phase, and for a recording or paused capture
// " · m:ss" of its elapsed time). `stats` holds this week's numbers
// (QueueWeeklyStats: "label", "value"), fetched again after every save that
// touches transcripts, their segments, recordings or speakers. A run continues
// when the page is closed (the pipeline finishes its save); nothing touches
// the view model after that. Main thread only.

#include "Corvane/AppState/ActiveRecordingDescriptor.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AppCoordinator;
class ModelContainer;
class RecordingPipeline;

class QueueViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *pending READ pending CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *jobs READ jobs CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *stats READ stats CONSTANT FINAL)
    Q_PROPERTY(QString lastTranscribedId READ lastTranscribedId NOTIFY lastTranscribedIdChanged FINAL)
    Q_PROPERTY(bool canTranscribe READ canTranscribe CONSTANT FINAL)

public:
    using MakePipeline = std::function<std::unique_ptr<RecordingPipeline>()>;

    struct Services
    {
        ModelContainer &store;
        AppCoordinator *coordinator = nullptr; // the sidebar switch after a success; may be null
        MakePipeline makePipeline{};           // none: nothing can be transcribed (the button hides)
        QUrl recordingsDirectory{};            // where moved audio files are looked for
        ActiveRecordingsCoordinator *activeRecordings = nullptr; // the running captures; none: no jobs
    };

    explicit QueueViewModel(Services services, QObject *parent = nullptr);
    ~QueueViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &value);
    RowListModel *pending() { return m_pending.get(); }
    RowListModel *jobs() { return &m_jobs; }
    RowListModel *stats() { return m_stats.get(); }
    QString lastTranscribedId() const { return m_lastTranscribedId; }
    bool canTranscribe() const { return bool(m_services.makePipeline); }
    bool isTranscribing(const QString &recordingId) const { return m_transcribing.contains(recordingId); }

    Q_INVOKABLE void transcribe(const QString &recordingId);

    // "AWAITING TRANSCRIPTION" alone for no length, else followed by " · m:ss".
    static QString statusText(double seconds);
    // A running capture's line: its phase, then " · m:ss" unless transcribing.
    static QString jobStatus(const ActiveRecordingDescriptor &descriptor);

Q_SIGNALS:
    void searchTextChanged();
    void lastTranscribedIdChanged();
    // After each run that started, successful or not (for tests and the page).
    void transcriptionFinished(const QString &recordingId, bool succeeded);

private:
    std::vector<RowListModel::Row> fetchRows();
    void updateJobs();
    void finish(const QString &recordingId, const QString &transcriptId);

    Services m_services;
    QString m_searchText;
    QString m_lastTranscribedId;
    QSet<QString> m_transcribing;
    QHash<QString, double> m_progress;
    std::unique_ptr<RecordListModel> m_pending;
    QPointer<ActiveRecordingsCoordinator> m_activeRecordings;
    RowListModel m_jobs;
    std::unique_ptr<RecordListModel> m_stats;
};

} // namespace Corvane
