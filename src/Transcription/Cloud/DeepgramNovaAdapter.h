#pragma once

#include "Transcription/Cloud/CloudSTTProviderAdapter.h"

namespace Corvane {

// Deepgram's pre-recorded listen API with nova-2: the audio is the raw body,
// the key goes as "Authorization: Token <key>", and the words of the first
// channel's first alternative are grouped into segments at pauses over 0.2 s.
class DeepgramNovaAdapter : public CloudSTTProviderAdapter
{
public:
    static QUrl defaultEndpointURL();

    explicit DeepgramNovaAdapter(QUrl endpointURL = defaultEndpointURL());

    QString providerID() const override { return QStringLiteral("deepgram"); }
    QString modelID() const override { return QStringLiteral("deepgram:nova-2"); }
    std::optional<double> pricePerMinuteUSD() const override { return 0.0043; }
    const QUrl &endpointURL() const { return m_endpointURL; }

    QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                              std::optional<QString> language) const override;
    TranscriptionResultDTO decodeResponse(const QByteArray &body) const override;
    QString decodeError(const QByteArray &body, int status) const override;

private:
    QUrl m_endpointURL;
};

} // namespace Corvane
