#pragma once

// Imports audio and video files dropped on a screen. A drop of file links is
// checked item by item: the first link whose extension cannot be imported is
// reported (one report per drop), the others are queued. A drop that carries
// only bytes (audio from another program, no file behind it) is first
// written into the app's recordings folder, in a folder of its own, under its
// name when that is one plain file name (a name with separators, control
// characters, "." or ".." is refused) or the default name when it has none.
//
// Every accepted file then shows "queued" and goes, one after another in the
// order of the drop, to a new pipeline of its own. The library keeps its own
// copy of a dropped file (in the same folder as dropped bytes, copied off the
// main thread when its turn comes), so the recording's audio stays when the
// original is moved or deleted; a copy that fails (a full disk) is reported
// and nothing is transcribed, and the copy of a run that saved nothing goes
// again; the toast shows success
// when the transcript was saved and failure when the run saved nothing, or
// when no pipeline can be made. A file that cannot be read is reported as a
// failure. Drops that arrive while one is still being transcribed wait their
// turn. Main thread.

#include "Corvane/Pipeline/VoiceMemoTranscriptionRunner.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>

namespace Corvane {

class DropResultToastViewModel;

class AudioDropTargetViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    // A new pipeline for one file; empty when the app has none (previews).
    using PipelineMaker = std::function<std::unique_ptr<VoiceMemoTranscriptionRunner>()>;

    // `toast` may be null (the drop target works silently); it must outlive
    // the view model. Copies of dropped bytes go under `copyFolder`.
    AudioDropTargetViewModel(PipelineMaker makePipeline, DropResultToastViewModel *toast, QString copyFolder,
                             QObject *parent = nullptr);

    // Whether a drag offering these links or types can be dropped here.
    Q_INVOKABLE bool accepts(const QList<QUrl> &urls, const QStringList &formats) const;
    // A drop of links; false when there is nothing in it.
    Q_INVOKABLE bool dropUrls(const QList<QUrl> &urls);
    // A drop of bytes only; `suggestedName` may be empty.
    Q_INVOKABLE bool dropData(const QByteArray &bytes, const QString &suggestedName);

    static bool isImportable(const QString &fileName);

Q_SIGNALS:
    // The last file queued so far has been through its pipeline.
    void idle();

private:
    struct Job
    {
        QString path;
        QString name;
        bool inCopyFolder = false; // dropped bytes, written there already
    };

    void enqueue(Job job);
    QCoro::Task<void> drain(CancellationToken token);

    PipelineMaker m_makePipeline;
    DropResultToastViewModel *m_toast;
    QString m_copyFolder;
    std::deque<Job> m_jobs;
    bool m_draining = false;
    Logger m_log;
};

} // namespace Corvane
