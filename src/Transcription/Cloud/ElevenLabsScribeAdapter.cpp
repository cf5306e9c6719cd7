#include "Transcription/Cloud/ElevenLabsScribeAdapter.h"

#include "Transcription/Cloud/AudioContainerType.h"
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"
#include "Transcription/Cloud/CloudSTTUpload.h"
#include "Transcription/Cloud/MultipartFormDataBuilder.h"
#include "Transcription/Cloud/TimedWordGrouping.h"

#include "Platform/Worker.h"

#include <QRegularExpression>

namespace Corvane {

QUrl ElevenLabsScribeAdapter::defaultEndpointURL()
{
    return QUrl(QStringLiteral("https://api.elevenlabs.io/v1/speech-to-text"));
}

ElevenLabsScribeAdapter::ElevenLabsScribeAdapter(QUrl endpointURL)
    : m_endpointURL(std::move(endpointURL))
{
}

QCoro::Task<HttpRequest> ElevenLabsScribeAdapter::buildRequest(QUrl audioURL, QString credential,
                                                               std::optional<QString> language) const
{
    // Reading and copying a long recording stays off the event loop.
    auto work = [endpointURL = m_endpointURL, audioURL, credential, language] {
        const QByteArray audio = readAudioFileForUpload(audioURL);
        const QString fileName = uploadFileName(audioURL);

        MultipartFormDataBuilder form(MultipartFormDataBuilder::makeBoundary());
        form.appendFile(QStringLiteral("file"), fileName, audioContentType(audio, fileName), audio);
        form.appendText(QStringLiteral("model_id"), QStringLiteral("scribe_v1"));
        if (const auto code = requestedLanguage(language))
            form.appendText(QStringLiteral("language_code"), *code);

        HttpRequest request;
        request.url = endpointURL;
        request.method = "POST";
        request.timeout = kCloudSTTRequestTimeout;
        // The key goes as stored, with no scheme prefix; never as Authorization.
        request.setHeader("xi-api-key", credential.toUtf8());
        request.setHeader("Content-Type", form.contentTypeHeaderValue().toUtf8());
        request.body = form.build();
        return request;
    };
    // The awaiter holds the lambda's captures: make it in its own statement.
    auto reading = runOnWorker(std::move(work));
    HttpRequest request = co_await std::move(reading);
    co_return request;
}

TranscriptionResultDTO ElevenLabsScribeAdapter::decodeResponse(const QByteArray &body) const
{
    using namespace CloudSTTJson;
    try {
        const Json json = parseBody(body);
        requireObject(json, {});
        // The transcript is the object with "text" (and "words"; silence has
        // none). The service's error object ("detail") has neither: sent with
        // a success status it is a failure with the service's text, never an
        // empty transcript; so is any other answer without them.
        if ((!json.contains("text") && !json.contains("words")) || json.contains("detail"))
            throwNoTranscript(detailText(json));
        TranscriptionResultDTO result;
        const auto languageCode = optionalString(json, "language_code", {});
        const auto language = optionalString(json, "language", {});
        result.language = languageCode ? *languageCode : language.value_or(QString());
        result.modelName = modelID();

        QList<TimedWord> words;
        if (const Json *entries = optionalArray(json, "words", {})) {
            TimeLine times;
            for (std::size_t i = 0; i < entries->size(); ++i) {
                const QString where = elementPath(QStringLiteral("words"), i);
                const Json &entry = requireObject((*entries)[i], where);
                const QString text = requiredString(entry, "text", where);
                const auto span = times.next(entry, where);
                TimedWord word{text, span.start, span.end};
                // "spacing" entries are the gaps between words, not words:
                // joining them would pad segments with extra spaces and
                // bridge every pause.
                // Any other member, "type" included, is not part of the
                // contract: only the exact string "spacing" is looked at.
                if (const auto type = entry.find("type");
                    type != entry.end() && type->is_string() && type->get<std::string>() == "spacing")
                    continue;
                words.append(std::move(word));
            }
        }
        // A "text" without "words" is still what was heard.
        result.segments = segmentsOrWholeText(collapseWordsIntoSegments(words, 0.2), optionalString(json, "text", {}),
                                              std::nullopt);
        return result;
    } catch (const DecodingError &error) {
        throw CloudSTTError::responseDecoding(QStringLiteral("ElevenLabs response decode failed: ") + error.message());
    }
}

TranscriptionSegmentList ElevenLabsScribeAdapter::collapseWordsIntoSegments(const QList<TimedWord> &words,
                                                                            double gapThresholdSeconds)
{
    static const QRegularExpression whitespaceRun(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    TranscriptionSegmentList segments = groupTimedWords(words, gapThresholdSeconds);
    for (TranscriptionSegmentDTO &segment : segments)
        segment.text = segment.text.replace(whitespaceRun, QStringLiteral(" "));
    return segments;
}

QString ElevenLabsScribeAdapter::decodeError(const QByteArray &body, int status) const
{
    if (const auto json = CloudSTTJson::parseObject(body)) {
        if (auto message = CloudSTTJson::detailText(*json))
            return *message;
    }
    return CloudSTTJson::httpStatusText(status);
}

} // namespace Corvane
