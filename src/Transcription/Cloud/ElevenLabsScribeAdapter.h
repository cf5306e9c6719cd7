#pragma once

#include "Transcription/Cloud/CloudSTTProviderAdapter.h"
#include "Transcription/Cloud/TimedWordGrouping.h"

namespace Corvane {

// ElevenLabs speech-to-text with the "scribe_v1" model. The service answers
// with timed words; they are grouped into segments at pauses over 0.2 s.
class ElevenLabsScribeAdapter : public CloudSTTProviderAdapter
{
public:
    static QUrl defaultEndpointURL();

    explicit ElevenLabsScribeAdapter(QUrl endpointURL = defaultEndpointURL());

    QString providerID() const override { return QStringLiteral("elevenlabs"); }
    QString modelID() const override { return QStringLiteral("elevenlabs:scribe_v1"); }
    std::optional<double> pricePerMinuteUSD() const override { return 0.005; }
    const QUrl &endpointURL() const { return m_endpointURL; }

    QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                              std::optional<QString> language) const override;
    TranscriptionResultDTO decodeResponse(const QByteArray &body) const override;
    QString decodeError(const QByteArray &body, int status) const override;

    // Words in the order received, joined while the pause before a word is
    // at most `gapThresholdSeconds`; whitespace runs inside a segment collapse
    // to one space.
    static TranscriptionSegmentList collapseWordsIntoSegments(const QList<TimedWord> &words,
                                                              double gapThresholdSeconds);

private:
    QUrl m_endpointURL;
};

} // namespace Corvane
