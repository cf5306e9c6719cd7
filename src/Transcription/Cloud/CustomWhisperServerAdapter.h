#pragma once

#include "Transcription/Cloud/CloudSTTProviderAdapter.h"

namespace Corvane {

// A speech server of the user's choosing that speaks the OpenAI
// transcription format. The key is optional; the server may answer with a
// job ({"job_id", "status"}) that the engine then polls at <base>/v1/jobs/<id>.
class CustomWhisperServerAdapter : public CloudSTTProviderAdapter
{
public:
    // The endpoint for the address the user typed: trimmed, then
    // "/v1/audio/transcriptions" appended unless already there (without a
    // double slash). Nothing for blank text or an address that is not a URL.
    static std::optional<CustomWhisperServerAdapter> fromBaseURLString(const QString &text);

    CustomWhisperServerAdapter(QUrl endpointURL, bool requiresPolling, std::optional<CloudSTTPollPolicy> pollPolicy);

    QString providerID() const override { return QStringLiteral("custom-server"); }
    QString modelID() const override { return QStringLiteral("custom-server:whisper"); }
    std::optional<double> pricePerMinuteUSD() const override { return std::nullopt; }
    bool requiresPolling() const override { return m_requiresPolling; }
    std::optional<CloudSTTPollPolicy> pollPolicy() const override { return m_pollPolicy; }
    bool requiresCredential() const override { return false; }
    const QUrl &endpointURL() const { return m_endpointURL; }

    QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                              std::optional<QString> language) const override;
    TranscriptionResultDTO decodeResponse(const QByteArray &body) const override;
    CloudSTTPollOrCompleted decodePollOrCompleted(const QByteArray &body) const override;
    // Throws CloudSTTError when the server's job id is not a single path
    // segment ("/", "." and ".." would walk the server's paths).
    QCoro::Task<HttpRequest> buildPollRequest(QString jobID, QString credential) const override;
    QString decodeError(const QByteArray &body, int status) const override;

    // The poll address for a job id (see buildPollRequest).
    QUrl pollURL(const QString &jobID) const;

private:
    QUrl m_endpointURL;
    bool m_requiresPolling = false;
    std::optional<CloudSTTPollPolicy> m_pollPolicy;
};

} // namespace Corvane
