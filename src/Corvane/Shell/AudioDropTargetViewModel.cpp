/*
 * Turns drops into jobs and works them off one at a time. dropUrls() and dropData() sort out what
 * cannot be imported and hand the rest to enqueue(), which appends to m_jobs and starts drain()
 * unless one is running. drain() is a coroutine that takes a job, checks the file, gets a
 * pipeline, copies the audio if needed, waits for the transcript and reports the result to the
 * toast. m_jobs and m_draining tie the two halves together, and a failed job is reported and
 * skipped without stopping those behind it.
 */
#include "Corvane/Shell/AudioDropTargetViewModel.h"

#include "Corvane/Shell/DropResultToastViewModel.h"
#include "Corvane/Shell/DroppedFileName.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "Platform/AppPaths.h"
#include "Platform/CorvaneError.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <unistd.h>

namespace Corvane {

AudioDropTargetViewModel::AudioDropTargetViewModel(PipelineMaker makePipeline, DropResultToastViewModel *toast,
                                                   QString copyFolder, QObject *parent)
    : ViewModel(parent)
    , m_makePipeline(std::move(makePipeline))
    , m_toast(toast)
    , m_copyFolder(std::move(copyFolder))
    , m_log(Logger::make(QStringLiteral("AudioDropTarget")))
{
}

bool AudioDropTargetViewModel::isImportable(const QString &fileName)
{
    return WatchFolderService::supportedFileExtensions().contains(DroppedFileName::extension(fileName));
}

// Looser than the drop itself: one local link is enough, whatever its extension, because
// dropUrls() checks extensions and reports a bad one. A drag without local links passes if it
// offers an audio or video type, which dropData() can take.
bool AudioDropTargetViewModel::accepts(const QList<QUrl> &urls, const QStringList &formats) const
{
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            return true;
    }
    for (const QString &format : formats) {
        if (format.startsWith(QLatin1String("audio/")) || format.startsWith(QLatin1String("video/")))
            return true;
    }
    return false;
}

bool AudioDropTargetViewModel::dropUrls(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    // Only the first name of each kind is kept for the toast, and later ones are just logged.
    // Dropping a.txt, an importable b and c.txt reports a.txt, then shows b as queued; c.txt
    // appears only in the log.
    std::optional<QString> firstUnsupported;
    std::optional<QString> firstElsewhere;
    std::vector<Job> accepted;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // Byte for byte: a name that is not UTF-8 still opens.
        const QString path = LocalPath::fromUrl(url);
        // QUrl counts any file link as local, even one that names a server, so the host has to be
        // checked separately. An empty host and "localhost" both mean this computer.
        if (const QString host = url.host(); !host.isEmpty() && host != QLatin1String("localhost")) {
            m_log.info(u"Dropped file %1 is on another machine (%2)", priv(url.toString()), priv(host));
            if (!firstElsewhere)
                firstElsewhere = url.fileName();
            continue;
        }
        const QString name = QFileInfo(path).fileName();
        if (isImportable(name)) {
            accepted.push_back({path, name});
            continue;
        }
        m_log.info(u"Dropped file %1 is not a file the importer reads", priv(name));
        if (!firstUnsupported)
            firstUnsupported = name;
    }
    if (firstUnsupported && m_toast)
        m_toast->showUnsupported(LocalPath::displayText(*firstUnsupported));
    if (firstElsewhere && m_toast)
        //% "Only files on this computer can be opened."
        m_toast->showFailed(*firstElsewhere, qtTrId("dropTarget.toast.failed.otherMachine"));
    // Queued after the refusals are reported, so the queued notices come last.
    for (Job &job : accepted)
        enqueue(std::move(job));
    // True says the drop was taken, not that a file was queued.
    return true;
}

bool AudioDropTargetViewModel::dropData(const QByteArray &bytes, const QString &suggestedName)
{
    // The default name replaces only an empty one, and it passes through the same checks as a
    // given name.
    const QString given = suggestedName.isEmpty() ? DroppedFileName::defaultName() : suggestedName;
    const std::optional<QString> name = DroppedFileName::safe(given);
    if (!name) {
        m_log.error(u"Dropped audio came with an unusable name; nothing was imported");
        if (m_toast)
            //% "The dropped file's name cannot be used."
            m_toast->showFailed(QString(), qtTrId("dropTarget.toast.failed.unsafeName"));
        return true;
    }
    if (!isImportable(*name)) {
        if (m_toast)
            m_toast->showUnsupported(*name);
        return true;
    }
    // A fresh folder for each drop lets two drops called memo.wav lie side by side, each under its
    // plain name.
    const QString folder = QDir(m_copyFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString path = QDir(folder).filePath(*name);
    // Stays empty on success; both ways of failing fill it, so one report below serves them.
    QString failure;
    if (!AppPaths::ensureDir(folder)) {
        failure = QStringLiteral("the folder cannot be made");
    } else {
        try {
            RegularFile::writeAtomically(path, bytes);
        } catch (const std::exception &error) {
            failure = errorDescription(error);
        }
    }
    if (!failure.isEmpty()) {
        m_log.error(u"Drop-import copy failed: %1", pub(failure));
        if (m_toast)
            //% "The dropped audio could not be saved."
            m_toast->showFailed(*name, qtTrId("dropTarget.toast.failed.copy"));
        return true;
    }
    // The flag tells drain() that the bytes already lie in the copy folder, so it neither copies
    // them again nor removes them when the run saves nothing.
    enqueue({path, *name, true});
    return true;
}

void AudioDropTargetViewModel::enqueue(Job job)
{
    m_log.info(u"Dropped file %1 is queued for transcription", priv(job.name));
    if (m_toast)
        m_toast->showQueued(LocalPath::displayText(job.name));
    // Appended before the check, so a running drain() finds the job when it next looks at the
    // queue.
    m_jobs.push_back(std::move(job));
    if (m_draining)
        return;
    // Set before the coroutine starts: drain() clears it at its end, and setting it afterwards
    // could overwrite that and leave later drops waiting for a loop that is gone.
    m_draining = true;
    run([this](CancellationToken token) { return drain(std::move(token)); });
}

QCoro::Task<void> AudioDropTargetViewModel::drain(CancellationToken token)
{
    // The queue is looked at again after every job, so files dropped during a transcription are
    // picked up by this same loop.
    while (!m_jobs.empty()) {
        const Job job = m_jobs.front();
        m_jobs.pop_front();
        const QString shownName = LocalPath::displayText(job.name);
        // Checked when the file's turn comes, since it may have been moved or deleted while it
        // waited.
        bool readable = true;
        try {
            RegularFile::check(job.path); // by its bytes, which QFileInfo would change
        } catch (const RegularFileError &) {
            readable = false;
        }
        if (!readable) {
            m_log.error(u"Dropped file %1 cannot be read", priv(job.name));
            if (m_toast)
                //% "The file cannot be read."
                m_toast->showFailed(shownName, qtTrId("dropTarget.toast.failed.unreadable"));
            continue;
        }
        // Made before the copy, so that no copy is written when there is no pipeline to read it.
        std::unique_ptr<VoiceMemoTranscriptionRunner> pipeline = m_makePipeline ? m_makePipeline() : nullptr;
        if (!pipeline) {
            m_log.error(u"No pipeline to import the drop of %1", priv(job.name));
            if (m_toast)
                //% "Transcription is not available here."
                m_toast->showFailed(shownName, qtTrId("dropTarget.toast.failed.noPipeline"));
            continue;
        }
        QString audio = job.path;
        // Filled only when this run makes the copy; the cleanup after a failed transcription goes
        // by it.
        QString ownCopyFolder;
        if (!job.inCopyFolder) {
            ownCopyFolder = QDir(m_copyFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            audio = QDir(ownCopyFolder).filePath(job.name);
            // The worker gets its own copies of the paths and touches no member. It returns an
            // empty string on success and the error's description otherwise.
            auto copying = runOnWorker([from = job.path, folder = ownCopyFolder, to = audio]() -> QString {
                if (!AppPaths::ensureDir(folder))
                    return QStringLiteral("the folder cannot be made");
                try {
                    RegularFile::copyToNewFile(from, to);
                } catch (const std::exception &error) {
                    QDir().rmdir(folder); // the copy leaves nothing behind
                    return errorDescription(error);
                }
                return {};
            });
            const QString failure = co_await std::move(copying);
            // Cancellation during the wait ends the coroutine here, before the toast or the log is
            // used.
            token.throwIfCancelled();
            if (!failure.isEmpty()) {
                m_log.error(u"Dropped file %1 could not be copied into the library: %2", priv(job.name), priv(failure));
                if (m_toast)
                    //% "The file could not be copied into the library."
                    m_toast->showFailed(shownName, qtTrId("dropTarget.toast.failed.libraryCopy"));
                continue;
            }
        }
        VoiceMemoRequest request;
        request.audioURL = LocalPath::toUrl(audio);
        request.title = DroppedFileName::title(shownName);
        request.source = RecordingSource::imported;
        auto transcription = pipeline->transcribeVoiceMemo(std::move(request));
        const std::shared_ptr<Transcript> transcript = co_await std::move(transcription);
        token.throwIfCancelled();
        if (transcript)
            m_log.info(u"Dropped file %1 is transcribed", priv(job.name));
        else
            m_log.error(u"Dropped file %1 was not transcribed", priv(job.name));
        // Nothing stored points at the copy of a run that saved nothing.
        if (!transcript && !ownCopyFolder.isEmpty()) {
            ::unlink(LocalPath::encode(audio).constData()); // by its bytes, as it was named
            // rmdir removes only an empty folder, so the file has to go first.
            QDir().rmdir(ownCopyFolder);
        }
        if (m_toast) {
            if (transcript)
                m_toast->showSuccess(shownName);
            else
                //% "The transcription did not finish."
                m_toast->showFailed(shownName, qtTrId("dropTarget.toast.failed.pipeline"));
        }
    }
    // Cleared before the signal, so a slot that queues another file starts a new drain(). Nothing
    // is awaited after the last look at the queue, so no job can arrive in between.
    m_draining = false;
    Q_EMIT idle();
}

} // namespace Corvane

#include "moc_AudioDropTargetViewModel.cpp"
