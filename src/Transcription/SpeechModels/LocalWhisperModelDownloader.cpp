#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Platform/AppPaths.h"
#include "Platform/DeleteLater.h"

#include "Transcription/SpeechModels/ModelDownloaderError.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

namespace Corvane {

struct LocalWhisperModelDownloader::Job
{
    QPointer<QNetworkAccessManager> network;
    ModelCatalogEntry entry;
    ModelHubFile file;
    QUrl source;
    QUrl hubBase;
    QString root;        // models root path
    QString staging;     // root/.staging/<variant>
    QString destination; // root/<variant>
    int stallTimeoutMs = 0;
    ModelDownloadStream stream;
    std::shared_ptr<CancellationSource> cancellation;
    std::weak_ptr<InFlight> inFlight;
};

LocalWhisperModelDownloader::LocalWhisperModelDownloader(QNetworkAccessManager *network, QUrl hubBaseURL,
                                                         QUrl modelsRoot, Options options)
    : m_network(network)
    , m_hubBaseURL(std::move(hubBaseURL))
    , m_modelsRoot(std::move(modelsRoot))
    , m_options(options)
{
}

void LocalWhisperModelDownloader::wipeIfExists(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        modelDownloaderLog().info(u"[DIAG-models] wipeIfExists skipped (not present) path=%1", priv(path));
        return;
    }
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (removed)
        modelDownloaderLog().info(u"[DIAG-models] wipeIfExists removed path=%1", priv(path));
    else
        modelDownloaderLog().error(u"[DIAG-models] wipeIfExists failed path=%1 error=%2", priv(path),
                                   pub(QStringLiteral("could not remove")));
}

ModelDownloadStream LocalWhisperModelDownloader::download(const ModelCatalogEntry &entry)
{
    ModelDownloadStream stream;
    const qint64 active = m_inFlight->byVariant.size();
    modelDownloaderLog().info(u"[DIAG-models] download() called variantID=%1 sizeMB=%2 inFlight=%3/%4",
                              pub(entry.variantID), qint64(entry.sizeMB), active, qint64(concurrencyCap));
    if (active >= concurrencyCap)
        modelDownloaderLog().error(u"[DIAG-models] download() rejected — over-cap (%1/%2)", active,
                                   qint64(concurrencyCap));

    const auto file = ModelHub::fileFor(entry.variantID);
    const auto destination = ModelStoragePaths::variantFolder(entry.variantID, m_modelsRoot);
    if (active < concurrencyCap && (!file || !destination)) {
        stream.send(ModelDownload::Failed{
            QStringLiteral("%1 is not a model variant that can be downloaded.").arg(entry.variantID)});
        stream.finish();
        return stream;
    }
    auto cancellation = admit(entry.variantID, stream);
    if (!cancellation)
        return stream;

    auto job = std::make_shared<Job>();
    job->network = m_network;
    job->entry = entry;
    job->file = *file;
    job->source = ModelHub::downloadURL(m_hubBaseURL, *file);
    job->hubBase = m_hubBaseURL;
    job->root = ModelStoragePaths::localPath(m_modelsRoot);
    job->staging = ModelStoragePaths::localPath(ModelStoragePaths::stagingRoot(m_modelsRoot)) + QLatin1Char('/')
        + entry.variantID;
    job->destination = ModelStoragePaths::localPath(*destination);
    job->stallTimeoutMs = m_options.stallTimeoutMs;
    job->stream = stream;
    job->cancellation = cancellation;
    job->inFlight = m_inFlight;
    modelDownloaderLog().info(u"[DIAG-models] download() destination=%1 destExists=%2", priv(job->destination),
                              QFileInfo::exists(job->destination));
    run(job); // runs on; the job keeps what it needs alive
    return stream;
}

// The content hash the hub lists for the job's file, so that the finished
// download is compared with it. A hub that lists none (or cannot be asked)
// leaves only the check of the file's form; the download goes on.
QCoro::Task<std::optional<QByteArray>> LocalWhisperModelDownloader::listedChecksum(const Job &job)
{
    QNetworkRequest request(ModelHub::checksumListingURL(job.hubBase, job.file.repo));
    request.setTransferTimeout(job.stallTimeoutMs);
    DeleteLaterPtr<QNetworkReply> reply(job.network->get(request));
    auto registration = job.cancellation->token().onCancelled([r = QPointer<QNetworkReply>(reply.get())] {
        if (r)
            r->abort();
    });
    co_await reply.get();
    registration.reset();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<QByteArray> checksum;
    if (reply->error() == QNetworkReply::NoError && status < 300)
        checksum = ModelHub::parseListedChecksum(reply->readAll(), job.file.fileName);
    if (checksum)
        modelDownloaderLog().info(u"[DIAG-models] the hub lists a SHA-256 for %1", pub(job.file.fileName));
    else
        modelDownloaderLog().info(u"[DIAG-models] no SHA-256 listed for %1 (status=%2); checking its form only",
                                  pub(job.file.fileName), qint64(status));
    co_return checksum;
}

QCoro::Task<> LocalWhisperModelDownloader::run(std::shared_ptr<Job> job)
{
    const QString variant = job->entry.variantID;
    const auto finishWith = [&](ModelDownloadEvent event) {
        finishDownload(job->inFlight, variant, job->cancellation);
        job->stream.send(std::move(event));
        job->stream.finish();
    };
    const auto fail = [&](const QString &message) {
        wipeIfExists(job->staging);
        modelDownloaderLog().info(u"[DIAG-models] download() yielded .failed");
        finishWith(ModelDownload::Failed{message});
    };

    if (!AppPaths::ensureDir(job->root)) {
        fail(QStringLiteral("Could not create the models folder %1.").arg(job->root));
        co_return;
    }
    wipeIfExists(job->staging);
    if (!AppPaths::ensureDir(job->staging)) {
        fail(QStringLiteral("Could not create a download folder under %1.").arg(job->root));
        co_return;
    }
    QFile out(job->staging + QLatin1Char('/') + job->file.fileName);
    // A model the user installed is theirs alone, like the rest of the library.
    if (!out.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("Could not write the model file: %1").arg(out.errorString()));
        co_return;
    }
    if (!job->network) {
        fail(QStringLiteral("The network is not available."));
        co_return;
    }

    std::optional<QByteArray> expectedSha256 = job->file.sha256;
    if (!expectedSha256)
        expectedSha256 = co_await listedChecksum(*job);
    if (job->cancellation->isCancelled()) {
        out.close();
        wipeIfExists(job->staging);
        finishWith(ModelDownload::Cancelled{});
        co_return;
    }
    if (!job->network) { // went away while the listing was asked
        fail(QStringLiteral("The network is not available."));
        co_return;
    }

    modelDownloaderLog().info(u"[DIAG-models] fetching variant=%1 from %2", pub(variant), pub(job->source.toString()));
    QNetworkRequest request(job->source);
    request.setTransferTimeout(job->stallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    DeleteLaterPtr<QNetworkReply> reply(job->network->get(request));

    QString writeError;
    bool httpRefused = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&, r = reply.get()] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300) {
            httpRefused = true; // the body is an error page, not the model
            r->readAll();
            return;
        }
        const QByteArray chunk = r->readAll();
        if (writeError.isEmpty() && out.write(chunk) != chunk.size()) {
            writeError = out.errorString();
            r->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
        if (total > 0 && !job->cancellation->isCancelled() && !httpRefused)
            job->stream.send(ModelDownload::Progress{double(received) / double(total)});
    });
    auto registration = job->cancellation->token().onCancelled([r = QPointer<QNetworkReply>(reply.get())] {
        if (r)
            r->abort();
    });

    co_await reply.get();
    registration.reset();
    if (reply->bytesAvailable() > 0 && writeError.isEmpty() && !httpRefused) {
        const QByteArray rest = reply->readAll();
        if (out.write(rest) != rest.size())
            writeError = out.errorString();
    }
    if (writeError.isEmpty() && !out.flush())
        writeError = out.errorString();
    out.close();

    if (job->cancellation->isCancelled()) {
        modelDownloaderLog().info(u"[DIAG-models] download() CANCELLED variant=%1", pub(variant));
        wipeIfExists(job->staging);
        finishWith(ModelDownload::Cancelled{});
        modelDownloaderLog().info(u"[DIAG-models] download() yielded .cancelled");
        co_return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!writeError.isEmpty()) {
        modelDownloaderLog().error(u"[DIAG-models] writing the model file FAILED variant=%1 desc=%2", pub(variant),
                                   pub(writeError));
        fail(QStringLiteral("Could not write the model file: %1").arg(writeError));
        co_return;
    }
    if (httpRefused || status >= 300) {
        modelDownloaderLog().error(u"[DIAG-models] package download FAILED variant=%1 status=%2", pub(variant),
                                   qint64(status));
        fail(QStringLiteral("The model hub answered HTTP %1 for %2.").arg(status).arg(job->file.fileName));
        co_return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString description = reply->error() == QNetworkReply::OperationCanceledError
            ? QStringLiteral("The model hub stopped sending data.") // our stall timeout
            : reply->errorString();
        modelDownloaderLog().error(u"[DIAG-models] package download FAILED variant=%1 code=%2 desc=%3", pub(variant),
                                   qint64(reply->error()), pub(description));
        fail(QStringLiteral("Downloading %1 failed: %2").arg(job->entry.displayName, description));
        co_return;
    }

    // The complete file, checked before it may replace anything.
    const ModelIntegrityValidation validation = ModelIntegrity::validate(QUrl::fromLocalFile(job->staging),
                                                                         expectedSha256);
    if (!validation.valid) {
        modelDownloaderLog().error(u"Post-install integrity failed for %1: %2 %3 (%4) — destination wiped.",
                                   pub(variant), pub(job->file.fileName), pub(rawValue(validation.subbundle)),
                                   pub(rawValue(validation.reason)));
        const QString why = validation.reason == ModelIntegrityReason::empty ? QStringLiteral("the file is empty")
            : validation.reason == ModelIntegrityReason::checksumMismatch
            ? QStringLiteral("its checksum does not match")
            : validation.reason == ModelIntegrityReason::missing ? QStringLiteral("the file is missing")
                                                                 : QStringLiteral("it is not a speech model file");
        fail(QStringLiteral("The downloaded %1 is not usable: %2.").arg(job->file.fileName, why));
        co_return;
    }

    // Swap into place by rename: the previous install (if any) is moved aside
    // first and only removed once the new folder is in place.
    const QString previous = ModelStoragePaths::localPath(
                                 ModelStoragePaths::stagingRoot(QUrl::fromLocalFile(job->root)))
        + QLatin1Char('/') + variant + QStringLiteral(".previous-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool hadPrevious = QFileInfo::exists(job->destination);
    if (hadPrevious && !QDir().rename(job->destination, previous)) {
        fail(QStringLiteral("Could not replace the installed %1.").arg(job->entry.displayName));
        co_return;
    }
    if (!QDir().rename(job->staging, job->destination)) {
        if (hadPrevious)
            QDir().rename(previous, job->destination);
        fail(QStringLiteral("Could not move the downloaded %1 into place.").arg(job->entry.displayName));
        co_return;
    }
    if (hadPrevious)
        wipeIfExists(previous);
    modelDownloaderLog().info(u"[DIAG-models] install OK destination=%1", priv(job->destination));
    finishWith(ModelDownload::Completed{QUrl::fromLocalFile(job->destination)});
    modelDownloaderLog().info(u"[DIAG-models] download() yielded .completed");
}

} // namespace Corvane
