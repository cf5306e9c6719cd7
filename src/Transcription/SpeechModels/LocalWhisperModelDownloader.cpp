#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Platform/AppPaths.h"

#include "Transcription/SpeechModels/ModelDownloaderError.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include "Platform/Http/HttpSession.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Corvane {

namespace {

using namespace std::chrono_literals;

// Progress is told at most this often (and once more at the end).
constexpr auto kProgressInterval = 100ms;
// Redirects followed to reach the file (the hub sends its files from a CDN).
constexpr int kMaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct ContentRange
{
    qint64 first = 0;
    qint64 last = 0;
    std::optional<qint64> total; // none for "*" (unknown)
};

// "bytes 100-199/1000" → {100, 199, 1000}; the total may be "*" (unknown).
std::optional<ContentRange> contentRange(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    const qsizetype dash = text.indexOf('-');
    const qsizetype slash = text.indexOf('/');
    if (dash < 0 || slash < dash)
        return std::nullopt;
    bool firstOk = false;
    bool lastOk = false;
    ContentRange range{text.mid(6, dash - 6).trimmed().toLongLong(&firstOk),
                       text.mid(dash + 1, slash - dash - 1).trimmed().toLongLong(&lastOk), std::nullopt};
    if (!firstOk || !lastOk || range.last < range.first)
        return std::nullopt;
    const QByteArray total = text.mid(slash + 1).trimmed();
    if (total == "*")
        return range;
    bool ok = false;
    range.total = total.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return range;
}

// The SHA-256 the hub names in its answer for a file: X-Linked-Etag on the
// answer that sends the file on to its storage, or an ETag that is one.
std::optional<QByteArray> answeredSha256(const HttpByteStream &stream)
{
    for (const char *name : {"X-Linked-Etag", "ETag"}) {
        QByteArray value = stream.header(name).trimmed();
        if (value.startsWith("W/"))
            continue; // a weak tag names no content
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        value = value.toLower();
        const bool isSha256 = value.size() == 64 && std::all_of(value.cbegin(), value.cend(), [](char c) {
                                  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                              });
        if (isSha256)
            return value;
    }
    return std::nullopt;
}

// A status after which the same request may well succeed later: the kept
// bytes stay for a resume.
bool isTransient(int status)
{
    return status == 408 || status == 425 || status == 429 || (status >= 500 && status <= 599);
}

// Bytes in a decimal megabyte, as the catalog counts them.
constexpr qint64 kMegabyte = 1000 * 1000;
// Slack over the catalog's size before a transfer is cut off.
constexpr qint64 kOverrunSlack = 8 * 1024 * 1024;
// How far (besides a fixed few megabytes) a file whose content nothing
// vouches for may be from the catalog's size: a tenth.
constexpr qint64 kSizeToleranceDivisor = 10;

// What a later range request may name to be sure the bytes are of the same
// file: a strong ETag, else the modification time.
std::optional<QString> validatorOf(const HttpByteStream &stream)
{
    const QByteArray etag = stream.header("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return QString::fromLatin1(etag);
    const QByteArray modified = stream.header("Last-Modified").trimmed();
    if (!modified.isEmpty())
        return QString::fromLatin1(modified);
    return std::nullopt;
}

} // namespace

struct LocalWhisperModelDownloader::Job
{
    std::shared_ptr<HttpSession> session;
    ModelCatalogEntry entry;
    ModelHubFile file;
    QUrl source;
    QUrl hubBase;
    QString root;        // models root path
    QString staging;     // root/.staging/<variant>
    QString destination; // root/<variant>
    int stallTimeoutMs = 0;
    int attempts = 1;
    // The most bytes the file may have: the catalog's size and a quarter more.
    qint64 maxBytes = 0;
    // The SHA-256 the hub's answer for the file named, if it did.
    std::optional<QByteArray> answeredSha256;
    ModelDownloadStream stream;
    std::shared_ptr<CancellationSource> cancellation;
    std::weak_ptr<InFlight> inFlight;
    TransferRate::Clock::time_point lastProgress{};
};

struct LocalWhisperModelDownloader::Attempt
{
    enum class Result {
        Complete,  // the body came whole
        Broken,    // the connection failed; `progressed` when bytes came first
        Restart,   // the kept bytes cannot be continued: start from nothing
        Refused,   // the hub answered with an error status that will not pass
        TooLarge,  // the hub sends more than the model can be
        DiskError, // the part could not be written
        Cancelled,
    };
    Result result = Result::Complete;
    QString message{};
    int status = 0;
    bool progressed = false;
};

LocalWhisperModelDownloader::LocalWhisperModelDownloader(std::shared_ptr<HttpSession> session, QUrl hubBaseURL,
                                                         QUrl modelsRoot, Options options)
    : m_session(std::move(session))
    , m_hubBaseURL(std::move(hubBaseURL))
    , m_modelsRoot(std::move(modelsRoot))
    , m_options(options)
{
}

std::shared_ptr<HttpSession> LocalWhisperModelDownloader::makeSession()
{
    HttpSession::Configuration configuration;
    configuration.resourceTimeout = std::chrono::hours(24);
    configuration.maxAnswerBytes = qint64(64) * 1024 * 1024 * 1024;
    return std::make_shared<HttpSession>(configuration);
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
    job->session = m_session;
    job->entry = entry;
    job->file = *file;
    job->source = ModelHub::downloadURL(m_hubBaseURL, *file);
    job->hubBase = m_hubBaseURL;
    job->root = ModelStoragePaths::localPath(m_modelsRoot);
    job->staging = ModelStoragePaths::localPath(ModelStoragePaths::stagingRoot(m_modelsRoot)) + QLatin1Char('/')
        + entry.variantID;
    job->destination = ModelStoragePaths::localPath(*destination);
    job->stallTimeoutMs = m_options.stallTimeoutMs;
    job->attempts = std::max(1, m_options.attempts);
    job->maxBytes = entry.sizeMB > 0 ? entry.sizeMB * kMegabyte + entry.sizeMB * kMegabyte / 4 + kOverrunSlack
                                     : std::numeric_limits<qint64>::max();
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
    HttpRequest request;
    request.url = ModelHub::checksumListingURL(job.hubBase, job.file.repo);
    request.timeout = std::chrono::milliseconds(job.stallTimeoutMs);
    std::optional<QByteArray> checksum;
    int status = 0;
    try {
        auto sending = job.session->send(request, job.cancellation->token());
        const HttpResponse response = co_await std::move(sending);
        status = response.status.value_or(0);
        if (status > 0 && status < 300)
            checksum = ModelHub::parseListedChecksum(response.body, job.file.fileName);
    } catch (const HttpTransportError &) {
        // No listing: the file's form is checked all the same.
    } catch (const CancelledError &) {
        co_return std::nullopt; // the caller sees the cancel
    }
    if (checksum)
        modelDownloaderLog().info(u"[DIAG-models] the hub lists a SHA-256 for %1", pub(job.file.fileName));
    else
        modelDownloaderLog().info(u"[DIAG-models] no SHA-256 listed for %1 (status=%2); checking its form only",
                                  pub(job.file.fileName), qint64(status));
    co_return checksum;
}

QCoro::Task<LocalWhisperModelDownloader::Attempt> LocalWhisperModelDownloader::transfer(Job &job,
                                                                                        ModelDownloadPart &part,
                                                                                        TransferRate &rate)
{
    using Result = Attempt::Result;
    const qint64 kept = part.note() ? part.size() : 0;
    HttpRequest request;
    request.url = job.source;
    request.timeout = std::chrono::milliseconds(job.stallTimeoutMs);
    if (kept > 0) {
        request.setHeader("Range", "bytes=" + QByteArray::number(kept) + '-');
        // A file that changed on the hub comes whole instead of as a tail.
        if (part.note()->validator)
            request.setHeader("If-Range", part.note()->validator->toLatin1());
    }
    try {
        std::optional<HttpByteStream> stream;
        for (int hop = 0;; ++hop) {
            auto opening = job.session->openStream(request, job.cancellation->token());
            stream.emplace(co_await std::move(opening));
            const int status = stream->status().value_or(0);
            // The hub names the file's hash on its own answer, the one that
            // redirects to the storage; the storage's ETag may be the hash too.
            if (status < 400 && !job.answeredSha256)
                job.answeredSha256 = answeredSha256(*stream);
            const QByteArray location = stream->header("Location");
            if (!isRedirect(status) || location.isEmpty() || hop == kMaxRedirects)
                break;
            const QUrl next = request.url.resolved(QUrl::fromEncoded(location));
            const QString scheme = next.scheme().toLower();
            // Never from https to plain http, nor anywhere but the web.
            if ((scheme != QLatin1String("https") && scheme != QLatin1String("http"))
                || (request.url.scheme() == QLatin1String("https") && scheme != QLatin1String("https")))
                break;
            request.url = next;
        }
        const int status = stream->status().value_or(0);

        bool append = false;
        std::optional<qint64> length;
        bool lengthOk = false;
        const qint64 announced = stream->header("Content-Length").trimmed().toLongLong(&lengthOk);
        if (status == 206 && kept > 0) {
            // A tail is only added to bytes it is known to continue: the same
            // file (its validator), the same size, and the rest of it whole.
            const auto range = contentRange(stream->header("Content-Range"));
            const auto &keptNote = *part.note();
            const auto validator = validatorOf(*stream);
            if (!range || range->first != kept)
                co_return Attempt{Result::Restart, QStringLiteral("the hub sent another range"), status};
            if (!range->total)
                co_return Attempt{Result::Restart, QStringLiteral("the hub did not say the file's size"), status};
            if (keptNote.length && *range->total != *keptNote.length)
                co_return Attempt{Result::Restart, QStringLiteral("the file's size changed on the hub"), status};
            if (validator && keptNote.validator && *validator != *keptNote.validator)
                co_return Attempt{Result::Restart, QStringLiteral("the file changed on the hub"), status};
            if (range->last != *range->total - 1 || (lengthOk && announced != *range->total - kept))
                co_return Attempt{Result::Restart, QStringLiteral("the hub sent part of the rest"), status};
            append = true;
            length = range->total;
        } else if (status == 416 && kept > 0) {
            co_return Attempt{Result::Restart, QStringLiteral("the hub refused the range"), status};
        } else if (status >= 200 && status < 300 && status != 206) {
            if (lengthOk)
                length = announced;
        } else {
            co_return Attempt{isTransient(status) ? Result::Broken : Result::Refused,
                              QStringLiteral("the model hub answered HTTP %1").arg(status), status};
        }
        if (length && *length > job.maxBytes)
            co_return Attempt{Result::TooLarge, {}, status};
        ModelDownloadPart::Note note{job.source.toString(), validatorOf(*stream), length};
        if (append && !note.validator && part.note())
            note.validator = part.note()->validator;
        if (!part.open(note, append))
            co_return Attempt{Result::DiskError, part.errorString(), status};
        if (!append)
            modelDownloaderLog().info(u"[DIAG-models] %1 from the start (status=%2)", pub(job.file.fileName),
                                      qint64(status));
        else
            modelDownloaderLog().info(u"[DIAG-models] %1 resumes at %2 bytes", pub(job.file.fileName), kept);

        qint64 have = append ? kept : 0;
        const qint64 start = have;
        const auto report = [&](bool force) {
            const auto now = TransferRate::Clock::now();
            if (!length || *length <= 0 || (!force && now - job.lastProgress < kProgressInterval))
                return;
            job.lastProgress = now;
            job.stream.send(ModelDownload::Progress{std::min(1.0, double(have) / double(*length)),
                                                    rate.bytesPerSecond(now), rate.secondsFor(*length - have, now)});
        };
        report(true);
        try {
            while (true) {
                auto reading = stream->next();
                const auto piece = co_await std::move(reading);
                if (!piece)
                    break;
                // An answer without end (or longer than it said) stops at the
                // model's size instead of filling the disk.
                if (have + piece->size() > job.maxBytes) {
                    part.close();
                    co_return Attempt{Result::TooLarge, {}, status};
                }
                if (!part.write(*piece)) {
                    part.close();
                    co_return Attempt{Result::DiskError, part.errorString(), status};
                }
                have += piece->size();
                rate.add(piece->size());
                report(length && have >= *length);
            }
        } catch (const HttpTransportError &error) {
            part.close();
            co_return Attempt{Result::Broken,
                              error.timedOut() ? QStringLiteral("The model hub stopped sending data.")
                                               : error.description(),
                              status, have > start};
        }
        part.close();
        if (!part.errorString().isEmpty())
            co_return Attempt{Result::DiskError, part.errorString(), status};
        co_return Attempt{Result::Complete, {}, status};
    } catch (const HttpTransportError &error) {
        part.close();
        co_return Attempt{Result::Broken,
                          error.timedOut() ? QStringLiteral("The model hub stopped sending data.")
                                           : error.description()};
    } catch (const CancelledError &) {
        part.close();
        co_return Attempt{Result::Cancelled};
    }
}

QCoro::Task<> LocalWhisperModelDownloader::run(std::shared_ptr<Job> job)
{
    const QString variant = job->entry.variantID;
    const auto finishWith = [&](ModelDownloadEvent event) {
        finishDownload(job->inFlight, variant, job->cancellation);
        job->stream.send(std::move(event));
        job->stream.finish();
    };
    // A failure that leaves the bytes so far for a later resume.
    const auto failKeeping = [&](const QString &message, bool kept = false) {
        modelDownloaderLog().info(u"[DIAG-models] download() yielded .failed");
        finishWith(ModelDownload::Failed{message, kept});
    };
    // The staging folder is wiped only once it is known to be ours (a link
    // there is never followed).
    bool claimed = false;
    const auto fail = [&](const QString &message) {
        if (claimed)
            wipeIfExists(job->staging);
        failKeeping(message);
    };
    const auto cancelled = [&] {
        modelDownloaderLog().info(u"[DIAG-models] download() CANCELLED variant=%1", pub(variant));
        if (claimed)
            wipeIfExists(job->staging);
        finishWith(ModelDownload::Cancelled{});
        modelDownloaderLog().info(u"[DIAG-models] download() yielded .cancelled");
    };

    if (!job->session) {
        fail(QStringLiteral("The network is not available."));
        co_return;
    }
    // The staging area is made before anything is fetched: a models folder
    // that cannot take it fails now, not after the hub has answered. What an
    // earlier transfer left is read there too, off the GUI thread: the disk
    // may be slow, and what lies there is not always what we left.
    ModelDownloadPart part(job->staging, job->file.fileName);
    struct Prepared
    {
        QString failure;
        qint64 kept = 0;
    };
    auto preparing = runOnWorker([&part, job] {
        if (!AppPaths::ensureDir(job->root))
            return Prepared{QStringLiteral("Could not create the models folder %1.").arg(job->root)};
        if (!ModelDownloadPart::claimFolder(job->staging))
            return Prepared{QStringLiteral("Could not create the models folder %1.").arg(QFileInfo(job->staging).path())};
        return Prepared{{}, part.resumable(job->source)};
    });
    const Prepared prepared = co_await std::move(preparing);
    if (!prepared.failure.isEmpty()) {
        fail(prepared.failure);
        co_return;
    }
    claimed = true;
    if (prepared.kept > 0)
        modelDownloaderLog().info(u"[DIAG-models] %1 bytes of %2 kept from an earlier transfer", prepared.kept,
                                  pub(job->file.fileName));

    std::optional<QByteArray> expectedSha256 = job->file.sha256;
    if (!expectedSha256)
        expectedSha256 = co_await listedChecksum(*job);
    if (job->cancellation->isCancelled()) {
        cancelled();
        co_return;
    }

    modelDownloaderLog().info(u"[DIAG-models] fetching variant=%1 from %2", pub(variant), pub(job->source.toString()));
    TransferRate rate;
    for (int attempt = 1;; ++attempt) {
        const Attempt outcome = co_await transfer(*job, part, rate);
        using Result = Attempt::Result;
        if (outcome.result == Result::Complete)
            break;
        if (outcome.result == Result::Cancelled || job->cancellation->isCancelled()) {
            cancelled();
            co_return;
        }
        if (outcome.result == Result::Refused) {
            modelDownloaderLog().error(u"[DIAG-models] package download FAILED variant=%1 status=%2", pub(variant),
                                       qint64(outcome.status));
            fail(QStringLiteral("The model hub answered HTTP %1 for %2.").arg(outcome.status).arg(job->file.fileName));
            co_return;
        }
        if (outcome.result == Result::TooLarge) {
            modelDownloaderLog().error(u"[DIAG-models] %1 is larger than the model (%2 MB)", pub(job->file.fileName),
                                       qint64(job->entry.sizeMB));
            fail(QStringLiteral("The downloaded %1 is not usable: the hub sent more than the model's size.")
                     .arg(job->file.fileName));
            co_return;
        }
        if (outcome.result == Result::DiskError) {
            modelDownloaderLog().error(u"[DIAG-models] writing the model file FAILED variant=%1 desc=%2", pub(variant),
                                       pub(outcome.message));
            fail(QStringLiteral("Could not write the model file: %1").arg(outcome.message));
            co_return;
        }
        const bool again = attempt < job->attempts
            && (outcome.result == Result::Restart || (outcome.result == Result::Broken && outcome.progressed));
        if (outcome.result == Result::Restart) {
            modelDownloaderLog().info(u"[DIAG-models] %1 starts again: %2", pub(job->file.fileName),
                                      pub(outcome.message));
            wipeIfExists(job->staging);
            part.forget();
            // The file may have changed: its new answer names its hash.
            job->answeredSha256.reset();
            if (!again) {
                fail(QStringLiteral("Downloading %1 failed: %2.").arg(job->entry.displayName, outcome.message));
                co_return;
            }
            continue;
        }
        modelDownloaderLog().error(u"[DIAG-models] package download BROKE variant=%1 attempt=%2 desc=%3", pub(variant),
                                   qint64(attempt), pub(outcome.message));
        if (!again) {
            // The bytes so far stay in the staging folder: the next download
            // of this variant carries on from them.
            const bool kept = part.note() && part.size() > 0;
            failKeeping(outcome.status >= 400
                            ? QStringLiteral("The model hub answered HTTP %1 for %2.")
                                  .arg(outcome.status)
                                  .arg(job->file.fileName)
                            : QStringLiteral("Downloading %1 failed: %2").arg(job->entry.displayName, outcome.message),
                        kept);
            co_return;
        }
    }

    // The complete file, checked before it may replace anything.
    const std::optional<qint64> length = part.note() ? part.note()->length : std::optional<qint64>();
    if (length && part.size() != *length) {
        modelDownloaderLog().error(u"[DIAG-models] %1 has %2 bytes, the hub announced %3", pub(job->file.fileName),
                                   part.size(), *length);
        fail(QStringLiteral("The downloaded %1 is not usable: its size does not match.").arg(job->file.fileName));
        co_return;
    }
    if (!expectedSha256)
        expectedSha256 = job->answeredSha256;
    const qint64 received = part.size();
    if (!part.finish()) {
        fail(QStringLiteral("Could not write the model file: %1").arg(part.errorString()));
        co_return;
    }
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

    // Nothing vouches for the content without a hash: a file far from the
    // catalog's size (cut short by a proxy, say) is not this model.
    if (!expectedSha256 && job->entry.sizeMB > 0) {
        const qint64 expected = job->entry.sizeMB * kMegabyte;
        const qint64 tolerance = expected / kSizeToleranceDivisor + kOverrunSlack;
        if (std::abs(received - expected) > tolerance) {
            modelDownloaderLog().error(u"[DIAG-models] %1 has %2 bytes, the catalog says about %3 MB",
                                       pub(job->file.fileName), received, qint64(job->entry.sizeMB));
            fail(QStringLiteral("The downloaded %1 is not usable: its size is far from the model's.")
                     .arg(job->file.fileName));
            co_return;
        }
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
