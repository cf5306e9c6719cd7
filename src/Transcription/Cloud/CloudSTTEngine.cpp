/*
 * Turns an audio file into a stream of transcription events through a cloud service's adapter.
 * CloudSTTEngine::transcribe() returns the stream at once and posts the work to the calling
 * thread, where a Job reads the credential, probes the file for an early end, sends it and, when
 * the answer is pending, polls for the result. Failures below Job::run() travel as exceptions, and
 * run() turns them into the stream's closing events. Everything a job needs from the engine sits
 * in Shared, so a job that has begun can finish after the engine is gone.
 */
#include "Transcription/Cloud/CloudSTTEngine.h"

#include "Platform/CorvaneError.h"

#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Cancellation.h"
#include "Platform/LocalPath.h"
#include "Platform/Media/EarlyEndProbe.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Worker.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ThreadContext.h"
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"
#include "Platform/Http/HttpSession.h"
#include "Transcription/Cloud/CloudSTTUpload.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <time.h>

namespace Corvane {

// Owned jointly by the engine and the jobs that have begun. A job still waiting in the queue holds
// only a weak reference, so it does not keep these parts alive.
struct CloudSTTEngine::Shared
{
    std::shared_ptr<const CloudSTTProviderAdapter> adapter;
    CredentialKey credentialKey;
    std::shared_ptr<KeychainCredentialStore> credentialStore;
    std::shared_ptr<HttpSession> session;
    Logger logger = Logger::make(QStringLiteral("CloudSTTEngine"));
};

namespace {

// The clock that keeps counting while the machine sleeps, so a job's polling
// deadline is wall time, not awake time.
std::chrono::nanoseconds continuousNow()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A text for the user or the log never carries the key, even when a service
// echoes it back in an error message.
QString withoutSecret(QString text, const QString &secret)
{
    // The length test also keeps an empty key away from replace(), which would match between all
    // characters and fill the text with markers. The key is empty when the service needs none or
    // when it has not been read yet.
    if (secret.trimmed().size() >= 4)
        text.replace(secret, QStringLiteral("<redacted>"));
    return text;
}

// Waits for the interval or for a cancel, whichever comes first. Both wake through the timer's own
// timeout, and the check at the end then makes a cancelled sleep leave by exception.
QCoro::Task<void> sleepFor(std::chrono::milliseconds interval, CancellationToken token)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(interval);
    // Cancelling wakes the sleep at once (from whichever thread cancels). The
    // wake-up is queued to the timer itself, so it is dropped with the timer
    // when the sleep ended on its own in the meantime.
    const CancellationRegistration registration = token.onCancelled([timer = &timer] {
        QMetaObject::invokeMethod(
            timer,
            [timer] {
                // A timer that has already fired is inactive and must not be started again; a
                // running one is cut to zero, so it fires on the next pass of the event loop.
                if (timer->isActive())
                    timer->start(0);
            },
            Qt::QueuedConnection);
    });
    if (timer.isActive())
        co_await qCoro(timer).waitForTimeout();
    token.throwIfCancelled();
}

// One transcription, from the started event to the end of the stream. Its coroutines reach the
// members through `this` across suspensions, so the object has to live until run() has ended; the
// caller holds it in a shared pointer for that long.
struct Job
{
    std::shared_ptr<CloudSTTEngine::Shared> shared;
    QUrl audioURL;
    std::optional<QString> language;
    TranscriptionEventStream events;
    CancellationToken token;
    // Filled by readCredential(). Besides going into the requests, it is what fail() masks in
    // error texts.
    QString credential;

    const CloudSTTProviderAdapter &adapter() const { return *shared->adapter; }
    const Logger &log() const { return shared->logger; }

    QCoro::Task<void> run()
    {
        events.send(TranscriptionEvent::started());
        log().info(u"Begin cloud transcription via %1 for %2", pub(adapter().providerID()),
                   priv(uploadFileName(audioURL)));
        try {
            const TranscriptionResultDTO result = co_await transcribe();
            complete(result);
        } catch (const CloudSTTError &error) {
            fail(error);
        } catch (const CancelledError &) {
            // A cancel is not a failure: the stream ends with neither a completed nor a failed
            // event.
            events.finish();
        } catch (const std::exception &error) {
            fail(CloudSTTError::responseDecoding(errorDescription(error)));
        }
    }

    // A file cut short of the length it declares is refused before anything
    // is sent, as every reader of the media layer refuses it; one that only
    // broke off inside its last piece of data (a recording cut off by a
    // crash) uploads up to the cut, and the result says so. Files the media
    // layer cannot open are the service's to judge.
    QCoro::Task<std::optional<EarlyEnd>> probeEnd() const
    {
        if (!audioURL.isLocalFile())
            co_return std::nullopt;
        // The worker gets its own copies of the path and the token, so it does not touch the job
        // from another thread.
        auto probing = runOnWorker([path = LocalPath::fromUrl(audioURL), token = token] {
            try {
                return EarlyEndProbe::find(path, [&token] { return token.isCancelled(); });
            } catch (const MediaError &) {
                return std::optional<EarlyEnd>();
            }
        });
        co_return co_await std::move(probing);
    }

    QCoro::Task<TranscriptionResultDTO> transcribe()
    {
        // Comes first so that a missing or unreadable key is reported before the file is probed or
        // anything is sent.
        co_await readCredential();
        auto probing = probeEnd();
        const std::optional<EarlyEnd> earlyEnd = co_await std::move(probing);
        // Checked before the probe's answer is used, so a cancel during the probe ends the job as
        // cancelled, not as a damaged file, and no upload begins.
        token.throwIfCancelled();
        // Only an early end with a declared length is refused. One without it goes on to the
        // upload and becomes the result's warning below.
        if (earlyEnd && earlyEnd->declaredSeconds)
            throw CloudSTTError::responseDecoding(earlyEnd->describe());
        auto sending = send();
        TranscriptionResultDTO result = co_await std::move(sending);
        if (earlyEnd) {
            result.warning = earlyEnd->describe();
            log().notice(u"Cloud transcription of a file that ends early: %1", pub(*result.warning));
        }
        co_return result;
    }

    // Sends the file and returns the result, either straight from the first answer or, when that
    // names a job, from poll(). Each step gives its unexpected errors a prefix of its own, so the
    // message tells where it broke.
    QCoro::Task<TranscriptionResultDTO> send()
    {
        HttpRequest request;
        try {
            request = co_await adapter().buildRequest(audioURL, credential, language);
        } catch (const CloudSTTError &) {
            // An error the adapter has already classified keeps its code instead of being wrapped
            // as a general one below.
            throw;
        } catch (const std::exception &error) {
            throw CloudSTTError::responseDecoding(QStringLiteral("Request build failed: ") + errorDescription(error));
        }

        HttpResponse response;
        try {
            response = co_await shared->session->send(std::move(request), token);
        } catch (const CancelledError &) {
            log().info(u"Cloud transcription cancelled before response");
            throw;
        } catch (const HttpTransportError &error) {
            throw CloudSTTError::fromTransport(error);
        } catch (const std::exception &error) {
            throw CloudSTTError::responseDecoding(QStringLiteral("Network error: ") + errorDescription(error));
        }
        // Has to precede checkStatus(), which dereferences the optional status without a test.
        if (!response.status)
            throw CloudSTTError::responseDecoding(QStringLiteral("Non-HTTP response from ") + adapter().providerID());
        checkStatus(response);

        const CloudSTTPollOrCompleted answer = decode(response.body, QStringLiteral("Decode failed: "));
        if (const auto *done = answer.asCompleted())
            co_return done->result;

        // Polling needs both the adapter's consent and a policy, because poll() takes its interval
        // and its deadline from the policy.
        const auto policy = adapter().pollPolicy();
        if (!adapter().requiresPolling() || !policy)
            throw CloudSTTError::responseDecoding(
                QStringLiteral("Adapter returned .pending but did not opt into polling"));
        co_return co_await poll(answer.asPending()->jobID, *policy);
    }

    QCoro::Task<void> readCredential()
    {
        std::optional<QString> stored;
        try {
            stored = co_await shared->credentialStore->retrieve(shared->credentialKey);
        } catch (const std::exception &error) {
            // The keychain failing is not the same as no key being stored:
            // the user must not be sent to enter a key that is there.
            log().error(u"Credential fetch failed: %1", pub(errorDescription(error)));
            throw CloudSTTError::credentialUnreadable(errorDescription(error));
        }
        // A key that is not stored becomes an empty one, which is an error only for an adapter
        // that requires a credential.
        credential = stored.value_or(QString());
        if (credential.isEmpty() && adapter().requiresCredential())
            throw CloudSTTError::missingCredential();
    }

    void checkStatus(const HttpResponse &response) const
    {
        const int status = *response.status;
        // Applies to the first answer and to poll answers alike. A 202 for an accepted job passes
        // on to decode(), while a 302 or 404 is thrown with the service's own message, shortened.
        if (status < 200 || status > 299)
            throw CloudSTTError::forHttpStatus(
                CloudSTTJson::shortenedMessage(adapter().decodeError(response.body, status)), status);
    }

    CloudSTTPollOrCompleted decode(const QByteArray &body, const QString &failurePrefix) const
    {
        try {
            return adapter().decodePollOrCompleted(body);
        } catch (const CloudSTTError &) {
            throw;
        } catch (const std::exception &error) {
            throw CloudSTTError::responseDecoding(failurePrefix + errorDescription(error));
        }
    }

    // Asks for the job's state once per interval until it is completed, fails, is cancelled or
    // runs out of time. The id and the policy are taken by value so that they live in the
    // coroutine's own frame while it is suspended.
    QCoro::Task<TranscriptionResultDTO> poll(QString jobID, CloudSTTPollPolicy policy)
    {
        const auto deadline = continuousNow() + policy.maxDuration;
        log().info(u"Polling job %1 for %2", pub(jobID), pub(adapter().providerID()));
        for (;;) {
            // Tested once per round, before the sleep, so the last round may end past the
            // deadline. With an interval of 5 s and a limit of 12 s, and leaving request time
            // aside, rounds start at 0, 5 and 10 s and the test at 15 s gives up.
            if (continuousNow() >= deadline)
                throw CloudSTTError::pollingTimedOut();
            // Sleeping before asking puts the first poll one interval after the job was accepted.
            // A cancel during the wait leaves the loop from here.
            co_await sleepFor(policy.interval, token);

            HttpRequest request;
            try {
                // Always the first job id: a server may not move its job.
                request = co_await adapter().buildPollRequest(jobID, credential);
            } catch (const CloudSTTError &) {
                throw;
            } catch (const std::exception &error) {
                throw CloudSTTError::responseDecoding(QStringLiteral("Poll request build failed: ")
                                                      + errorDescription(error));
            }

            HttpResponse response;
            try {
                response = co_await shared->session->send(std::move(request), token);
            } catch (const CancelledError &) {
                log().info(u"Cloud transcription cancelled while polling");
                throw;
            } catch (const HttpTransportError &error) {
                throw CloudSTTError::fromTransport(error);
            } catch (const std::exception &error) {
                throw CloudSTTError::responseDecoding(QStringLiteral("Poll error: ") + errorDescription(error));
            }
            if (!response.status)
                throw CloudSTTError::responseDecoding(QStringLiteral("Non-HTTP poll response from ")
                                                      + adapter().providerID());
            checkStatus(response);

            const CloudSTTPollOrCompleted answer = decode(response.body, QStringLiteral("Poll decode failed: "));
            // A job that is still pending falls through to the next round.
            if (const auto *done = answer.asCompleted())
                co_return done->result;
        }
    }

    void complete(const TranscriptionResultDTO &result)
    {
        // Segments go out in the result's order ahead of the completed event, which carries the
        // whole result again. finish() comes last because it closes the stream.
        for (const TranscriptionSegmentDTO &segment : result.segments)
            events.send(TranscriptionEvent::segmentEmitted(segment));
        events.send(TranscriptionEvent::completed(result));
        events.finish();
        log().info(u"Cloud transcription complete: %1, %2 segments", pub(adapter().providerID()),
                   result.segments.size());
    }

    void fail(const CloudSTTError &error)
    {
        // Masked once, before either use, so that the log and the event carry the same text.
        const QString text = withoutSecret(error.userFacingMessage(adapter().providerID()), credential);
        log().error(u"Cloud transcription failed (%1): %2", pub(adapter().providerID()), pub(text));
        events.send(TranscriptionEvent::failed(text));
        events.finish();
    }
};

} // namespace

CloudSTTEngine::CloudSTTEngine(std::shared_ptr<const CloudSTTProviderAdapter> adapter, CredentialKey credentialKey,
                               std::shared_ptr<KeychainCredentialStore> credentialStore,
                               std::shared_ptr<HttpSession> session)
    : m_shared(std::make_shared<Shared>(
        Shared{std::move(adapter), std::move(credentialKey), std::move(credentialStore), std::move(session)}))
{
}

CloudSTTEngine::~CloudSTTEngine() = default;

const CloudSTTProviderAdapter &CloudSTTEngine::adapter() const
{
    return *m_shared->adapter;
}
const CredentialKey &CloudSTTEngine::credentialKey() const
{
    return m_shared->credentialKey;
}

TranscriptionEventStream CloudSTTEngine::transcribe(const QUrl &audioURL, const std::optional<QString> &language)
{
    TranscriptionEventStream events;
    // One source per call, so cancelling one transcription leaves the engine's others running.
    auto cancellation = std::make_shared<CancellationSource>();
    // A consumer that stops listening cancels the job.
    // The cancel runs on the job's thread, whichever thread the reader left from.
    const ThreadContext jobThread = ThreadContext::current();
    // The hook holds the source weakly: once the job has ended and released it, lock() yields null
    // and a reader leaving late cancels nothing.
    events.setOnReaderGone([jobThread, weak = std::weak_ptr<CancellationSource>(cancellation)] {
        postTo(jobThread, [weak] {
            if (const auto source = weak.lock())
                source->cancel();
        });
    });

    std::weak_ptr<Shared> weakShared = m_shared;
    // Posted instead of run here, so the caller already holds the stream when the first event is
    // sent. The calling thread must therefore process its events for the job to begin.
    postTo(jobThread, [weakShared, audioURL, language, events, cancellation] {
        const auto shared = weakShared.lock();
        if (!shared) {
            // The engine went away before the job began.
            events.finish();
            return;
        }
        auto job = std::make_shared<Job>(Job{shared, audioURL, language, events, cancellation->token(), {}});
        // The lambda captures nothing because it is a temporary that is gone before the coroutine
        // ends. Passed as parameters, the job and the cancellation source are kept in the
        // coroutine's frame until run() returns. The returned task is dropped on purpose: a QCoro
        // task starts at once and carries on without its handle.
        [](std::shared_ptr<Job> job, std::shared_ptr<CancellationSource> keep) -> QCoro::Task<void> {
            co_await job->run();
            Q_UNUSED(keep);
        }(job, cancellation);
    });
    return events;
}

} // namespace Corvane
