/*
 * Turns a typed address into a transcription endpoint, submits audio there and reads the answer as
 * a transcript or, when polling is on, possibly as a running job. The id of such a job goes to
 * buildPollRequest, which gets its address from pollURL, and that in turn derives it from the
 * submission endpoint. Submission and poll carry the key by the same rule.
 */
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"

#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"
#include "Transcription/Cloud/CloudSTTUpload.h"
#include "Transcription/Cloud/OpenAIFormatSubmission.h"
#include "Transcription/Cloud/OpenAIWhisperVerboseResponse.h"

namespace Corvane {

namespace {

const QString kTranscriptionsPath = QStringLiteral("/v1/audio/transcriptions");

void setOptionalBearer(HttpRequest &request, const QString &credential)
{
    if (!credential.isEmpty())
        request.setHeader("Authorization", "Bearer " + credential.toUtf8());
}

} // namespace

std::optional<CustomWhisperServerAdapter> CustomWhisperServerAdapter::fromBaseURLString(const QString &text)
{
    QString endpoint = text.trimmed();
    if (endpoint.isEmpty())
        return std::nullopt;
    if (!endpoint.endsWith(kTranscriptionsPath))
        endpoint += endpoint.endsWith(QLatin1Char('/')) ? kTranscriptionsPath.mid(1) : kTranscriptionsPath;

    // Strict parsing refuses malformed input instead of repairing it. Text without a scheme, such
    // as "localhost:9000", is read as having the scheme "localhost" and is turned away below.
    const QUrl url(endpoint, QUrl::StrictMode);
    // Only an absolute http(s) address can be sent to.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    // Polling is off here, so decodePollOrCompleted reads every answer to such an adapter as a
    // finished transcript.
    return CustomWhisperServerAdapter(url, false, std::nullopt);
}

CustomWhisperServerAdapter::CustomWhisperServerAdapter(QUrl endpointURL, bool requiresPolling,
                                                       std::optional<CloudSTTPollPolicy> pollPolicy)
    : m_endpointURL(std::move(endpointURL))
    , m_requiresPolling(requiresPolling)
    , m_pollPolicy(pollPolicy)
{
}

QCoro::Task<HttpRequest> CustomWhisperServerAdapter::buildRequest(QUrl audioURL, QString credential,
                                                                  std::optional<QString> language) const
{
    HttpRequest request = co_await makeOpenAIFormatSubmission(m_endpointURL, audioURL, QStringLiteral("whisper-1"),
                                                              language);
    setOptionalBearer(request, credential);
    co_return request;
}

TranscriptionResultDTO CustomWhisperServerAdapter::decodeResponse(const QByteArray &body) const
{
    return decodeOpenAIVerboseResponse(body, modelID());
}

CloudSTTPollOrCompleted CustomWhisperServerAdapter::decodePollOrCompleted(const QByteArray &body) const
{
    if (m_requiresPolling) {
        if (const auto json = CloudSTTJson::parseObject(body)) {
            if (const auto jobID = CloudSTTJson::nonEmptyString(*json, {"job_id"})) {
                // A job id without a string status counts as pending. For a finished job the same
                // body must also hold the transcript, since it goes to decodeResponse whole.
                const auto status = json->find("status");
                const QString state = status != json->end() && status->is_string()
                    ? QString::fromStdString(status->get<std::string>()).toLower()
                    : QStringLiteral("pending");
                if (state == QLatin1String("complete") || state == QLatin1String("done")
                    || state == QLatin1String("success"))
                    return CloudSTTPollOrCompleted::completed(decodeResponse(body));
                return CloudSTTPollOrCompleted::pending(*jobID);
            }
        }
    }
    return CloudSTTPollOrCompleted::completed(decodeResponse(body));
}

QUrl CustomWhisperServerAdapter::pollURL(const QString &jobID) const
{
    // Percent-encoding leaves dots alone, so "." and ".." have to be refused here, before the
    // address is put together.
    if (jobID.isEmpty() || jobID.contains(QLatin1Char('/')) || jobID == QLatin1String(".")
        || jobID == QLatin1String("..")) {
        throw CloudSTTError::responseDecoding(QStringLiteral("The server's job id is not usable in a poll address"));
    }
    // The endpoint less its last two path components: ".../v1/audio/transcriptions" -> ".../v1/".
    QStringList components = m_endpointURL.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // Trailing slashes leave empty parts at the end, which would otherwise count towards the two
    // removed next.
    while (!components.isEmpty() && components.last().isEmpty())
        components.removeLast();
    // Stopping at one part keeps the empty one before the leading slash:
    // "/v1/audio/transcriptions" splits into "", "v1", "audio", "transcriptions" and ends as
    // "/v1", while "/x" ends as "" and then becomes "/".
    for (int i = 0; i < 2 && components.size() > 1; ++i)
        components.removeLast();
    QString base = components.join(QLatin1Char('/'));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');

    QUrl url = m_endpointURL;
    // Both pieces are already percent-encoded. Tolerant mode keeps "a%20b" for the job "a b";
    // setPath's default decoded mode would encode the percent sign again, giving "a%2520b".
    url.setPath(base + QStringLiteral("jobs/") + QString::fromLatin1(QUrl::toPercentEncoding(jobID)),
                QUrl::TolerantMode);
    return url;
}

QCoro::Task<HttpRequest> CustomWhisperServerAdapter::buildPollRequest(QString jobID, QString credential) const
{
    HttpRequest request;
    request.url = pollURL(jobID);
    request.method = "GET";
    request.timeout = kCloudSTTRequestTimeout;
    setOptionalBearer(request, credential);
    co_return request;
}

QString CustomWhisperServerAdapter::decodeError(const QByteArray &body, int status) const
{
    if (const auto json = CloudSTTJson::parseObject(body)) {
        // The nested message is tried first, then "error" as a plain string.
        if (auto text = CloudSTTJson::firstNonEmptyString(*json, {{"error", "message"}, {"error"}}))
            return *text;
        if (auto text = CloudSTTJson::detailText(*json))
            return *text;
    }
    return CloudSTTJson::httpStatusText(status);
}

} // namespace Corvane
