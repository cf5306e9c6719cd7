/*
 * Simulates a download: the caller gets the stream while a coroutine feeds it from five timed
 * steps and closes it with either Completed or Cancelled.
 */
#include "Transcription/SpeechModels/FakeModelDownloader.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QTimer>

namespace Corvane {

ModelDownloadStream FakeModelDownloader::download(const ModelCatalogEntry &entry)
{
    ModelDownloadStream stream;
    // Nothing runs unless admission yields a cancellation source; the stream then goes back as
    // admit() left it. The default 2000 ms gives steps of 400 ms.
    if (auto cancellation = admit(entry.variantID, stream))
        run(entry.variantID, m_simulatedDuration / 5, stream, std::move(cancellation), m_inFlight);
    return stream;
}

QCoro::Task<> FakeModelDownloader::run(QString variantID, std::chrono::milliseconds step, ModelDownloadStream stream,
                                       std::shared_ptr<CancellationSource> cancellation,
                                       std::weak_ptr<InFlight> inFlight)
{
    for (int i = 1; i <= 5; ++i) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(step);
        // Cancelling ends the current step at once.
        auto registration = cancellation->token().onCancelled([&timer] {
            // Queued to the timer's own thread, since a QTimer may only be started there.
            // Restarting it at 0 ms fires the awaited timeout, and a call still queued when the
            // timer is destroyed is dropped.
            QMetaObject::invokeMethod(
                &timer, [&timer] { timer.start(0); }, Qt::QueuedConnection);
        });
        co_await timer;
        if (cancellation->isCancelled()) {
            finishDownload(inFlight, variantID, cancellation);
            stream.send(ModelDownload::Cancelled{});
            stream.finish();
            co_return;
        }
        // Sends 0.2, 0.4 and so on up to 1.0; dividing by an integer 5 would give 0 until the last
        // step.
        stream.send(ModelDownload::Progress{i / 5.0});
    }
    finishDownload(inFlight, variantID, cancellation);
    stream.send(
        ModelDownload::Completed{QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/fake-models/") + variantID)});
    stream.finish();
}

} // namespace Corvane
